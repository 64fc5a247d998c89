#pragma once

#include "RecoBase/PID.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace slid {

/// An event-level likelihood-identification value including energy information (-5 until
/// computed).
class EventLID : public rb::PID {
public:
  /// Base at its defaults, value with energy -5.
  EventLID() = default;
  /// The result (pdg, value) with the value with energy at -5.
  EventLID(int pdg, double value);

  float ValueWithE() const { return fPIDWithE; }
  void SetValWithE(float value) { fPIDWithE = value; }

private:
  friend struct ::DictionaryAccess<EventLID>;

  float fPIDWithE = -5;
};

} // namespace slid

ART_DECLARE_TYPE_NAME(slid::EventLID);

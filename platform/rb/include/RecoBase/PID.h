#pragma once

#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace rb {

/// Base of particle-identification results: a particle code and an identification value. A
/// value not computed yet is -5. A plain value type without virtual functions.
class PID {
public:
  /// Particle code 0, value -5 (not computed).
  PID() = default;
  /// The result (pdg, value).
  PID(int pdg, double value) : fPdg(pdg), fVal(value) {}

  /// Particle code of the hypothesis.
  int Pdg() const { return fPdg; }
  /// Identification value.
  double Value() const { return fVal; }
  /// Setters of the code and the value.
  void SetPdg(int pdg) { fPdg = pdg; }
  void SetVal(double value) { fVal = value; }

protected:
  friend struct ::DictionaryAccess<PID>;
  int fPdg = 0;
  double fVal = -5;
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::PID);

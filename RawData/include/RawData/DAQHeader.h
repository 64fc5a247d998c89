#pragma once

#include "canvas/Utilities/TypeName.h"

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace rawdata {

/// The DAQ status word and detector identity of an event.
class DAQHeader {
public:
  /// Status 0, detector 0.
  DAQHeader() = default;
  /// Note the argument order: detector identity first, then the status word.
  DAQHeader(int detId, unsigned int status);
  DAQHeader(const DAQHeader&) = default;
  DAQHeader& operator=(const DAQHeader&) = default;

  unsigned int Status() const { return fStatus; }
  int DetId() const { return fDetId; }
  void SetStatus(unsigned int status) { fStatus = status; }
  void SetDetId(int detId) { fDetId = detId; }

private:
  friend struct ::DictionaryAccess<DAQHeader>;

  unsigned int fStatus = 0; ///< DAQ status word
  int fDetId = 0;           ///< detector identity
};

} // namespace rawdata

ART_DECLARE_TYPE_NAME(rawdata::DAQHeader);

#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>
#include <ostream>

namespace rawdata {

/// The trigger record of an event: header, time, timing marker, range and mask. All zero by
/// default.
class RawTrigger {
public:
  RawTrigger() = default;

  /// The low 32 bits of the timing marker's start time: the TDC zero time.
  uint64_t TDCT0() const { return fTriggerTimingMarker_TimeStart & 0xFFFFFFFFull; }

  uint8_t fTriggerHeader_Source = 0;
  uint16_t fTriggerHeader_SourceID = 0;
  uint8_t fTriggerHeader_SourceSubID = 0;
  uint64_t fTriggerHeader_TriggerNumber = 0;
  uint64_t fTriggerHeader_MasterTriggerNumber = 0;
  uint64_t fTriggerTime_GenTime = 0;
  uint8_t fTriggerTime_ClockSource = 0;
  uint64_t fTriggerTimingMarker_TimeStart = 0;
  uint64_t fTriggerTimingMarker_ExtractionStart = 0;
  uint32_t fTriggerRange_TriggerLength = 0;
  bool fTriggerMask_MCBit = false;
  uint8_t fTriggerMask_TMod = 0;
  uint8_t fTriggerMask_TriggerType = 0;
  uint32_t fTriggerMask_Prescale = 0;
};

/// Writes the TDC zero time, the header source and mask type (as characters), the length and
/// the start time, each right-aligned in width 5; leaves the stream fixed with precision 2.
std::ostream& operator<<(std::ostream& os, const RawTrigger& trigger);

} // namespace rawdata

ART_DECLARE_TYPE_NAME(rawdata::RawTrigger);

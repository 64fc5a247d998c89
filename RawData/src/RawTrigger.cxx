/*
 * Writes a one-line summary of a RawTrigger to a stream: TDCT0, the source and trigger-type bytes,
 * the trigger length and the timing-marker start.
 */
#include "RawData/RawTrigger.h"

#include <iomanip>

namespace rawdata {

std::ostream& operator<<(std::ostream& os, const RawTrigger& trigger) {
  os << std::fixed << std::setprecision(2);
  os << "TDCT0 = " << std::setw(5) << trigger.TDCT0();
  // The cast prints the byte as a character, not as its number.
  os << " Trigger Header Source = " << std::setw(5)
     << static_cast<char>(trigger.fTriggerHeader_Source);
  os << " Trigger Mask Type = " << std::setw(5)
     << static_cast<char>(trigger.fTriggerMask_TriggerType);
  os << " Trigger Length = " << std::setw(5) << trigger.fTriggerRange_TriggerLength;
  os << " Trigger Time Start = " << std::setw(5) << trigger.fTriggerTimingMarker_TimeStart;
  return os;
}

} // namespace rawdata

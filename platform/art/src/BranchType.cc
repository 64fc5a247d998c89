/*
 * Maps each branch type to its display name; any other value, NumBranchTypes included, gives
 * "Unknown".
 */
#include "canvas/Persistency/Provenance/BranchType.h"

namespace art {

char const* branchTypeName(BranchType type) {
  switch (type) {
  case InEvent:
    return "Event";
  case InSubRun:
    return "SubRun";
  case InRun:
    return "Run";
  default:
    return "Unknown";
  }
}

} // namespace art

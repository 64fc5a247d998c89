#pragma once

namespace art {

/// Where a product lives: in the event, the subrun or the run.
enum BranchType { InEvent = 0, InSubRun = 1, InRun = 2, NumBranchTypes = 3 };

/// "Event", "SubRun" or "Run".
char const* branchTypeName(BranchType type);

} // namespace art

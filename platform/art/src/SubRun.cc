#include "art/Framework/Principal/SubRun.h"

namespace art {

Run const& SubRun::getRun() const {
  if (!run_)
    // The view is read only (Run const&), so the principal is never changed through it.
    run_ = std::make_unique<Run>(const_cast<RunPrincipal&>(principal_.runPrincipal()), module_);
  return *run_;
}

} // namespace art

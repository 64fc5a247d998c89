#pragma once

#include "art/Framework/Principal/DataViewImpl.h"
#include "art/Framework/Principal/RunPrincipal.h"

namespace art {

/// A module's view of one run: identity, product lookup and put.
class Run : public DataViewImpl {
public:
  Run(RunPrincipal& principal, ModuleDescription const& module)
      : DataViewImpl{principal, module}, principal_{principal} {}

  RunID id() const noexcept { return principal_.id(); }
  RunNumber_t run() const noexcept { return principal_.run(); }
  Timestamp beginTime() const noexcept { return principal_.beginTime(); }
  Timestamp endTime() const noexcept { return principal_.endTime(); }

private:
  RunPrincipal& principal_;
};

} // namespace art

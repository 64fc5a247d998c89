#pragma once

#include "art/Framework/Principal/DataViewImpl.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRunPrincipal.h"

#include <memory>

namespace art {

/// A module's view of one subrun: identity, product lookup and put, and its run.
class SubRun : public DataViewImpl {
public:
  SubRun(SubRunPrincipal& principal, ModuleDescription const& module)
      : DataViewImpl{principal, module}, principal_{principal}, module_{module} {}

  SubRunID id() const noexcept { return principal_.id(); }
  RunNumber_t run() const noexcept { return principal_.run(); }
  SubRunNumber_t subRun() const noexcept { return principal_.subRun(); }
  Timestamp beginTime() const noexcept { return principal_.beginTime(); }
  Timestamp endTime() const noexcept { return principal_.endTime(); }

  /// The run of this subrun (read only).
  Run const& getRun() const;

private:
  SubRunPrincipal& principal_;
  ModuleDescription const& module_;
  mutable std::unique_ptr<Run> run_;
};

} // namespace art

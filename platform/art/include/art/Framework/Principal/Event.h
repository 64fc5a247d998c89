#pragma once

#include "art/Framework/Principal/DataViewImpl.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"

#include <memory>

namespace art {

/// A module's view of one event: identity, product lookup and put, its subrun and run.
class Event : public DataViewImpl {
public:
  Event(EventPrincipal& principal, ModuleDescription const& module)
      : DataViewImpl{principal, module}, principal_{principal}, module_{module} {}

  EventID id() const noexcept { return principal_.id(); }
  RunNumber_t run() const noexcept { return principal_.id().run(); }
  SubRunNumber_t subRun() const noexcept { return principal_.id().subRun(); }
  EventNumber_t event() const noexcept { return principal_.id().event(); }
  Timestamp time() const noexcept { return principal_.time(); }
  bool isRealData() const noexcept { return principal_.isRealData(); }

  /// The subrun and run of this event (read only).
  SubRun const& getSubRun() const;
  Run const& getRun() const;

private:
  EventPrincipal& principal_;
  ModuleDescription const& module_;
  mutable std::unique_ptr<SubRun> subRun_;
};

} // namespace art

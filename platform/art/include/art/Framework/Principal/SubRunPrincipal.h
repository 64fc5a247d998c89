#pragma once

#include "art/Framework/Principal/Principal.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "canvas/Persistency/Provenance/EventID.h"
#include "canvas/Persistency/Provenance/Timestamp.h"

namespace art {

/// The products and identity of one subrun; Ptrs that do not resolve here look in its run.
class SubRunPrincipal : public Principal {
public:
  SubRunPrincipal(SubRunID id, Timestamp beginTime, ProductRegistry const& registry);

  SubRunID id() const noexcept { return id_; }
  RunNumber_t run() const noexcept { return id_.run(); }
  SubRunNumber_t subRun() const noexcept { return id_.subRun(); }
  Timestamp beginTime() const noexcept { return beginTime_; }
  Timestamp endTime() const noexcept { return endTime_; }
  void setEndTime(Timestamp time) noexcept { endTime_ = time; }

  /// The run this subrun belongs to (set by the framework before modules see the subrun).
  RunPrincipal const& runPrincipal() const;
  void setRunPrincipal(RunPrincipal const* run) noexcept { run_ = run; }

  EDProduct const* getIt(ProductID id) const override;

private:
  SubRunID id_;
  Timestamp beginTime_;
  Timestamp endTime_;
  RunPrincipal const* run_{nullptr};
};

} // namespace art

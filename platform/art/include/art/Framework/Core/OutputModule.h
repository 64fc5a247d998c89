#pragma once

#include "art/Framework/Core/ModuleBase.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"

namespace fhicl {
class ParameterSet;
}

namespace art {

/// A module that writes what the job has: every selected event, and every subrun and run at its
/// end. Output modules run on end paths; which events they get is decided by the framework from
/// the module's SelectEvents list of trigger paths (all events that passed any trigger path when
/// absent). Plug-ins of kind `output` derive from it.
class OutputModule : public ModuleBase {
public:
  explicit OutputModule(fhicl::ParameterSet const&) {}

  /// Writes one selected event (all its products are reachable through the principal).
  virtual void write(EventPrincipal const& event) = 0;
  /// Writes a subrun when it ends.
  virtual void writeSubRun(SubRunPrincipal const&) {}
  /// Writes a run when it ends.
  virtual void writeRun(RunPrincipal const&) {}

  ModuleKind kind() const noexcept final { return ModuleKind::Output; }
  bool doEvent(EventPrincipal& event) final;
  bool doBeginRun(RunPrincipal&) final { return true; }
  bool doEndRun(RunPrincipal& run) final;
  bool doBeginSubRun(SubRunPrincipal&) final { return true; }
  bool doEndSubRun(SubRunPrincipal& subRun) final;
};

} // namespace art

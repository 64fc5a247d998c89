#pragma once

#include "art/Framework/Core/ModuleBase.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"

namespace fhicl {
class ParameterSet;
}

namespace art {

/// A module that decides whether an event goes on along its path (and may make products).
/// The run and subrun calls return a decision too, which the framework records but which stops
/// nothing (as in the framework this stands in for).
class EDFilter : public ModuleBase {
public:
  EDFilter() = default;
  explicit EDFilter(fhicl::ParameterSet const&) {}

  /// True lets the event go on along the path.
  virtual bool filter(Event& event) = 0;
  virtual bool beginRun(Run&) { return true; }
  virtual bool endRun(Run&) { return true; }
  virtual bool beginSubRun(SubRun&) { return true; }
  virtual bool endSubRun(SubRun&) { return true; }

  ModuleKind kind() const noexcept final { return ModuleKind::Filter; }
  bool doEvent(EventPrincipal& event) final;
  bool doBeginRun(RunPrincipal& run) final;
  bool doEndRun(RunPrincipal& run) final;
  bool doBeginSubRun(SubRunPrincipal& subRun) final;
  bool doEndSubRun(SubRunPrincipal& subRun) final;
};

} // namespace art

#pragma once

#include "art/Framework/Core/ModuleBase.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"

namespace fhicl {
class ParameterSet;
}

namespace art {

/// A module that reads events (and runs and subruns) without changing them. Analyzers run on
/// end paths, for events that passed a trigger path (or the paths named in SelectEvents).
class EDAnalyzer : public ModuleBase {
public:
  EDAnalyzer() = default;
  explicit EDAnalyzer(fhicl::ParameterSet const&) {}

  virtual void analyze(Event const& event) = 0;
  virtual void beginRun(Run const&) {}
  virtual void endRun(Run const&) {}
  virtual void beginSubRun(SubRun const&) {}
  virtual void endSubRun(SubRun const&) {}

  ModuleKind kind() const noexcept final { return ModuleKind::Analyzer; }
  bool doEvent(EventPrincipal& event) final;
  bool doBeginRun(RunPrincipal& run) final;
  bool doEndRun(RunPrincipal& run) final;
  bool doBeginSubRun(SubRunPrincipal& subRun) final;
  bool doEndSubRun(SubRunPrincipal& subRun) final;
};

} // namespace art

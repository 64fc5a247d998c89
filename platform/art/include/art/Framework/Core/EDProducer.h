/*
 * Base of modules that make products: a producer overrides produce() and, when it needs them, the
 * run and subrun hooks, which otherwise do nothing. The framework drives it through the final do*
 * calls.
 */
#pragma once

#include "art/Framework/Core/ModuleBase.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"

namespace fhicl {
class ParameterSet;
}

namespace art {

/// A module that makes products: produce() is called for every event on its paths.
class EDProducer : public ModuleBase {
public:
  EDProducer() = default;
  explicit EDProducer(fhicl::ParameterSet const&) {}

  virtual void produce(Event& event) = 0;
  virtual void beginRun(Run&) {}
  virtual void endRun(Run&) {}
  virtual void beginSubRun(SubRun&) {}
  virtual void endSubRun(SubRun&) {}

  // Final, so no producer can report another kind.
  ModuleKind kind() const noexcept final { return ModuleKind::Producer; }
  bool doEvent(EventPrincipal& event) final;
  bool doBeginRun(RunPrincipal& run) final;
  bool doEndRun(RunPrincipal& run) final;
  bool doBeginSubRun(SubRunPrincipal& subRun) final;
  bool doEndSubRun(SubRunPrincipal& subRun) final;
};

} // namespace art

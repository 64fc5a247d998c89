/*
 * Builds one product registry, with a run principal for run 1 and a subrun principal for subrun
 * 1.0 linked to it, so tests can make events without a source. declare adds a branch description
 * for T to that registry and records it as a product of a module description made by module.
 * newEvent makes event principals in run 1, subrun 0 that point at that subrun.
 */
#pragma once
// A small in-memory job for tests: a registry, module descriptions with declared products, and
// a run, subrun and event.

#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/ProductRegistry.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace arttest {

struct InMemoryJob {
  explicit InMemoryJob(std::string const& process = "TEST")
      : registry{process}, run{std::make_unique<art::RunPrincipal>(art::RunID{1}, art::Timestamp{},
                                                                   registry)},
        subRun{std::make_unique<art::SubRunPrincipal>(art::SubRunID{1, 0}, art::Timestamp{},
                                                      registry)} {
    subRun->setRunPrincipal(run.get());
  }

  /// A module description of `label` that declared T (in branch type B) with `instance`.
  template <class T, art::BranchType B = art::InEvent>
  art::BranchDescription const& declare(art::ModuleDescription& module,
                                        std::string const& instance = "",
                                        std::string process = "") {
    // An empty process means the registry's own process name, so declare<T>(m) describes a product
    // of this job's process.
    if (process.empty())
      process = registry.processName();
    auto const& description = registry.add(art::BranchDescription{
        B, art::typeName<T>(), module.moduleLabel(), instance, process, typeid(T)});
    module.addProducedProduct(&description);
    return description;
  }

  art::ModuleDescription module(std::string const& label) {
    return art::ModuleDescription{label, "Test", art::ModuleKind::Producer, registry.processName()};
  }

  std::unique_ptr<art::EventPrincipal> newEvent(art::EventNumber_t number = 1) {
    // The ID {1, 0, number} puts the event in the run and subrun made by the constructor, matching
    // the principals it is linked to.
    auto event = std::make_unique<art::EventPrincipal>(art::EventID{1, 0, number}, art::Timestamp{},
                                                       false, registry);
    event->setSubRunPrincipal(subRun.get());
    return event;
  }

  // Members are initialised in declaration order, so registry must stay above run and subRun,
  // whose initialisers pass it.
  art::ProductRegistry registry;
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
};

} // namespace arttest

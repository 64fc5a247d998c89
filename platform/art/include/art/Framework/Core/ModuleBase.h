#pragma once

#include "canvas/Persistency/Provenance/BranchType.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/TypeName.h"
#include "fhiclcpp/ParameterSet.h" // every module reads one

#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace art {

class EventPrincipal;
class SubRunPrincipal;
class RunPrincipal;

/// A product a module said it will put: produces<T, B>(instance).
struct ProductDeclaration {
  BranchType branchType;
  std::string typeName;
  std::type_index runtimeType;
  std::string instance;
};

/// What every module shares: its description, product declarations and the job-level hooks.
/// The framework drives a module through the do* calls; modules override the user hooks of
/// their kind (EDProducer, EDFilter, EDAnalyzer, OutputModule).
class ModuleBase {
public:
  virtual ~ModuleBase() = default;
  ModuleBase(ModuleBase const&) = delete;
  ModuleBase& operator=(ModuleBase const&) = delete;

  /// Called once before the first run.
  virtual void beginJob() {}
  /// Called once after the last run.
  virtual void endJob() {}
  /// Re-reads the module's parameters; modules usually call it from their constructor.
  virtual void reconfigure(fhicl::ParameterSet const&) {}

  /// The module's label, type and process (complete once the framework has constructed it).
  ModuleDescription const& moduleDescription() const noexcept { return description_; }

  // Framework interface.
  virtual ModuleKind kind() const noexcept = 0;
  std::vector<ProductDeclaration> const& productDeclarations() const noexcept {
    return declarations_;
  }
  ModuleDescription& mutableModuleDescription() noexcept { return description_; }
  /// Per-event call; returns the filter decision (true for producers and analyzers).
  virtual bool doEvent(EventPrincipal& event) = 0;
  virtual bool doBeginRun(RunPrincipal& run) = 0;
  virtual bool doEndRun(RunPrincipal& run) = 0;
  virtual bool doBeginSubRun(SubRunPrincipal& subRun) = 0;
  virtual bool doEndSubRun(SubRunPrincipal& subRun) = 0;

protected:
  ModuleBase() = default;

  /// Declares a product this module puts into the event (B = InEvent), subrun (InSubRun) or run
  /// (InRun) under `instance`. Call in the constructor.
  template <class T, BranchType B = InEvent> void produces(std::string const& instance = "") {
    declare(B, typeName<T>(), typeid(T), instance);
  }

private:
  void declare(BranchType branchType, std::string const& typeName, std::type_info const& type,
               std::string const& instance);

  ModuleDescription description_;
  std::vector<ProductDeclaration> declarations_;
  /// (branch type, type name, instance) of every declaration, to refuse a repeated one quickly.
  std::set<std::tuple<BranchType, std::string, std::string>> declaredKeys_;
};

} // namespace art

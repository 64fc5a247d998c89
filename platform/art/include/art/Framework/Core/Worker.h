#pragma once

#include "art/Framework/Core/ModuleBase.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace art {

class ActivityRegistry;

/// The framework's wrapper of one module: calls it with the module signals around each call,
/// counts its event calls and decisions and the time spent in it.
class Worker {
public:
  /// Counts of per-event calls.
  struct Counts {
    std::uint64_t visited{0};
    std::uint64_t passed{0};
    std::uint64_t failed{0};
  };

  Worker(std::unique_ptr<ModuleBase> module, ModuleDescription const& description);
  ~Worker();
  Worker(Worker const&) = delete;
  Worker& operator=(Worker const&) = delete;

  ModuleDescription const& description() const noexcept { return module_->moduleDescription(); }
  ModuleBase& module() noexcept { return *module_; }
  ModuleKind kind() const noexcept { return module_->kind(); }

  void beginJob(ActivityRegistry& activities);
  void endJob(ActivityRegistry& activities);
  bool beginRun(RunPrincipal& run, ActivityRegistry& activities);
  bool endRun(RunPrincipal& run, ActivityRegistry& activities);
  bool beginSubRun(SubRunPrincipal& subRun, ActivityRegistry& activities);
  bool endSubRun(SubRunPrincipal& subRun, ActivityRegistry& activities);
  /// The per-event call; returns the module's decision (true for non-filters).
  bool processEvent(EventPrincipal& event, ActivityRegistry& activities);

  Counts const& counts() const noexcept { return counts_; }
  /// Wall time spent in this module's calls.
  std::chrono::nanoseconds timeSpent() const noexcept { return timeSpent_; }

private:
  template <class Call> auto timed(ActivityRegistry& activities, Call&& call);

  std::unique_ptr<ModuleBase> module_;
  Counts counts_;
  std::chrono::nanoseconds timeSpent_{0};
};

} // namespace art

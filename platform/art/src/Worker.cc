/*
 * Wraps one module and runs each of its job, run, subrun and event calls between the pre- and
 * post-module signals, adding the elapsed steady time to timeSpent_. Events also update counts of
 * visits, passes and failures.
 */
#include "art/Framework/Core/Worker.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"

namespace art {

Worker::Worker(std::unique_ptr<ModuleBase> module, ModuleDescription const& description)
    : module_{std::move(module)} {
  // The description is copied into the module before any call, so the signals sent by timed carry
  // it.
  module_->mutableModuleDescription() = description;
}

Worker::~Worker() = default;

template <class Call> auto Worker::timed(ActivityRegistry& activities, Call&& call) {
  activities.sPreModule.invoke(description());
  auto const start = std::chrono::steady_clock::now();
  // If call throws, neither the time is added nor the post-module signal sent.
  auto const result = call();
  timeSpent_ += std::chrono::steady_clock::now() - start;
  activities.sPostModule.invoke(description());
  return result;
}

void Worker::beginJob(ActivityRegistry& activities) {
  timed(activities, [this] {
    module_->beginJob();
    // beginJob and endJob return nothing, so a dummy true lets them share timed.
    return true;
  });
}

void Worker::endJob(ActivityRegistry& activities) {
  timed(activities, [this] {
    module_->endJob();
    return true;
  });
}

bool Worker::beginRun(RunPrincipal& run, ActivityRegistry& activities) {
  return timed(activities, [&] { return module_->doBeginRun(run); });
}

bool Worker::endRun(RunPrincipal& run, ActivityRegistry& activities) {
  return timed(activities, [&] { return module_->doEndRun(run); });
}

bool Worker::beginSubRun(SubRunPrincipal& subRun, ActivityRegistry& activities) {
  return timed(activities, [&] { return module_->doBeginSubRun(subRun); });
}

bool Worker::endSubRun(SubRunPrincipal& subRun, ActivityRegistry& activities) {
  return timed(activities, [&] { return module_->doEndSubRun(subRun); });
}

bool Worker::processEvent(EventPrincipal& event, ActivityRegistry& activities) {
  ++counts_.visited;
  bool const passed = timed(activities, [&] { return module_->doEvent(event); });
  // A visited event counts as passed or failed. An exception leaves it counted as visited only.
  ++(passed ? counts_.passed : counts_.failed);
  return passed;
}

} // namespace art

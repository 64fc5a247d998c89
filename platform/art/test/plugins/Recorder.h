#pragma once
// A test service that records, in order, the lifecycle calls of modules and the signals it
// watches, so that tests can check the order the framework calls things in.

#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "fhiclcpp/ParameterSet.h"

#include <string>
#include <vector>

namespace arttest {

/// Records calls as short strings, e.g. "rec1:beginRun 1".
class Recorder {
public:
  Recorder(fhicl::ParameterSet const& pset, art::ActivityRegistry& activities)
      : watchSignals_{pset.get<bool>("WatchSignals", true)} {
    if (!watchSignals_)
      return;
    activities.sPostBeginJob.watch([this] { record("signal:postBeginJob"); });
    activities.sPreEndJob.watch([this] { record("signal:preEndJob"); });
    activities.sPreBeginRun.watch(
        [this](art::Run const& run) { record("signal:preBeginRun " + std::to_string(run.run())); });
    activities.sPostBeginRun.watch([this](art::Run const& run) {
      record("signal:postBeginRun " + std::to_string(run.run()));
    });
    activities.sPreProcessEvent.watch([this](art::Event const& event) {
      record("signal:preProcessEvent " + std::to_string(event.event()));
    });
    activities.sPostProcessEvent.watch([this](art::Event const& event) {
      record("signal:postProcessEvent " + std::to_string(event.event()));
    });
  }

  void record(std::string call) { calls_.push_back(std::move(call)); }
  std::vector<std::string> const& calls() const noexcept { return calls_; }

private:
  bool watchSignals_;
  std::vector<std::string> calls_;
};

} // namespace arttest

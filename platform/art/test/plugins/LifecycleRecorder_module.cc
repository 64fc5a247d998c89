// A filter that records every lifecycle call in the Recorder service and passes the events whose
// number is a multiple of PassEvery.
#include "Recorder.h"

#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

namespace arttest {

class LifecycleRecorder : public art::EDFilter {
public:
  explicit LifecycleRecorder(fhicl::ParameterSet const& pset)
      : art::EDFilter{pset}, label_{pset.get<std::string>("Name")}, passEvery_{pset.get<unsigned>(
                                                                        "PassEvery", 1)} {
    // The construction is recorded too, so the recorded calls show when each module was built
    // relative to the job's other calls.
    log("construct");
  }

  void beginJob() override { log("beginJob"); }
  void endJob() override { log("endJob"); }
  // log always returns true, so every begin and end hook reports success.
  bool beginRun(art::Run& run) override { return log("beginRun " + std::to_string(run.run())); }
  bool endRun(art::Run& run) override { return log("endRun " + std::to_string(run.run())); }
  bool beginSubRun(art::SubRun& subRun) override {
    return log("beginSubRun " + std::to_string(subRun.run()) + "." +
               std::to_string(subRun.subRun()));
  }
  bool endSubRun(art::SubRun& subRun) override {
    return log("endSubRun " + std::to_string(subRun.run()) + "." + std::to_string(subRun.subRun()));
  }
  bool filter(art::Event& event) override {
    log("event " + std::to_string(event.run()) + "." + std::to_string(event.subRun()) + "." +
        std::to_string(event.event()));
    // PassEvery defaults to 1, passing every event; with 2, events 2, 4 and 6 pass and the rest
    // fail, though each is still recorded above.
    return event.event() % passEvery_ == 0;
  }

private:
  // Prefixes the call with the Name setting, not the module label: with Name rec1, beginRun of run
  // 1 records "rec1:beginRun 1".
  bool log(std::string const& call) {
    art::ServiceHandle<Recorder>()->record(label_ + ":" + call);
    return true;
  }

  std::string label_;
  unsigned passEvery_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::LifecycleRecorder)

// An output module that records what it is asked to write in the Recorder service:
// "<label>:open <fileName>", "<label>:write <event> products <n>", "<label>:writeSubRun r.s",
// "<label>:writeRun r", "<label>:close". With FailInWriteSubRun: true, writeSubRun throws after
// recording.
#include "Recorder.h"

#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Core/OutputModule.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Utilities/Exception.h"

namespace arttest {

class RecordingOutput : public art::OutputModule {
public:
  explicit RecordingOutput(fhicl::ParameterSet const& pset)
      : art::OutputModule{pset}, fileName_{pset.get<std::string>("fileName")},
        failInWriteSubRun_{pset.get<bool>("FailInWriteSubRun", false)} {}

  void beginJob() override { log("open " + fileName_); }
  void endJob() override { log("close"); }

  void write(art::EventPrincipal const& event) override {
    int products = 0;
    event.forEachProduct([&](art::BranchDescription const&, art::EDProduct const&) { ++products; });
    log("write " + std::to_string(event.id().event()) + " products " + std::to_string(products));
  }
  void writeSubRun(art::SubRunPrincipal const& subRun) override {
    log("writeSubRun " + std::to_string(subRun.run()) + "." + std::to_string(subRun.subRun()));
    if (failInWriteSubRun_)
      throw art::Exception(art::errors::FileReadError) << "RecordingOutput fails as asked\n";
  }
  void writeRun(art::RunPrincipal const& run) override {
    log("writeRun " + std::to_string(run.run()));
  }

private:
  void log(std::string const& what) {
    art::ServiceHandle<Recorder>()->record(moduleDescription().moduleLabel() + ":" + what);
  }

  std::string fileName_;
  bool failInWriteSubRun_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RecordingOutput)

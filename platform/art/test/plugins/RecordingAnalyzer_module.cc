// An analyzer that records each event it sees in the Recorder service as "<Name>:analyze <n>".
#include "Recorder.h"

#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

namespace arttest {

class RecordingAnalyzer : public art::EDAnalyzer {
public:
  explicit RecordingAnalyzer(fhicl::ParameterSet const& pset)
    : art::EDAnalyzer{pset}, name_{pset.get<std::string>("Name")}
  {}

  void analyze(art::Event const& event) override
  {
    art::ServiceHandle<Recorder>()->record(name_ + ":analyze " + std::to_string(event.event()));
  }

private:
  std::string name_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RecordingAnalyzer)

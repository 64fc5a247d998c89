// An analyzer that records each event it sees in the Recorder service as "<Name>:analyze <n>",
// followed by " value <v>" with the first element of the std::vector<int> of ReadLabel if given.
#include "Recorder.h"

#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

namespace arttest {

class RecordingAnalyzer : public art::EDAnalyzer {
public:
  explicit RecordingAnalyzer(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, name_{pset.get<std::string>("Name")},
        readLabel_{pset.get<std::string>("ReadLabel", "")} {}

  void analyze(art::Event const& event) override {
    std::string call = name_ + ":analyze " + std::to_string(event.event());
    if (!readLabel_.empty())
      call += " value " + std::to_string(event.getValidHandle<std::vector<int>>(readLabel_)->at(0));
    art::ServiceHandle<Recorder>()->record(call);
  }

private:
  std::string name_;
  std::string readLabel_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RecordingAnalyzer)

// An analyzer that takes Milliseconds of wall time per event: jobs that must still be running
// when a test signals them.
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"

#include <chrono>
#include <thread>

namespace arttest {

class SlowAnalyzer : public art::EDAnalyzer {
public:
  explicit SlowAnalyzer(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, pause_{pset.get<int>("Milliseconds")} {}

  void analyze(art::Event const&) override { std::this_thread::sleep_for(pause_); }

private:
  std::chrono::milliseconds pause_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::SlowAnalyzer)

// Compares the calibration products read from a file with CalibrationJobValues.h; any
// difference throws. endJob prints "CalibrationProductsChecker checked <N> events and <M> runs".
#include "CalibrationJobValues.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace calibjob {

class CalibrationProductsChecker : public art::EDAnalyzer {
public:
  explicit CalibrationProductsChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    const auto responses = event.getValidHandle<std::vector<caldp::DriftResponse>>(fSource);
    const auto expected = DriftResponses(n);
    if (responses->size() != expected.size())
      Fail("event", n, "drift response count");
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (const std::string what = ResponseDifference(expected[i], (*responses)[i]);
          !what.empty()) {
        Fail("event", n, "drift response " + std::to_string(i) + ": " + what);
      }
    }
    const auto profile = event.getValidHandle<caldp::LiteProfile>(fSource);
    if (const std::string what = ProfileDifference(Profile(n), *profile); !what.empty()) {
      Fail("event", n, "profile " + what);
    }
    ++fEvents;
  }

  void endRun(art::Run const& run) override {
    const auto map = run.getValidHandle<caldp::AttenProfilesMap>(art::InputTag{fSource, "block0"});
    if (const std::string what = MapDifference(RunProfiles(run.run()), *map); !what.empty()) {
      Fail("run", run.run(), "profiles " + what);
    }
    ++fRuns;
  }

  void endJob() override {
    std::printf("CalibrationProductsChecker checked %u events and %u runs\n", fEvents, fRuns);
  }

private:
  [[noreturn]] static void Fail(const char* where, unsigned number, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "CalibrationProductsChecker, " << where << " " << number << ": " << what << "\n";
  }

  std::string fSource;
  unsigned fEvents = 0;
  unsigned fRuns = 0;
};

} // namespace calibjob

DEFINE_ART_MODULE(calibjob::CalibrationProductsChecker)

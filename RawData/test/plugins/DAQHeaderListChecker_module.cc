// Compares the list of DAQ headers read from a file with DAQHeaderListValues.h, and event 2's
// list also with numbers written here. Any difference throws. endJob prints
// "DAQHeaderListChecker checked <N> events".
#include "DAQHeaderListValues.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace daqheaderjob {

/// The reading side of the job test.
class DAQHeaderListChecker : public art::EDAnalyzer {
public:
  explicit DAQHeaderListChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    const auto& headers = *event.getValidHandle<std::vector<rawdata::DAQHeader>>(fSource);
    const auto expected = Headers(n);
    if (headers.size() != expected.size())
      Fail(n, "header count");
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (const std::string what = HeaderDifference(expected[k], headers[k]); !what.empty())
        Fail(n, "header " + std::to_string(k) + ": " + what);
    }
    if (n == 2 && (headers[0].DetId() != -1 || headers[0].Status() != 0x80000020u ||
                   headers[2].DetId() != -3 || headers[2].Status() != 2147483682u)) {
      Fail(n, "headers differ from the written numbers");
    }
    ++fEvents;
  }

  void endJob() override { std::printf("DAQHeaderListChecker checked %u events\n", fEvents); }

private:
  [[noreturn]] static void Fail(unsigned event, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "DAQHeaderListChecker, event " << event << ": " << what << "\n";
  }

  std::string fSource;
  unsigned fEvents = 0;
};

} // namespace daqheaderjob

DEFINE_ART_MODULE(daqheaderjob::DAQHeaderListChecker)

// Compares the shower records read from a file, and the records reached through their slice
// associations, with LikelihoodIDJobValues.h; any difference throws. endJob prints
// "LikelihoodIDChecker checked <N> events".
#include "LikelihoodIDJobValues.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <string>
#include <vector>

namespace lidjob {

class LikelihoodIDChecker : public art::EDAnalyzer {
public:
  explicit LikelihoodIDChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")} {}

  void analyze(art::Event const& event) override {
    const unsigned n = event.event();
    const auto expected = ShowerLIDs(n);
    const auto lids = event.getValidHandle<std::vector<slid::ShowerLID>>(fSource);
    if (lids->size() != expected.size())
      Fail(n, "record count");
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (const std::string what = ShowerLIDDifference(expected[k], (*lids)[k]); !what.empty()) {
        Fail(n, "record " + std::to_string(k) + ": " + what);
      }
    }
    const auto assns = event.getValidHandle<art::Assns<rb::Cluster, slid::ShowerLID>>(fSource);
    if (assns->size() != expected.size())
      Fail(n, "association count");
    for (std::size_t k = 0; k < assns->size(); ++k) {
      const auto& [slice, lid] = (*assns)[k];
      if (slice.key() != k || lid.key() != k)
        Fail(n, "association keys");
      if (slice->ID() != static_cast<int>(k))
        Fail(n, "slice reached through association");
      if (const std::string what = ShowerLIDDifference(expected[k], *lid); !what.empty()) {
        Fail(n, "record reached through association " + std::to_string(k) + ": " + what);
      }
    }
    ++fEvents;
  }

  void endJob() override { std::printf("LikelihoodIDChecker checked %u events\n", fEvents); }

private:
  [[noreturn]] static void Fail(unsigned event, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "LikelihoodIDChecker, event " << event << ": " << what << "\n";
  }

  std::string fSource;
  unsigned fEvents = 0;
};

} // namespace lidjob

DEFINE_ART_MODULE(lidjob::LikelihoodIDChecker)

// A test filter that plays the beam-exposure producer: at the start of the k-th subrun of the job
// it puts the sumdata::POTSum given by Exposures[k] = [totpot, totgoodpot, totspills, goodspills]
// into the subrun, and it passes only the first PassedEvents[k] events of that subrun, so that the
// analyzers behind it see a chosen number of events per subrun.
#include "SummaryData/POTSum.h"
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mcchktest {

class ExposureFeeder : public art::EDFilter {
public:
  explicit ExposureFeeder(fhicl::ParameterSet const& pset)
      : art::EDFilter(pset), fExposures(pset.get<std::vector<std::vector<double>>>("Exposures")),
        fPassedEvents(pset.get<std::vector<int>>("PassedEvents")) {
    if (fExposures.size() != fPassedEvents.size())
      throw art::Exception(art::errors::Configuration)
          << "ExposureFeeder: Exposures and PassedEvents need one entry per subrun\n";
    for (auto const& exposure : fExposures)
      if (exposure.size() != 4)
        throw art::Exception(art::errors::Configuration)
            << "ExposureFeeder: an exposure is [totpot, totgoodpot, totspills, goodspills]\n";
    produces<sumdata::POTSum, art::InSubRun>();
  }

  bool beginSubRun(art::SubRun& subRun) override {
    if (fSubRunIndex >= fExposures.size())
      throw art::Exception(art::errors::LogicError)
          << "ExposureFeeder: no exposure configured for subrun " << subRun.subRun() << "\n";
    auto const& values = fExposures[fSubRunIndex];
    auto summary = std::make_unique<sumdata::POTSum>();
    summary->totpot = values[0];
    summary->totgoodpot = values[1];
    summary->totspills = static_cast<int>(values[2]);
    summary->goodspills = static_cast<int>(values[3]);
    subRun.put(std::move(summary));
    fEventsInSubRun = 0;
    return true;
  }

  bool endSubRun(art::SubRun&) override {
    ++fSubRunIndex;
    return true;
  }

  bool filter(art::Event&) override { return fEventsInSubRun++ < fPassedEvents[fSubRunIndex]; }

private:
  std::vector<std::vector<double>> fExposures;
  std::vector<int> fPassedEvents;
  std::size_t fSubRunIndex = 0;
  int fEventsInSubRun = 0;
};

} // namespace mcchktest

DEFINE_ART_MODULE(mcchktest::ExposureFeeder)

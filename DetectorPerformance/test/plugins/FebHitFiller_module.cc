// An analyzer that fills the histograms of one front-end board with the same hits in every
// event: Hits is a list of [pixel, adc] pairs; Label, Suffix and Detailed configure the board;
// with ResetEachEvent false (default true) the hit counters are reset only once, at the start.
// With SecondSuffix it also makes a second, unfilled plot set of the same label and that suffix.
// At the end of the job it prints "FebHitFiller refused hits <n>".
#include "DetectorPerformance/RawFebPlots.h"

#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace dprftest {

class FebHitFiller : public art::EDAnalyzer {
public:
  explicit FebHitFiller(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, hits_{pset.get<std::vector<std::vector<double>>>("Hits")},
        resetEachEvent_{pset.get<bool>("ResetEachEvent", true)},
        plots_{std::make_unique<dprf::RawFebPlots>(pset.get<std::string>("Label"),
                                                   pset.get<std::string>("Suffix"),
                                                   pset.get<bool>("Detailed"), pset)} {
    if (std::string suffix; pset.get_if_present("SecondSuffix", suffix))
      second_ = std::make_unique<dprf::RawFebPlots>(pset.get<std::string>("Label"), suffix,
                                                    pset.get<bool>("Detailed"), pset);
  }

  void analyze(art::Event const&) override {
    if (resetEachEvent_)
      plots_->Reset();
    for (auto const& hit : hits_)
      plots_->AddHit(static_cast<float>(hit.at(1)), static_cast<unsigned int>(hit.at(0)));
    plots_->FinishEvent();
  }

  void endJob() override {
    std::printf("FebHitFiller refused hits %llu\n",
                static_cast<unsigned long long>(plots_->RefusedHits()));
  }

private:
  std::vector<std::vector<double>> hits_;
  bool resetEachEvent_;
  std::unique_ptr<dprf::RawFebPlots> plots_;
  std::unique_ptr<dprf::RawFebPlots> second_;
};

} // namespace dprftest

DEFINE_ART_MODULE(dprftest::FebHitFiller)

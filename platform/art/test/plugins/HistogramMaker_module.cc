// An analyzer that fills, through the file service, a histogram of the event numbers it sees
// ("events", made in the constructor) and one of the numbers NumberProducer put ("numbers", made
// in beginJob in the subdirectory "values").
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"

#include "TH1F.h"

#include <vector>

namespace arttest {

class HistogramMaker : public art::EDAnalyzer {
public:
  explicit HistogramMaker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, label_{pset.get<std::string>("NumberLabel")},
        events_{art::ServiceHandle<art::TFileService>()->make<TH1F>("events", "events", 10, 0.5,
                                                                    10.5)} {}

  void beginJob() override {
    numbers_ = art::ServiceHandle<art::TFileService>()->mkdir("values").make<TH1F>(
        "numbers", "numbers", 120, 0.0, 120.0);
  }

  void analyze(art::Event const& event) override {
    events_->Fill(event.event());
    for (int const number : *event.getValidHandle<std::vector<int>>(label_))
      numbers_->Fill(number);
  }

private:
  std::string label_;
  TH1F* events_;           // owned by the file service's file
  TH1F* numbers_{nullptr}; // owned by the file service's file
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::HistogramMaker)

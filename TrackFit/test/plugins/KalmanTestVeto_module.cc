// Test producer: puts an rb::FilterList<rb::Cluster> listing slices of another module's slice
// collection by index.
//   SliceLabel: "slicer"     Keys: [0, 2]
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace trktest {

/// Puts a filter list of the configured slices.
class KalmanTestVeto : public art::EDProducer {
public:
  explicit KalmanTestVeto(const fhicl::ParameterSet& pset)
      : art::EDProducer(pset), fSliceLabel(pset.get<std::string>("SliceLabel")),
        fKeys(pset.get<std::vector<unsigned int>>("Keys")) {
    produces<rb::FilterList<rb::Cluster>>();
  }

  void produce(art::Event& evt) override {
    art::Handle<std::vector<rb::Cluster>> slices;
    evt.getByLabel(fSliceLabel, slices);
    auto list = std::make_unique<rb::FilterList<rb::Cluster>>();
    for (const auto key : fKeys)
      list->Add(art::Ptr<rb::Cluster>(slices, key));
    evt.put(std::move(list));
  }

private:
  std::string fSliceLabel;
  std::vector<unsigned int> fKeys;
};

} // namespace trktest

DEFINE_ART_MODULE(trktest::KalmanTestVeto)

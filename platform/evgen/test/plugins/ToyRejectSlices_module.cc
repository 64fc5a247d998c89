// Test filter: puts an rb::FilterList<rb::Cluster> listing every slice of SliceLabel that is not
// the noise slice, and passes every event, so that the validation analyzer sees only the noise
// slices as kept.

#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace evgentest {

class ToyRejectSlices : public art::EDFilter {
public:
  explicit ToyRejectSlices(fhicl::ParameterSet const& pset)
      : art::EDFilter(pset), fSliceLabel(pset.get<std::string>("SliceLabel")) {
    produces<rb::FilterList<rb::Cluster>>();
  }

  bool filter(art::Event& event) override {
    auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fSliceLabel);
    auto rejected = std::make_unique<rb::FilterList<rb::Cluster>>();
    for (std::size_t s = 0; s < slices->size(); ++s)
      if (!(*slices)[s].IsNoise())
        rejected->Add(art::Ptr<rb::Cluster>(slices, s));
    event.put(std::move(rejected));
    return true;
  }

private:
  std::string fSliceLabel;
};

} // namespace evgentest

DEFINE_ART_MODULE(evgentest::ToyRejectSlices)

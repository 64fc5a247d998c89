// Puts the slices and shower records of LikelihoodIDJobValues.h and associates record k with
// slice k.
#include "LikelihoodIDJobValues.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <memory>
#include <vector>

namespace lidjob {

class LikelihoodIDProducer : public art::EDProducer {
public:
  explicit LikelihoodIDProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<rb::Cluster>>();
    produces<std::vector<slid::ShowerLID>>();
    produces<art::Assns<rb::Cluster, slid::ShowerLID>>();
  }

  void produce(art::Event& event) override {
    auto lids = std::make_unique<std::vector<slid::ShowerLID>>(ShowerLIDs(event.event()));
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    auto assns = std::make_unique<art::Assns<rb::Cluster, slid::ShowerLID>>();
    const art::PtrMaker<rb::Cluster> slicePtr(event);
    const art::PtrMaker<slid::ShowerLID> lidPtr(event);
    for (std::size_t k = 0; k < lids->size(); ++k) {
      slices->emplace_back(geo::kXorY, static_cast<int>(k));
      assns->addSingle(slicePtr(k), lidPtr(k));
    }
    event.put(std::move(slices));
    event.put(std::move(lids));
    event.put(std::move(assns));
  }
};

} // namespace lidjob

DEFINE_ART_MODULE(lidjob::LikelihoodIDProducer)

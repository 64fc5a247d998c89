// Puts the slices and quasi-elastic identification results of QePIdJobValues.h and associates
// result k with slice k in both directions: slice to result without an instance name, result
// to slice as "byResult".
#include "QePIdJobValues.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <memory>
#include <vector>

namespace qepidjob {

/// The writing side of the job test.
class QePIdProducer : public art::EDProducer {
public:
  explicit QePIdProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<rb::Cluster>>();
    produces<std::vector<qeef::QePId>>();
    produces<art::Assns<rb::Cluster, qeef::QePId>>();
    produces<art::Assns<qeef::QePId, rb::Cluster>>("byResult");
  }

  void produce(art::Event& event) override {
    auto pids = std::make_unique<std::vector<qeef::QePId>>(QePIds(event.event()));
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    auto sliceToResult = std::make_unique<art::Assns<rb::Cluster, qeef::QePId>>();
    auto resultToSlice = std::make_unique<art::Assns<qeef::QePId, rb::Cluster>>();
    const art::PtrMaker<rb::Cluster> slicePtr(event);
    const art::PtrMaker<qeef::QePId> pidPtr(event);
    for (std::size_t k = 0; k < pids->size(); ++k) {
      slices->emplace_back(geo::kXorY, static_cast<int>(k));
      sliceToResult->addSingle(slicePtr(k), pidPtr(k));
    }
    // The other direction in reverse order, so its pairs are not a copy of the first list.
    for (std::size_t k = pids->size(); k-- > 0;) {
      resultToSlice->addSingle(pidPtr(k), slicePtr(k));
    }
    event.put(std::move(slices));
    event.put(std::move(pids));
    event.put(std::move(sliceToResult));
    event.put(std::move(resultToSlice), "byResult");
  }
};

} // namespace qepidjob

DEFINE_ART_MODULE(qepidjob::QePIdProducer)

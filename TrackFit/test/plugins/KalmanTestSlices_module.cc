// Test producer: puts hand-written hits and slices, so that the track finder's module can be run
// by the framework on layouts whose results are known.
//   Hits:   [[plane, cell, view, pe], ...]      (view 0 = X, 1 = Y)
//   Slices: [{ hits: [hit indices] noise: false }, ...]
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <vector>

namespace trktest {

/// Puts configured cell hits and slices.
class KalmanTestSlices : public art::EDProducer {
public:
  explicit KalmanTestSlices(const fhicl::ParameterSet& pset)
      : art::EDProducer(pset), fHits(pset.get<std::vector<std::vector<double>>>("Hits")),
        fSlices(pset.get<std::vector<fhicl::ParameterSet>>("Slices")) {
    produces<std::vector<rb::CellHit>>();
    produces<std::vector<rb::Cluster>>();
  }

  void produce(art::Event& evt) override {
    auto hits = std::make_unique<std::vector<rb::CellHit>>();
    for (const auto& h : fHits)
      hits->emplace_back(static_cast<std::uint16_t>(h.at(0)), static_cast<std::uint16_t>(h.at(1)),
                         h.at(2) == 0. ? geo::kX : geo::kY, static_cast<float>(h.at(3)), 100, 0.f);
    const art::ProductID hitsID = evt.getProductID<std::vector<rb::CellHit>>();
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    for (const auto& s : fSlices) {
      rb::Cluster slice(geo::kXorY, 0);
      for (const auto index : s.get<std::vector<unsigned int>>("hits"))
        slice.Add(art::Ptr<rb::CellHit>(hitsID, &hits->at(index), index), 1.0);
      slice.SetNoise(s.get<bool>("noise", false));
      slices->push_back(slice);
    }
    evt.put(std::move(hits));
    evt.put(std::move(slices));
  }

private:
  std::vector<std::vector<double>> fHits;
  std::vector<fhicl::ParameterSet> fSlices;
};

} // namespace trktest

DEFINE_ART_MODULE(trktest::KalmanTestSlices)

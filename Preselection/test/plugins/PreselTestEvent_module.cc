// Test producer: puts hand-written hits, slices and 3-D tracks with their slice associations,
// so that the preselection filter can be run on slices whose quantities are known.
//   Hits:   [[plane, cell, view, tns], ...]     (view 0 = X, 1 = Y)
//   Slices: [{ hits: [hit indices] noise: false
//              tracks: [{ hits: [...] start: [x, y, z] stop: [x, y, z] dir: [x, y, z] }] }, ...]
// A slice without "tracks" gets no association. With WithTracks false nothing but hits and
// slices is put.
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "TVector3.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace preseltest {

/// Puts configured hits, slices, tracks and track-to-slice associations.
class PreselTestEvent : public art::EDProducer {
public:
  explicit PreselTestEvent(const fhicl::ParameterSet& pset)
      : art::EDProducer(pset), fHits(pset.get<std::vector<std::vector<double>>>("Hits")),
        fSlices(pset.get<std::vector<fhicl::ParameterSet>>("Slices")),
        fWithTracks(pset.get<bool>("WithTracks", true)) {
    produces<std::vector<rb::CellHit>>();
    produces<std::vector<rb::Cluster>>();
    if (fWithTracks) {
      produces<std::vector<rb::Track>>();
      produces<art::Assns<rb::Track, rb::Cluster>>();
    }
  }

  void produce(art::Event& evt) override {
    auto hits = std::make_unique<std::vector<rb::CellHit>>();
    for (const auto& h : fHits)
      hits->emplace_back(static_cast<std::uint16_t>(h.at(0)), static_cast<std::uint16_t>(h.at(1)),
                         h.at(2) == 0. ? geo::kX : geo::kY, 30.f, 100, static_cast<float>(h.at(3)));
    const art::ProductID hitsID = evt.getProductID<std::vector<rb::CellHit>>();
    const art::ProductID slicesID = evt.getProductID<std::vector<rb::Cluster>>();
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    auto tracks = std::make_unique<std::vector<rb::Track>>();
    auto assns = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();
    std::vector<std::size_t> sliceOfTrack;
    const auto hitPtr = [&](unsigned int index) {
      return art::Ptr<rb::CellHit>(hitsID, &hits->at(index), index);
    };
    const auto vec = [](const std::vector<double>& v) {
      return TVector3(v.at(0), v.at(1), v.at(2));
    };
    for (const auto& s : fSlices) {
      rb::Cluster slice(geo::kXorY, 0);
      for (const auto index : s.get<std::vector<unsigned int>>("hits"))
        slice.Add(hitPtr(index), 1.0);
      slice.SetNoise(s.get<bool>("noise", false));
      slices->push_back(slice);
      const std::size_t sliceKey = slices->size() - 1;
      if (!fWithTracks)
        continue;
      for (const auto& t : s.get<std::vector<fhicl::ParameterSet>>("tracks", {})) {
        art::PtrVector<rb::CellHit> cells;
        for (const auto index : t.get<std::vector<unsigned int>>("hits"))
          cells.push_back(hitPtr(index));
        rb::Track track(cells, vec(t.get<std::vector<double>>("start")),
                        vec(t.get<std::vector<double>>("dir")));
        track.AppendTrajectoryPoint(vec(t.get<std::vector<double>>("stop")));
        tracks->push_back(track);
        sliceOfTrack.push_back(sliceKey);
      }
    }
    // Ptrs are made once the collections no longer grow.
    if (fWithTracks) {
      const art::ProductID tracksID = evt.getProductID<std::vector<rb::Track>>();
      for (std::size_t t = 0; t < tracks->size(); ++t)
        assns->addSingle(
            art::Ptr<rb::Track>(tracksID, &tracks->at(t), t),
            art::Ptr<rb::Cluster>(slicesID, &slices->at(sliceOfTrack[t]), sliceOfTrack[t]));
    }
    evt.put(std::move(hits));
    evt.put(std::move(slices));
    if (fWithTracks) {
      evt.put(std::move(tracks));
      evt.put(std::move(assns));
    }
  }

private:
  std::vector<std::vector<double>> fHits;
  std::vector<fhicl::ParameterSet> fSlices;
  bool fWithTracks;
};

} // namespace preseltest

DEFINE_ART_MODULE(preseltest::PreselTestEvent)

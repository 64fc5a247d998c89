// A Michel finder that cheats with the toy simulation's truth: for each decay electron (code
// ±11, process "Decay") of a muon (code ±13), the muon's truth cluster becomes a track of the
// slice holding the muon's first hit and the electron's truth cluster its Michel-electron
// cluster, with DeltaT the time from the muon's end to the decay (ns) and distance 0. Electrons
// or muons without hits, and muons of the noise slice, are left out.
//   SimLabel: module label of the slices, the truth clusters (instance "truth") and particles
#include "MichelE/MichelECluster.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "Simulation/Particle.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "fhiclcpp/ParameterSet.h"

#include "TVector3.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace metest {

class TruthMichelFinder : public art::EDProducer {
public:
  explicit TruthMichelFinder(fhicl::ParameterSet const& pset)
      : art::EDProducer{pset}, fSimLabel(pset.get<std::string>("SimLabel")) {
    produces<std::vector<rb::Track>>();
    produces<art::Assns<rb::Track, rb::Cluster>>();
    produces<std::vector<me::MichelECluster>>();
    produces<art::Assns<rb::Track, me::MichelECluster>>();
  }

  void produce(art::Event& event) override {
    auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fSimLabel);
    auto const truthClusters =
        event.getValidHandle<std::vector<rb::Cluster>>(art::InputTag{fSimLabel, "truth"});
    auto const particles = event.getValidHandle<std::vector<sim::Particle>>(fSimLabel);

    std::map<int, rb::Cluster const*> clusterOfTrack;
    for (rb::Cluster const& cluster : *truthClusters)
      clusterOfTrack[cluster.ID() / 1000] = &cluster;
    std::map<int, sim::Particle const*> particleOfTrack;
    for (sim::Particle const& particle : *particles)
      particleOfTrack[particle.TrackId()] = &particle;

    auto tracks = std::make_unique<std::vector<rb::Track>>();
    auto trackAssns = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();
    auto michels = std::make_unique<std::vector<me::MichelECluster>>();
    auto michelAssns = std::make_unique<art::Assns<rb::Track, me::MichelECluster>>();
    art::PtrMaker<rb::Track> const trackPtr{event};
    art::PtrMaker<me::MichelECluster> const michelPtr{event};

    for (sim::Particle const& electron : *particles) {
      if (std::abs(electron.PdgCode()) != 11 || electron.Process() != "Decay")
        continue;
      auto const muon = particleOfTrack.find(electron.Mother());
      if (muon == particleOfTrack.end() || std::abs(muon->second->PdgCode()) != 13)
        continue;
      auto const muonCluster = clusterOfTrack.find(muon->second->TrackId());
      auto const electronCluster = clusterOfTrack.find(electron.TrackId());
      if (muonCluster == clusterOfTrack.end() || electronCluster == clusterOfTrack.end() ||
          muonCluster->second->NCell() == 0 || electronCluster->second->NCell() == 0)
        continue;
      std::optional<std::size_t> const slice = SliceOf(*slices, *muonCluster->second);
      if (!slice)
        continue;
      tracks->emplace_back(muonCluster->second->AllCells(), TVector3(0, 0, 0), TVector3(0, 0, 1));
      trackAssns->addSingle(trackPtr(tracks->size() - 1), art::Ptr<rb::Cluster>(slices, *slice));
      michels->emplace_back(electronCluster->second->AllCells(),
                            electron.T(0) - muon->second->EndT(), 0.0);
      michelAssns->addSingle(trackPtr(tracks->size() - 1), michelPtr(michels->size() - 1));
    }
    event.put(std::move(tracks));
    event.put(std::move(trackAssns));
    event.put(std::move(michels));
    event.put(std::move(michelAssns));
  }

private:
  /// Index of the non-noise slice holding the first hit of `cluster`, if any.
  static std::optional<std::size_t> SliceOf(std::vector<rb::Cluster> const& slices,
                                            rb::Cluster const& cluster) {
    art::Ptr<rb::CellHit> const first = cluster.Cell(0);
    for (std::size_t s = 0; s < slices.size(); ++s) {
      if (slices[s].IsNoise())
        continue;
      for (art::Ptr<rb::CellHit> const& hit : slices[s].AllCells())
        if (hit.id() == first.id() && hit.key() == first.key())
          return s;
    }
    return std::nullopt;
  }

  std::string fSimLabel;
};

} // namespace metest

DEFINE_ART_MODULE(metest::TruthMichelFinder)

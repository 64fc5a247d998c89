// Puts a hand-described event for the Michel-electron analyzer: cell hits, slices, tracks with
// their slice associations, Michel-electron clusters with their track associations and, unless
// switched off, simulated particles with their energy deposits. Each list element is an array of
// numbers (indices refer to the lists above it):
//   Hits:      [plane, cell, view, pe]
//   Slices:    [noise (0/1), hit...]
//   Tracks:    [slice, hit...]
//   Michels:   [track, deltaT, distance, hit...]
//   Particles: [trackId, pdg, mother, energy, daughter...] with process names in Processes;
//              energy < 0: no trajectory point
//   Deposits:  [plane, cell, trackId, energy]
// PutTrackAssns / PutMichelAssns / PutTruth (default true) leave products out.
#include "MichelE/MichelECluster.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCParticle.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "fhiclcpp/ParameterSet.h"

#include "TLorentzVector.h"
#include "TVector3.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace metest {

// Turns the rows of numbers in its configuration into reconstruction products and, optionally,
// truth products for one event. Each event gets the same products, since produce only reads the
// stored rows.
class MichelEScenario : public art::EDProducer {
public:
  using Rows = std::vector<std::vector<double>>;

  explicit MichelEScenario(fhicl::ParameterSet const& pset)
      : art::EDProducer{pset}, fHits(pset.get<Rows>("Hits", {})),
        fSlices(pset.get<Rows>("Slices", {})), fTracks(pset.get<Rows>("Tracks", {})),
        fMichels(pset.get<Rows>("Michels", {})), fParticles(pset.get<Rows>("Particles", {})),
        fProcesses(pset.get<std::vector<std::string>>("Processes", {})),
        fDeposits(pset.get<Rows>("Deposits", {})),
        fPutTrackAssns(pset.get<bool>("PutTrackAssns", true)),
        fPutMichelAssns(pset.get<bool>("PutMichelAssns", true)),
        fPutTruth(pset.get<bool>("PutTruth", true)) {
    // fProcesses is read by the same index as fParticles in produce. A mismatch therefore fails at
    // construction, even when PutTruth is false.
    if (fProcesses.size() != fParticles.size())
      throw std::invalid_argument("MichelEScenario: Processes needs one name per particle");
    produces<std::vector<rb::CellHit>>();
    produces<std::vector<rb::Cluster>>();
    produces<std::vector<rb::Track>>();
    produces<std::vector<me::MichelECluster>>();
    // Each optional product is declared only under the flag that later guards its put in produce.
    // art rejects a put of an undeclared product.
    if (fPutTrackAssns)
      produces<art::Assns<rb::Track, rb::Cluster>>();
    if (fPutMichelAssns)
      produces<art::Assns<rb::Track, me::MichelECluster>>();
    if (fPutTruth) {
      produces<std::vector<sim::Particle>>();
      produces<std::vector<sim::FLSHit>>();
    }
  }

  void produce(art::Event& event) override {
    auto hits = std::make_unique<std::vector<rb::CellHit>>();
    // A row shorter than four numbers makes at() throw std::out_of_range. Plane, cell and pe are
    // truncated from double, and the view is truncated to int before the enum cast.
    for (auto const& h : fHits)
      hits->emplace_back(static_cast<std::uint16_t>(h.at(0)), static_cast<std::uint16_t>(h.at(1)),
                         static_cast<geo::View_t>(static_cast<int>(h.at(2))),
                         static_cast<float>(h.at(3)), std::int16_t{100}, 0.0f);
    // The hits are put first: clusters look at their hits' views when they are built.
    event.put(std::move(hits));
    // Hit indices in the later rows are positions in the Hits list. They become Ptrs into the
    // product just put, with no check against its size.
    art::PtrMaker<rb::CellHit> const hitPtr{event};
    // Takes the numbers from position first to the end of the row as hit indices. For example,
    // Tracks row [1, 4, 6] with first = 1 gives Ptrs to hits 4 and 6.
    auto const hitList = [&](std::vector<double> const& row, std::size_t first) {
      art::PtrVector<rb::CellHit> list;
      for (std::size_t i = first; i < row.size(); ++i)
        list.push_back(hitPtr(static_cast<std::size_t>(row[i])));
      return list;
    };

    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    for (auto const& s : fSlices) {
      // Any nonzero first number marks the slice as noise. Slices row [1, 3] is a noise slice
      // holding hit 3.
      slices->emplace_back(hitList(s, 1));
      slices->back().SetNoise(s.at(0) != 0);
    }
    // The PtrMaker refers to the slice product by index, before that product is put. So slice i in
    // the rows is element i of the list put below.
    art::PtrMaker<rb::Cluster> const slicePtr{event};

    auto tracks = std::make_unique<std::vector<rb::Track>>();
    auto trackAssns = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();
    art::PtrMaker<rb::Track> const trackPtr{event};
    for (auto const& t : fTracks) {
      tracks->emplace_back(hitList(t, 1), TVector3(0, 0, 0), TVector3(0, 0, 1));
      // tracks->size() - 1 is the index of the track just added. Its slice index, from t[0], is
      // not checked against the Slices list.
      trackAssns->addSingle(trackPtr(tracks->size() - 1),
                            slicePtr(static_cast<std::size_t>(t.at(0))));
    }

    auto michels = std::make_unique<std::vector<me::MichelECluster>>();
    auto michelAssns = std::make_unique<art::Assns<rb::Track, me::MichelECluster>>();
    art::PtrMaker<me::MichelECluster> const michelPtr{event};
    for (auto const& m : fMichels) {
      // Position 1 is deltaT and position 2 is distance; hits start at position 3. Michels row [0,
      // 2.5, 1.0, 7, 8] links track 0 to a cluster of hits 7 and 8.
      michels->emplace_back(hitList(m, 3), m.at(1), m.at(2));
      michelAssns->addSingle(trackPtr(static_cast<std::size_t>(m.at(0))),
                             michelPtr(michels->size() - 1));
    }

    event.put(std::move(slices));
    event.put(std::move(tracks));
    event.put(std::move(michels));
    // Both association collections are always filled. With a flag off, the collection is simply
    // not put, so consumers find that product absent.
    if (fPutTrackAssns)
      event.put(std::move(trackAssns));
    if (fPutMichelAssns)
      event.put(std::move(michelAssns));
    if (fPutTruth) {
      auto particles = std::make_unique<std::vector<sim::Particle>>();
      for (std::size_t i = 0; i < fParticles.size(); ++i) {
        auto const& p = fParticles[i];
        // Process names come from Processes at the same position as the particle row.
        simb::MCParticle particle(static_cast<int>(p.at(0)), static_cast<int>(p.at(1)),
                                  fProcesses[i], static_cast<int>(p.at(2)));
        // A negative energy adds no trajectory point. Particles row [2, 11, 1, -1] is a particle
        // with track ID 2, pdg 11 and mother 1, without a point.
        if (p.at(3) >= 0)
          particle.AddTrajectoryPoint(TLorentzVector(0, 0, 0, 0), TLorentzVector(0, 0, 0, p.at(3)));
        // Every number from position 4 on is added as a daughter track ID.
        for (std::size_t d = 4; d < p.size(); ++d)
          particle.AddDaughter(static_cast<int>(p[d]));
        particles->emplace_back(particle, 0);
      }
      auto deposits = std::make_unique<std::vector<sim::FLSHit>>();
      // Deposits row [3, 12, 2, 0.5] puts 0.5 on plane 3, cell 12 for track ID 2.
      for (auto const& d : fDeposits)
        deposits->emplace_back(static_cast<std::uint16_t>(d.at(0)),
                               static_cast<std::uint16_t>(d.at(1)), static_cast<int>(d.at(2)), 0,
                               static_cast<float>(d.at(3)), 1.0f, 0.0f, 0.0f);
      event.put(std::move(particles));
      event.put(std::move(deposits));
    }
  }

private:
  Rows fHits;
  Rows fSlices;
  Rows fTracks;
  Rows fMichels;
  Rows fParticles;
  std::vector<std::string> fProcesses;
  Rows fDeposits;
  bool fPutTrackAssns;
  bool fPutMichelAssns;
  bool fPutTruth;
};

} // namespace metest

// Registers the class with art so a configuration can name it as a module.
DEFINE_ART_MODULE(metest::MichelEScenario)

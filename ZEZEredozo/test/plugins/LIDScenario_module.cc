// Puts a hand-described event for the shower likelihood-ID training analyzer: cell hits, slices,
// showers with their slice associations, shower-LID records with their slice and shower
// associations, simulation truth and filter lists. Each list element is an array of numbers
// (indices refer to the lists above it):
//   Hits:       [plane, cell, view, pe]
//   Slices:     [noise (0/1), hit...]
//   Showers:    [slice, start x, y, z, direction x, y, z, stop x, y, z, hit...]
//   ShowerLIDs: [slice, shower (-1: none associated), fVtxE, fPi0mass, fGap, fNMIP, fNueEnergy,
//                fCosTheta]
//   LongLL, TransLL: one list per shower-LID record, [type, value, type, value...]
//   Truths:     [neutrino set (0/1), CCNC, mode, pdg, px, py, pz, E, end x, y, z]
//   Particles:  [trackId, pdg, mother, interaction index, px, py, pz, E]
//   Deposits:   [plane, cell, trackId, energy]
//   Vetoed:     slice indices listed in one rb::FilterList<rb::Cluster>
// PutShowerLIDShowerAssns (default true) leaves out the ShowerLID-to-shower association; the hits
// are also put, empty, under the instance "empty".
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/Shower.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCNeutrino.h"
#include "SimulationBase/MCParticle.h"
#include "SimulationBase/MCTruth.h"
#include "ZEZEredozo/ShowerLID.h"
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
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace slidtest {

class LIDScenario : public art::EDProducer {
public:
  using Rows = std::vector<std::vector<double>>;

  explicit LIDScenario(fhicl::ParameterSet const& pset)
      : art::EDProducer{pset}, fHits(pset.get<Rows>("Hits", {})),
        fSlices(pset.get<Rows>("Slices", {})), fShowers(pset.get<Rows>("Showers", {})),
        fShowerLIDs(pset.get<Rows>("ShowerLIDs", {})), fLongLL(pset.get<Rows>("LongLL", {})),
        fTransLL(pset.get<Rows>("TransLL", {})), fTruths(pset.get<Rows>("Truths", {})),
        fParticles(pset.get<Rows>("Particles", {})), fDeposits(pset.get<Rows>("Deposits", {})),
        fVetoed(pset.get<std::vector<std::size_t>>("Vetoed", {})),
        fPutShowerLIDShowerAssns(pset.get<bool>("PutShowerLIDShowerAssns", true)) {
    if (fLongLL.size() != fShowerLIDs.size() || fTransLL.size() != fShowerLIDs.size())
      throw std::invalid_argument(
          "LIDScenario: LongLL and TransLL need one list per shower-LID record");
    produces<std::vector<rb::CellHit>>();
    produces<std::vector<rb::CellHit>>("empty");
    produces<std::vector<rb::Cluster>>();
    produces<std::vector<rb::Shower>>();
    produces<std::vector<slid::ShowerLID>>();
    produces<art::Assns<rb::Cluster, rb::Shower>>();
    produces<art::Assns<rb::Cluster, slid::ShowerLID>>();
    if (fPutShowerLIDShowerAssns)
      produces<art::Assns<slid::ShowerLID, rb::Shower>>();
    produces<std::vector<simb::MCTruth>>();
    produces<std::vector<sim::Particle>>();
    produces<std::vector<sim::FLSHit>>();
    produces<rb::FilterList<rb::Cluster>>();
  }

  void produce(art::Event& event) override {
    auto hits = std::make_unique<std::vector<rb::CellHit>>();
    for (auto const& h : fHits)
      hits->emplace_back(static_cast<std::uint16_t>(h.at(0)), static_cast<std::uint16_t>(h.at(1)),
                         static_cast<geo::View_t>(static_cast<int>(h.at(2))),
                         static_cast<float>(h.at(3)), std::int16_t{100}, 0.0f);
    // The hits are put first: clusters look at their hits' views when they are built.
    event.put(std::move(hits));
    event.put(std::make_unique<std::vector<rb::CellHit>>(), "empty");
    art::PtrMaker<rb::CellHit> const hitPtr{event};
    auto const hitList = [&](std::vector<double> const& row, std::size_t first) {
      art::PtrVector<rb::CellHit> list;
      for (std::size_t i = first; i < row.size(); ++i)
        list.push_back(hitPtr(static_cast<std::size_t>(row[i])));
      return list;
    };

    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    for (auto const& s : fSlices) {
      slices->emplace_back(hitList(s, 1));
      slices->back().SetNoise(s.at(0) != 0);
    }
    art::PtrMaker<rb::Cluster> const slicePtr{event};

    auto showers = std::make_unique<std::vector<rb::Shower>>();
    auto showerAssns = std::make_unique<art::Assns<rb::Cluster, rb::Shower>>();
    art::PtrMaker<rb::Shower> const showerPtr{event};
    for (auto const& s : fShowers) {
      showers->emplace_back(hitList(s, 10), TVector3(s.at(1), s.at(2), s.at(3)),
                            TVector3(s.at(4), s.at(5), s.at(6)),
                            TVector3(s.at(7), s.at(8), s.at(9)));
      showerAssns->addSingle(slicePtr(static_cast<std::size_t>(s.at(0))),
                             showerPtr(showers->size() - 1));
    }

    auto lids = std::make_unique<std::vector<slid::ShowerLID>>();
    auto lidAssns = std::make_unique<art::Assns<rb::Cluster, slid::ShowerLID>>();
    auto lidShowerAssns = std::make_unique<art::Assns<slid::ShowerLID, rb::Shower>>();
    art::PtrMaker<slid::ShowerLID> const lidPtr{event};
    for (std::size_t r = 0; r < fShowerLIDs.size(); ++r) {
      auto const& l = fShowerLIDs[r];
      slid::ShowerLID lid;
      lid.fVtxE = static_cast<float>(l.at(2));
      lid.fPi0mass = static_cast<float>(l.at(3));
      lid.fGap = static_cast<float>(l.at(4));
      lid.fNMIP = static_cast<int>(l.at(5));
      lid.fNueEnergy = static_cast<float>(l.at(6));
      lid.fCosTheta = static_cast<float>(l.at(7));
      for (std::size_t k = 0; k + 1 < fLongLL[r].size(); k += 2)
        lid.fPartLongLL[static_cast<int>(fLongLL[r][k])] = static_cast<float>(fLongLL[r][k + 1]);
      for (std::size_t k = 0; k + 1 < fTransLL[r].size(); k += 2)
        lid.fPartTransLL[static_cast<int>(fTransLL[r][k])] = static_cast<float>(fTransLL[r][k + 1]);
      lids->push_back(lid);
      lidAssns->addSingle(slicePtr(static_cast<std::size_t>(l.at(0))), lidPtr(r));
      if (l.at(1) >= 0)
        lidShowerAssns->addSingle(lidPtr(r), showerPtr(static_cast<std::size_t>(l.at(1))));
    }

    auto filtered = std::make_unique<rb::FilterList<rb::Cluster>>();
    for (std::size_t const s : fVetoed)
      filtered->Add(slicePtr(s));

    event.put(std::move(slices));
    event.put(std::move(showers));
    event.put(std::move(lids));
    event.put(std::move(showerAssns));
    event.put(std::move(lidAssns));
    if (fPutShowerLIDShowerAssns)
      event.put(std::move(lidShowerAssns));
    event.put(std::move(filtered));

    auto truths = std::make_unique<std::vector<simb::MCTruth>>();
    for (auto const& t : fTruths) {
      simb::MCParticle nu(-1, static_cast<int>(t.at(3)), "primary");
      nu.AddTrajectoryPoint(TLorentzVector(0, 0, 0, 0),
                            TLorentzVector(t.at(4), t.at(5), t.at(6), t.at(7)));
      nu.AddTrajectoryPoint(TLorentzVector(t.at(8), t.at(9), t.at(10), 0),
                            TLorentzVector(t.at(4), t.at(5), t.at(6), t.at(7)));
      simb::MCTruth truth;
      truth.SetOrigin(simb::kBeamNeutrino);
      if (t.at(0) != 0)
        truth.SetNeutrino(simb::MCNeutrino(nu, simb::MCParticle(), static_cast<int>(t.at(1)),
                                           static_cast<int>(t.at(2)), 0, 1000060120));
      truths->push_back(truth);
    }
    auto particles = std::make_unique<std::vector<sim::Particle>>();
    for (auto const& p : fParticles) {
      simb::MCParticle particle(static_cast<int>(p.at(0)), static_cast<int>(p.at(1)), "primary",
                                static_cast<int>(p.at(2)));
      particle.AddTrajectoryPoint(TLorentzVector(0, 0, 0, 0),
                                  TLorentzVector(p.at(4), p.at(5), p.at(6), p.at(7)));
      particles->emplace_back(particle, static_cast<int>(p.at(3)));
    }
    auto deposits = std::make_unique<std::vector<sim::FLSHit>>();
    for (auto const& d : fDeposits)
      deposits->emplace_back(static_cast<std::uint16_t>(d.at(0)),
                             static_cast<std::uint16_t>(d.at(1)), static_cast<int>(d.at(2)), 0,
                             static_cast<float>(d.at(3)), 1.0f, 0.0f, 0.0f);
    event.put(std::move(truths));
    event.put(std::move(particles));
    event.put(std::move(deposits));
  }

private:
  Rows fHits;
  Rows fSlices;
  Rows fShowers;
  Rows fShowerLIDs;
  Rows fLongLL;
  Rows fTransLL;
  Rows fTruths;
  Rows fParticles;
  Rows fDeposits;
  std::vector<std::size_t> fVetoed;
  bool fPutShowerLIDShowerAssns;
};

} // namespace slidtest

DEFINE_ART_MODULE(slidtest::LIDScenario)

// ShowerCheaterCheck: compares the truth showers of the cheater with the toy simulation's truth.
// For every event it expects one prong per simulated electron, photon or neutral pion that owns
// a truth cluster (cluster identifier 1000 * track id), in ascending track-id order, and checks
// each prong against the particle read directly from the simulation's std::vector<sim::Particle>:
// identifier, start (first trajectory point), direction (the momentum 3-vector made unit), cells
// (the cluster's hits), association entries (the same hits, pointing at the prong's index), that
// the particle deposited energy in every cell (std::vector<sim::FLSHit>), and that the hits'
// centroid lies ahead of the start along the direction (the cosine of the angle is recorded).
// Any mismatch throws. At the end of the job one line goes to standard output:
//   "ShowerCheaterCheck: events E prongs P entries A skipped S mincos C"
// (S: groups of particles that are no shower particle). Keys: CheaterLabel, TruthLabel,
// ClusterTag.
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Prong.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include "TVector3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cheattest {

/// Checks the cheater's output against the simulated truth (see the file comment).
class ShowerCheaterCheck : public art::EDAnalyzer {
public:
  /// Reads CheaterLabel, TruthLabel and ClusterTag.
  explicit ShowerCheaterCheck(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fCheaterLabel(pset.get<std::string>("CheaterLabel")),
        fTruthLabel(pset.get<std::string>("TruthLabel")),
        fClusterTag(pset.get<std::string>("ClusterTag")) {}

  /// Checks one event.
  void analyze(art::Event const& evt) override;
  /// Prints the summary line.
  void endJob() override {
    std::cout << "ShowerCheaterCheck: events " << fEvents << " prongs " << fProngs << " entries "
              << fEntries << " skipped " << fSkipped << " mincos " << fMinCos << std::endl;
  }

private:
  [[noreturn]] void Fail(art::Event const& evt, std::string const& what) const {
    throw cet::exception("ShowerCheaterCheck") << "event " << evt.id() << ": " << what << "\n";
  }

  std::string fCheaterLabel;
  std::string fTruthLabel;
  std::string fClusterTag;
  int fEvents = 0;
  int fProngs = 0;
  int fEntries = 0;
  int fSkipped = 0;
  double fMinCos = 1;
};

void ShowerCheaterCheck::analyze(art::Event const& evt) {
  ++fEvents;
  auto const particles = evt.getValidHandle<std::vector<sim::Particle>>(fTruthLabel);
  auto const deposits = evt.getValidHandle<std::vector<sim::FLSHit>>(fTruthLabel);
  auto const clusters = evt.getValidHandle<std::vector<rb::Cluster>>(fClusterTag);
  auto const prongs = evt.getValidHandle<std::vector<rb::Prong>>(fCheaterLabel);
  auto const assns = evt.getValidHandle<art::Assns<rb::Prong, rb::CellHit>>(fCheaterLabel);

  // Channels in which each track deposited energy.
  std::map<int, std::set<std::pair<int, int>>> channelsOfTrack;
  for (sim::FLSHit const& deposit : *deposits)
    channelsOfTrack[deposit.GetTrackID()].insert({deposit.GetPlane(), deposit.GetCell()});

  // The expected showers: particles of code +-11, 22, 111 owning a cluster, by track id.
  std::map<int, rb::Cluster const*> clusterOfTrack;
  for (rb::Cluster const& cluster : *clusters) {
    if (cluster.ID() % 1000 != 0)
      Fail(evt, "truth cluster identifier not a multiple of 1000");
    clusterOfTrack[cluster.ID() / 1000] = &cluster;
  }
  std::map<int, sim::Particle const*> expected;
  for (sim::Particle const& particle : *particles) {
    if (clusterOfTrack.count(particle.TrackId()) == 0)
      continue;
    int const code = std::abs(particle.PdgCode());
    if (code == 11 || code == 22 || code == 111)
      expected[particle.TrackId()] = &particle;
    else
      ++fSkipped;
  }
  if (prongs->size() != expected.size())
    Fail(evt,
         std::to_string(prongs->size()) + " prongs, expected " + std::to_string(expected.size()));

  // Association entries per prong index, in order.
  std::map<std::size_t, std::vector<art::Ptr<rb::CellHit>>> entries;
  for (std::size_t i = 0; i < assns->size(); ++i) {
    auto const& [prong, hit] = (*assns)[i];
    if (prong.id() != prongs.id())
      Fail(evt, "association entry pointing outside the prong collection");
    entries[prong.key()].push_back(hit);
  }

  std::size_t n = 0;
  for (auto const& [trackId, particle] : expected) {
    rb::Prong const& prong = (*prongs)[n];
    if (prong.ID() != trackId)
      Fail(evt, "prong " + std::to_string(n) + " has id " + std::to_string(prong.ID()) +
                    ", expected " + std::to_string(trackId));
    TVector3 const start = particle->Position(0).Vect();
    if ((prong.Start() - start).Mag() > 1e-9)
      Fail(evt, "start of prong " + std::to_string(n));
    TVector3 const dir = particle->Momentum(0).Vect().Unit();
    if ((prong.Dir() - dir).Mag() > 1e-6)
      Fail(evt, "direction of prong " + std::to_string(n));

    rb::Cluster const& cluster = *clusterOfTrack.at(trackId);
    std::vector<art::Ptr<rb::CellHit>> cells;
    for (unsigned int i = 0; i < prong.NCell(); ++i)
      cells.push_back(prong.Cell(i));
    art::PtrVector<rb::CellHit> const allCells = cluster.AllCells();
    std::vector<art::Ptr<rb::CellHit>> const clusterCells(allCells.begin(), allCells.end());
    if (cells != clusterCells)
      Fail(evt, "cells of prong " + std::to_string(n));
    std::vector<art::Ptr<rb::CellHit>> sortedEntries = entries[n];
    std::vector<art::Ptr<rb::CellHit>> sortedCells = cells;
    std::sort(sortedEntries.begin(), sortedEntries.end());
    std::sort(sortedCells.begin(), sortedCells.end());
    if (sortedEntries != sortedCells)
      Fail(evt, "association entries of prong " + std::to_string(n));
    for (auto const& hit : cells)
      if (channelsOfTrack[trackId].count({hit->Plane(), hit->Cell()}) == 0)
        Fail(evt, "prong " + std::to_string(n) + " holds a cell without energy of its particle");

    TVector3 const ahead = prong.MeanXYZ() - prong.Start();
    double const cosine = ahead.Dot(prong.Dir()) / ahead.Mag();
    fMinCos = std::min(fMinCos, cosine);
    fEntries += static_cast<int>(entries[n].size());
    ++fProngs;
    ++n;
  }
}

} // namespace cheattest

DEFINE_ART_MODULE(cheattest::ShowerCheaterCheck)

// ToyTrackValidation: summarises how well tracks found in toy-simulation events match the true
// muons. For every event it counts the tracks by view and, with the back-tracker's truth, the
// true muons that left at least MinHits hits and how many of them a track found: a muon is found
// when it is the main contributor (by energy) of some track's hits. At the end of the job it
// logs one summary under the category "ToyTrackValidation".
// Configuration: TrackLabel (required), HitLabel ["toysim"], MinHits [4].

#include "BackTracker/BackTracker.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace evgen {

/// Counts tracks per view and the fraction of true muons that tracks found.
class ToyTrackValidation : public art::EDAnalyzer {
public:
  explicit ToyTrackValidation(fhicl::ParameterSet const& pset);

  void analyze(art::Event const& event) override;
  void endJob() override;

private:
  std::string fTrackLabel;
  std::string fHitLabel;
  int fMinHits;

  long fEvents = 0;
  std::map<geo::View_t, long> fTracksByView;
  long fTrueMuons = 0;
  long fFoundMuons = 0;
};

ToyTrackValidation::ToyTrackValidation(fhicl::ParameterSet const& pset)
    : art::EDAnalyzer(pset), fTrackLabel(pset.get<std::string>("TrackLabel")),
      fHitLabel(pset.get<std::string>("HitLabel", "toysim")), fMinHits(pset.get<int>("MinHits", 4)) {}

void ToyTrackValidation::analyze(art::Event const& event) {
  ++fEvents;
  auto const tracks = event.getValidHandle<std::vector<rb::Track>>(fTrackLabel);
  for (auto const& track : *tracks) ++fTracksByView[track.View()];

  art::ServiceHandle<cheat::BackTracker> backTracker;
  if (!backTracker->HaveTruthInfo()) return;
  auto const hits = event.getValidHandle<std::vector<rb::CellHit>>(fHitLabel);

  // Hits per true muon.
  std::map<int, int> hitsOfMuon;
  for (auto const& hit : *hits)
    for (auto const& ide : backTracker->HitToTrackIDE(hit)) {
      sim::Particle const* particle = backTracker->TrackIDToParticle(ide.trackID);
      if (particle != nullptr && std::abs(particle->PdgCode()) == 13) ++hitsOfMuon[ide.trackID];
    }
  std::set<int> found;
  for (auto const& track : *tracks) {
    auto const cells = track.AllCells();
    auto const ides = backTracker->HitsToTrackIDE(cells);
    if (!ides.empty()) found.insert(ides.front().trackID);
  }
  for (auto const& [trackID, count] : hitsOfMuon) {
    if (count < fMinHits) continue;
    ++fTrueMuons;
    if (found.count(trackID) != 0) ++fFoundMuons;
  }
}

void ToyTrackValidation::endJob() {
  double const fraction = fTrueMuons > 0 ? static_cast<double>(fFoundMuons) / static_cast<double>(fTrueMuons) : 0.0;
  mf::LogInfo("ToyTrackValidation") << "events " << fEvents << "; tracks X " << fTracksByView[geo::kX] << ", Y "
                                    << fTracksByView[geo::kY] << ", 3D " << fTracksByView[geo::kXorY]
                                    << "; true muons " << fTrueMuons << ", found " << fFoundMuons << " (fraction "
                                    << fraction << ")";
}

}  // namespace evgen

DEFINE_ART_MODULE(evgen::ToyTrackValidation)

// ToyTrackValidation: summarises how well tracks found in toy-simulation events match the true
// muons. A slice that any rb::FilterList<rb::Cluster> of the event lists counts as rejected by
// the preselection, every other slice as kept. With the back-tracker's truth it counts the true
// muons that left at least MinHits hits in kept slices and how many of them a track found: a
// muon is found when it is the main contributor (by energy) of some track's hits. It fills,
// through the file service:
//   hitsPerTrack       hits of each track
//   trackSlopeVsTrue   each track's slope against its muon's true slope, both as the change of
//                      the view's transverse coordinate per cm of z (x for X-view tracks, y for
//                      Y-view tracks, both for 3-D tracks), at the muon's first trajectory point
//   slopeDifference    track slope minus true slope
//   muonHits, foundMuonHits   the true muons of kept slices by their hits in those slices, all
//                      and those found (their ratio is the finding efficiency)
// At the end of the job it logs two summary lines under the category "ToyTrackValidation".
// The track product may be missing from an event without kept slices (a filter stopped the
// path before the track finder); otherwise a missing product is an error.
// Configuration: TrackLabel (required), SliceLabel ["toysim"], MinHits [4].

#include "BackTracker/BackTracker.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/Track.h"
#include "TH1F.h"
#include "TH2F.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace evgen {

/// Counts slices kept and rejected by the preselection, tracks per view and the fraction of true
/// muons in kept slices that tracks found, and fills validation histograms.
class ToyTrackValidation : public art::EDAnalyzer {
public:
  explicit ToyTrackValidation(fhicl::ParameterSet const& pset);

  void analyze(art::Event const& event) override;
  void endJob() override;

private:
  /// The slices of `slices` that no filter list of the event names.
  static std::vector<rb::Cluster const*>
  KeptSlices(art::Event const& event, art::ValidHandle<std::vector<rb::Cluster>> const& slices);
  /// Fills the slope histograms for a track whose main contributor is `muon`.
  void FillSlopes(rb::Track const& track, sim::Particle const& muon);

  std::string fTrackLabel;
  std::string fSliceLabel;
  int fMinHits;

  TH1F* fHitsPerTrack;     // owned by the file service's file
  TH2F* fTrackSlopeVsTrue; // owned by the file service's file
  TH1F* fSlopeDifference;  // owned by the file service's file
  TH1F* fMuonHits;         // owned by the file service's file
  TH1F* fFoundMuonHits;    // owned by the file service's file

  long fEvents = 0;
  long fSlicesKept = 0;
  long fSlicesRejected = 0;
  std::map<geo::View_t, long> fTracksByView;
  long fTrueMuons = 0;
  long fFoundMuons = 0;
};

ToyTrackValidation::ToyTrackValidation(fhicl::ParameterSet const& pset)
    : art::EDAnalyzer(pset), fTrackLabel(pset.get<std::string>("TrackLabel")),
      fSliceLabel(pset.get<std::string>("SliceLabel", "toysim")),
      fMinHits(pset.get<int>("MinHits", 4)) {
  art::ServiceHandle<art::TFileService> files;
  fHitsPerTrack = files->make<TH1F>("hitsPerTrack", "Hits per track;hits;tracks", 100, 0., 200.);
  fTrackSlopeVsTrue = files->make<TH2F>(
      "trackSlopeVsTrue", "Track slope against the true muon's;true slope;track slope", 60, -3., 3.,
      60, -3., 3.);
  fSlopeDifference = files->make<TH1F>(
      "slopeDifference", "Track slope minus true slope;slope difference;tracks", 100, -0.5, 0.5);
  fMuonHits = files->make<TH1F>("muonHits", "True muons of kept slices;hits in kept slices;muons",
                                50, 0., 200.);
  fFoundMuonHits = files->make<TH1F>(
      "foundMuonHits", "True muons of kept slices found by a track;hits in kept slices;muons", 50,
      0., 200.);
}

std::vector<rb::Cluster const*>
ToyTrackValidation::KeptSlices(art::Event const& event,
                               art::ValidHandle<std::vector<rb::Cluster>> const& slices) {
  std::vector<art::Handle<rb::FilterList<rb::Cluster>>> lists;
  event.getManyByType(lists);
  std::set<art::Ptr<rb::Cluster>> rejected;
  for (auto const& list : lists)
    for (auto const& listed : list->fFiltered)
      rejected.insert(listed);
  std::vector<rb::Cluster const*> kept;
  for (std::size_t i = 0; i < slices->size(); ++i)
    if (rejected.count(art::Ptr<rb::Cluster>(slices, i)) == 0)
      kept.push_back(&(*slices)[i]);
  return kept;
}

void ToyTrackValidation::FillSlopes(rb::Track const& track, sim::Particle const& muon) {
  TVector3 const dir = track.Dir();
  double const pz = muon.Pz();
  if (dir.Z() == 0 || pz == 0)
    return;
  std::vector<std::pair<double, double>> slopes; // (true, track)
  if (track.View() != geo::kY)
    slopes.emplace_back(muon.Px() / pz, dir.X() / dir.Z());
  if (track.View() != geo::kX)
    slopes.emplace_back(muon.Py() / pz, dir.Y() / dir.Z());
  for (auto const& [trueSlope, trackSlope] : slopes) {
    fTrackSlopeVsTrue->Fill(trueSlope, trackSlope);
    fSlopeDifference->Fill(trackSlope - trueSlope);
  }
}

void ToyTrackValidation::analyze(art::Event const& event) {
  ++fEvents;
  auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fSliceLabel);
  std::vector<rb::Cluster const*> const kept = KeptSlices(event, slices);
  std::size_t const nSlices = slices->size();
  fSlicesKept += static_cast<long>(kept.size());
  fSlicesRejected += static_cast<long>(nSlices - kept.size());

  art::Handle<std::vector<rb::Track>> tracks;
  if (!event.getByLabel(fTrackLabel, tracks) && kept.empty())
    return;
  for (auto const& track : *tracks) { // a failed handle throws its exception here
    ++fTracksByView[track.View()];
    fHitsPerTrack->Fill(track.NCell());
  }

  art::ServiceHandle<cheat::BackTracker> backTracker;
  if (!backTracker->HaveTruthInfo())
    return;

  // Hits of each true muon in the kept slices.
  std::map<int, int> hitsOfMuon;
  for (rb::Cluster const* slice : kept)
    for (unsigned int i = 0; i < slice->NCell(); ++i)
      for (auto const& ide : backTracker->HitToTrackIDE(slice->Cell(i))) {
        sim::Particle const* particle = backTracker->TrackIDToParticle(ide.trackID);
        if (particle != nullptr && std::abs(particle->PdgCode()) == 13)
          ++hitsOfMuon[ide.trackID];
      }
  std::set<int> found;
  for (auto const& track : *tracks) {
    auto const ides = backTracker->HitsToTrackIDE(track.AllCells());
    if (ides.empty())
      continue;
    found.insert(ides.front().trackID);
    sim::Particle const* particle = backTracker->TrackIDToParticle(ides.front().trackID);
    if (particle != nullptr && std::abs(particle->PdgCode()) == 13)
      FillSlopes(track, *particle);
  }
  for (auto const& [trackID, count] : hitsOfMuon) {
    if (count < fMinHits)
      continue;
    ++fTrueMuons;
    fMuonHits->Fill(count);
    if (found.count(trackID) != 0) {
      ++fFoundMuons;
      fFoundMuonHits->Fill(count);
    }
  }
}

void ToyTrackValidation::endJob() {
  double const fraction =
      fTrueMuons > 0 ? static_cast<double>(fFoundMuons) / static_cast<double>(fTrueMuons) : 0.0;
  mf::LogInfo("ToyTrackValidation")
      << "slices " << fSlicesKept + fSlicesRejected << ": kept " << fSlicesKept << ", rejected "
      << fSlicesRejected << " by the preselection's filter lists";
  mf::LogInfo("ToyTrackValidation")
      << "events " << fEvents << "; tracks X " << fTracksByView[geo::kX] << ", Y "
      << fTracksByView[geo::kY] << ", 3D " << fTracksByView[geo::kXorY]
      << "; true muons in kept slices " << fTrueMuons << ", found " << fFoundMuons << " (fraction "
      << fraction << ")";
}

} // namespace evgen

DEFINE_ART_MODULE(evgen::ToyTrackValidation)

// The Michel-electron analyzer: reconstructed Michel-electron clusters of the tracks of each
// slice, matched with the true decay electrons of stopping muons, one tree entry per cluster.
#include "MichelEFilter/MichelEAna.h"

#include "BackTracker/BackTracker.h"
#include "Geometry/View.h"
#include "MichelE/MichelECluster.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "Simulation/Particle.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art_root_io/TFileService.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "fhiclcpp/ParameterSet.h"

#include "TTree.h"

#include <cstdlib>
#include <set>
#include <vector>

namespace me {

namespace {
/// Whether `particle` is the electron or positron of a muon's decay or capture at rest.
bool IsMichelElectron(sim::Particle const& particle, cheat::BackTracker const& backTracker) {
  // When the back-tracker has no particle for the mother's ID, mother is null; the null test comes
  // before mother->PdgCode(), so the short-circuit keeps the null pointer from being dereferenced.
  sim::Particle const* mother = backTracker.TrackIDToParticle(particle.Mother());
  // Codes are compared by absolute value, so an electron (11) or positron (-11) with a muon (13)
  // or antimuon (-13) mother passes; a pion mother (211) fails.
  if (std::abs(particle.PdgCode()) != 11 || mother == nullptr || std::abs(mother->PdgCode()) != 13)
    return false;
  // These are the only two accepted process names; any other process, such as muIoni, rejects the
  // particle even when its mother is a muon.
  return particle.Process() == "Decay" || particle.Process() == "muMinusCaptureAtRest";
}
} // namespace

// The geometry handle member is acquired before this body runs, so a job without that service
// fails while the module is being built, although the handle is never read.
MichelEAna::MichelEAna(fhicl::ParameterSet const& pset) : art::EDAnalyzer(pset) {
  reconfigure(pset);
}

MichelEAna::~MichelEAna() = default;

// Each get throws when its key is absent, since none has a default, so all four keys are required.
void MichelEAna::reconfigure(fhicl::ParameterSet const& pset) {
  fTrackLabel = pset.get<std::string>("TrackLabel");
  fMCTruthLabel = pset.get<std::string>("MCTruthLabel");
  fSliceLabel = pset.get<std::string>("SliceLabel");
  fMichelELabel = pset.get<std::string>("MichelELabel");
}

// Event, run and subrun are left alone because analyze sets them once per event, before any entry
// is filled.
void MichelEAna::SetDefaults() {
  fTrueE = -5.0;
  fTrueVisE = -5.0;
  fTrueVisNCell = -5;
  fRecoE = -5.0;
  fRecoVisE = -5.0;
  fRecoNCell = -5;
  fRecoDeltaT = -5.0;
  fRecoDeltaDist = -5.0;
  fIsCaptured = false;
  fHitCollEff = 0;
  fHitCollPur = 0;
}

void MichelEAna::beginJob() {
  art::ServiceHandle<art::TFileService> tfs;
  // The branches hold the addresses of the member fields, so each Fill copies whatever values
  // those fields hold at that moment; the leaf types follow the pointer types (double D, int I,
  // bool O, float F).
  fMichelTree = tfs->make<TTree>("fMichelTree", "fMichelTree");
  fMichelTree->Branch("trueE", &fTrueE, 32000, 99);
  fMichelTree->Branch("trueVisE", &fTrueVisE, 32000, 99);
  fMichelTree->Branch("trueVisNCell", &fTrueVisNCell, 32000, 99);
  fMichelTree->Branch("recoE", &fRecoE, 32000, 99);
  fMichelTree->Branch("reocVisE", &fRecoVisE, 32000, 99);
  fMichelTree->Branch("recoNCell", &fRecoNCell, 32000, 99);
  fMichelTree->Branch("recoDeltaT", &fRecoDeltaT, 32000, 99);
  fMichelTree->Branch("recoDeltaDist", &fRecoDeltaDist, 32000, 99);
  fMichelTree->Branch("iscap", &fIsCaptured, 32000, 99);
  fMichelTree->Branch("eff", &fHitCollEff, 32000, 99);
  fMichelTree->Branch("pur", &fHitCollPur, 32000, 99);
  fMichelTree->Branch("event", &fEvt, 32000, 99);
  fMichelTree->Branch("run", &fRun, 32000, 99);
  fMichelTree->Branch("Subrun", &fSubrun, 32000, 99);
}

void MichelEAna::analyze(art::Event const& evt) {
  art::ServiceHandle<cheat::BackTracker> backTracker;
  // Stored as floats, these are exact only up to 16777216 (2^24).
  fEvt = static_cast<float>(evt.event());
  fRun = static_cast<float>(evt.run());
  fSubrun = static_cast<float>(evt.subRun());

  art::Handle<std::vector<rb::Cluster>> slices;
  evt.getByLabel(fSliceLabel, slices);
  // A missing slice collection raises the framework's ProductNotFound here.
  std::size_t const nSlices = slices->size();
  // Each Ptr carries its index i, so slicePtrs[s] lines up with entry s of the slice-to-track
  // query below.
  art::PtrVector<rb::Cluster> slicePtrs;
  for (std::size_t i = 0; i < nSlices; ++i)
    slicePtrs.push_back(art::Ptr<rb::Cluster>(slices, i));

  // The hits of every slice, noise slices included: the denominator of the efficiency.
  art::PtrVector<rb::CellHit> allHits;
  for (art::Ptr<rb::Cluster> const& slice : slicePtrs)
    for (unsigned int h = 0; h < slice->NCell(); ++h)
      allHits.push_back(slice->Cell(h));

  // The query is indexed in parallel with the slice collection; when it is invalid, the event
  // gives no entries instead of failing.
  art::FindManyP<rb::Track> const tracksOfSlice(slices, evt, fTrackLabel);
  if (!tracksOfSlice.isValid())
    return;

  for (std::size_t s = 0; s < nSlices; ++s) {
    if (slicePtrs[s]->IsNoise())
      continue;
    std::vector<art::Ptr<rb::Track>> const& tracks = tracksOfSlice.at(s);
    if (tracks.empty())
      continue;
    // Built once for each slice's tracks, so michelsOfTrack.at(t) belongs to tracks[t].
    art::FindManyP<MichelECluster> const michelsOfTrack(tracks, evt, fMichelELabel);

    for (std::size_t t = 0; t < tracks.size(); ++t) {
      std::vector<art::Ptr<MichelECluster>> const& michels = michelsOfTrack.at(t);
      for (art::Ptr<MichelECluster> const& michel : michels) {
        // Each cluster starts from the defaults: an unmatched one carries no earlier truth.
        SetDefaults();
        fRecoNCell = static_cast<int>(michel->NCell());
        fRecoVisE = michel->TotalGeV();
        fRecoDeltaT = michel->DeltaT();
        fRecoDeltaDist = michel->DistanceToTrackEnd();

        // Without truth the entry keeps its defaults for the true values, efficiency and purity,
        // but it still gets the reconstructed values.
        if (backTracker->HaveTruthInfo()) {
          art::PtrVector<rb::CellHit> const michelHits = michel->AllCells();
          // Each matching particle overwrites the true values, so the last one in the
          // back-tracker's order wins.
          for (sim::Particle const* particle : backTracker->HitsToParticle(michelHits)) {
            if (particle == nullptr || !IsMichelElectron(*particle, *backTracker))
              continue;
            // The electron's ID together with its daughters' IDs counts their energy as one:
            // electron 2 with photon 4 gives {2, 4}.
            std::set<int> ids{particle->TrackId()};
            for (int d = 0; d < particle->NumberDaughters(); ++d)
              ids.insert(particle->Daughter(d));

            // The result is the set's energy in the cluster's hits divided by its energy in
            // allHits, and the out-pointers fill fTrueVisE and fTrueVisNCell: 0.016 / 0.023 GeV
            // gives about 0.696.
            fHitCollEff = static_cast<float>(backTracker->HitCollectionEfficiency(
                std::set<int>(ids), michelHits, allHits, geo::kXorY, nullptr, true, nullptr,
                &fTrueVisE, nullptr, &fTrueVisNCell));
            // The result is the set's share of the cluster's hit energy: 0.016 / 0.018 GeV gives
            // about 0.889.
            fHitCollPur = static_cast<float>(
                backTracker->HitCollectionPurity(ids, michelHits, nullptr, nullptr, true));
            // A particle recorded without trajectory points has no first energy to read.
            if (particle->NumberTrajectoryPoints() > 0)
              fTrueE = particle->E(0);
            // Once set, the flag is never cleared within the loop, so a capture electron marks the
            // entry even if a decay electron is written after it.
            if (particle->Process() == "muMinusCaptureAtRest")
              fIsCaptured = true;
          }
        }
        // Exactly one entry is filled per cluster, whether or not a match was found.
        fMichelTree->Fill();
      }
    }
  }
}

} // namespace me

DEFINE_ART_MODULE(me::MichelEAna)

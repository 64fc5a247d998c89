#pragma once

#include "Geometry/Geometry.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

#include <string>

class TTree;
namespace fhicl {
class ParameterSet;
}

namespace me {

/// Measures how well reconstructed Michel-electron clusters match the true decay electrons of
/// stopping muons.
///
/// For every Michel-electron cluster (me::MichelECluster, associated with a track under
/// MichelELabel) of every track (associated with a slice under TrackLabel) of every non-noise
/// slice (std::vector<rb::Cluster> under SliceLabel), one entry of the tree "fMichelTree" holds
/// the cluster's size, energy, time difference and distance to the track's end and, when the
/// event carries simulation truth, what the back-tracker knows of the last decay or capture
/// electron of a muon among the cluster's particles: its energy, visible energy and cells, and
/// the cluster's efficiency and purity for it. All values are reset before each cluster, so a
/// cluster without a match of its own carries the defaults, not an earlier cluster's truth.
class MichelEAna : public art::EDAnalyzer {
public:
  /// Acquires the geometry service, then reads the four keys (reconfigure).
  explicit MichelEAna(fhicl::ParameterSet const& pset);
  ~MichelEAna() override;

  /// Fills one tree entry per Michel-electron cluster of a track of a non-noise slice. Events
  /// without the slice-to-track association are skipped; a missing slice collection raises
  /// ProductNotFound, a missing track-to-Michel association (once a track needs it) LogicError.
  void analyze(art::Event const& evt) override;
  /// Makes the tree "fMichelTree" and its 14 branches through the file service.
  void beginJob() override;
  /// Reads MCTruthLabel (unused), TrackLabel, SliceLabel and MichelELabel; all required.
  void reconfigure(fhicl::ParameterSet const& pset) override;

  /// Resets the per-entry values: energies, times and distances to -5, cell counts to -5, the
  /// capture flag to false, efficiency and purity to 0; event, run and subrun stay.
  void SetDefaults();

private:
  TTree* fMichelTree = nullptr; ///< the output tree; owned by the file service
  std::string fMCTruthLabel;    ///< MCTruthLabel; used nowhere
  std::string fTrackLabel;      ///< input tag of the slice-to-track association
  std::string fSliceLabel;      ///< input tag of the slices
  std::string fMichelELabel;    ///< input tag of the track-to-Michel-cluster association

  double fTrueE = -5.0;      ///< "trueE": energy of the matched electron at its first point (GeV)
  double fTrueVisE = -5.0;   ///< "trueVisE": its and its daughters' visible energy (GeV)
  int fTrueVisNCell = -5;    ///< "trueVisNCell": its and its daughters' cells
  double fRecoE = -5.0;      ///< "recoE": not computed, always -5
  double fRecoVisE = -5.0;   ///< "reocVisE": the cluster's TotalGeV()
  int fRecoNCell = -5;       ///< "recoNCell": the cluster's hits
  double fRecoDeltaT = -5.0; ///< "recoDeltaT": the cluster's DeltaT()
  double fRecoDeltaDist = -5.0; ///< "recoDeltaDist": the cluster's DistanceToTrackEnd()
  bool fIsCaptured = false;     ///< "iscap": a matched electron came from muon capture at rest
  float fHitCollEff = 0;        ///< "eff": hit-collection efficiency for the matched electron
  float fHitCollPur = 0;        ///< "pur": hit-collection purity for the matched electron
  float fEvt = 0;               ///< "event"
  float fRun = 0;               ///< "run"
  float fSubrun = 0;            ///< "Subrun"

  art::ServiceHandle<geo::Geometry> fgeom; ///< acquired at construction; not read
};

} // namespace me

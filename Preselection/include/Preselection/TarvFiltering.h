#pragma once

#include "CosRej/CosRejFxs.h"
#include "art/Framework/Core/EDFilter.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <string>

namespace dorv {

/// Beam-event preselection filter (module type TarvFiltering).
///
/// Judges every slice not already vetoed by an rb::FilterList<rb::Cluster>: noise slices are
/// rejected; the others pass through six switchable cuts (timing, cleanup, slice XY
/// containment, uncontained hits, track XY containment, track angle) and then either the weak
/// selection by containment class along z or the exiting test. It puts one
/// rb::FilterList<rb::Cluster> of the rejected slices and passes the event when at least one
/// slice was kept.
///
/// Module keys: SlicerLabel, TrackType (input tags of the slices and of the track producer's
/// slice association) and three detector tables "nd", "fd", "kirp"; at every begin-run the
/// geometry's detector identity picks one table, from which the 22 cut settings are read.
class TarvFiltering : public art::EDFilter {
public:
  /// Reads the labels and the three detector tables (all required); declares the filter list.
  explicit TarvFiltering(fhicl::ParameterSet const& pset);

  /// Takes the cut settings from the table of the run's detector; throws cet::exception
  /// (category "TarvFiltering") for a detector without a table. Warns when the table selects
  /// neither by containment class nor by the exiting test, so that every slice is rejected.
  bool beginRun(art::Run& run) override;

  /// Judges the event's slices, puts the list of rejected ones and returns whether any was kept.
  /// A missing slice-to-track association is warned about once per job; a hit in a plane or
  /// cell the geometry lacks throws cet::exception naming slice, plane and cell.
  bool filter(art::Event& evt) override;

private:
  std::string fSlicerLabel;
  std::string fTrackType;
  bool fDoCleanup = false;
  bool fDoTrackAngleCut = false;
  bool fDoXYContainment = false;
  bool fDoTrackContain = false;
  bool fUseStrongCut = false;
  bool fDoInTimeCut = false;
  bool fDoUnContainedHitCut = false;
  std::uint32_t fNCellLow = 0;
  std::uint32_t fMaxUncontainedHits = 0;
  double fMinTCut = 0.;
  double fMaxTCut = 0.;
  bool fUseWeakSel = false;
  bool fSelectContained = false;
  bool fSelectThroughGoing = false;
  bool fSelectEntering = false;
  bool fSelectExiting = false;
  float fMinXFid = 0.f;
  float fMinYFid = 0.f;
  float fMinZ = 0.f;
  float fMaxXFid = 0.f;
  float fMaxYFid = 0.f;
  float fMaxZFid = 0.f;
  float fZCut = 0.f;
  fhicl::ParameterSet fPSetKIRP;
  fhicl::ParameterSet fPSetND;
  fhicl::ParameterSet fPSetFD;
  cosrej::CosRejFxs fCosRejFxs;
  bool fWarnedNoTrackAssociation = false; ///< the missing association was warned about
};

} // namespace dorv

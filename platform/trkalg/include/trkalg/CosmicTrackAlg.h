#pragma once

#include "trkalg/TrackAlg.h"

namespace trk {

/// One straight 3-D track per slice, as a cosmic muon leaves it: each view's hit centres are
/// fitted with a line against z (geo::LinFitMinDperp, equal weights), and the track runs
/// between the lowest and the highest hit z along the two view lines, pointing downwards (as
/// a cosmic ray travels; along +z when level). It holds every hit of the slice and the
/// slice's identifier. Its trajectory is the start and the stop.
///
/// Keys: `MinHitsPerView` (int, default 2, at least 1): a slice with fewer hits in either
/// view gives no track. A view whose fitted segment lies at one z (end-on) cannot be followed
/// along z: its segment runs from the track's start to its stop (lower coordinate first,
/// before the downward turn), which for the X view is a guess.
class CosmicTrackAlg : public TrackAlg {
public:
  /// Reads the keys above; throws cet::exception (category "CosmicTrackAlg") for a bad value.
  explicit CosmicTrackAlg(const fhicl::ParameterSet& pset);

  /// The slice's track, or none (null slice, too few hits in a view).
  std::vector<rb::Track> MakeTrack(const rb::Cluster* slice) override;

private:
  unsigned int fMinHitsPerView;
};

} // namespace trk

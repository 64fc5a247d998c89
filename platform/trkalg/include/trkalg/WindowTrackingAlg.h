#pragma once

#include "trkalg/TrackAlg.h"

namespace trk {

/// One 3-D track per slice, followed with a sliding window of planes: the window covers
/// `WindowPlanes` consecutive planes and moves by `WindowStep` planes from the slice's first
/// plane until it reaches the last; in every window holding at least `MinHitsPerView` hits of
/// each view, each view's hit centres are fitted with a line against z
/// (geo::LinFitMinDperp, equal weights) and the two lines give a trajectory point at the mean
/// z of the window's hits. The track holds every hit of the slice and the slice's identifier;
/// its trajectory is these points, ordered downwards (as a cosmic ray travels; along +z when
/// level), and its direction points from the first to the second.
///
/// Keys: `WindowPlanes` (int, default 8, at least 2), `WindowStep` (int, default 4, at least
/// 1), `MinHitsPerView` (int, default 1, at least 1). Fewer than two trajectory points give no
/// track.
class WindowTrackingAlg : public TrackAlg {
public:
  /// Reads the keys above; throws cet::exception (category "WindowTrackingAlg") for a bad
  /// value.
  explicit WindowTrackingAlg(const fhicl::ParameterSet& pset);

  /// The slice's track, or none (null slice, fewer than two windows with hits of both views).
  std::vector<rb::Track> MakeTrack(const rb::Cluster* slice) override;

private:
  unsigned int fWindowPlanes;
  unsigned int fWindowStep;
  unsigned int fMinHitsPerView;
};

} // namespace trk

#pragma once

#include "Geometry/View.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "TVector3.h"

#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace trk {

/// Base of the experiment's track-making algorithms: a slice goes in, the tracks found in it
/// come out. Also holds the small line-fit helpers the straight-line algorithms share.
class TrackAlg {
public:
  /// An algorithm configured from `pset` (the base reads no keys).
  explicit TrackAlg(const fhicl::ParameterSet& pset);
  virtual ~TrackAlg();
  TrackAlg(const TrackAlg&) = delete;
  TrackAlg& operator=(const TrackAlg&) = delete;

  /// The tracks found in `slice`, in the algorithm's order; none for a null slice.
  virtual std::vector<rb::Track> MakeTrack(const rb::Cluster* slice) = 0;

protected:
  /// A straight line of one view in the (z, v) plane, v the view's measured coordinate,
  /// given by the two end points of the fitted segment: the projections of the outermost
  /// hits, ordered by increasing z (by increasing v when the segment lies at one z).
  struct ViewLine {
    double z1 = 0;
    double v1 = 0;
    double z2 = 0;
    double v2 = 0;
    /// Whether the segment lies at one z (the view sees the track end-on).
    bool EndOn() const;
    /// The measured coordinate at `z`; the segment's middle for an end-on segment.
    double At(double z) const;
  };

  /// The cell centres (z, v) of the hits of `view` in `slice` whose planes lie in
  /// [firstPlane, lastPlane], from the geometry service.
  static void ViewPoints(const rb::Cluster& slice, geo::View_t view, unsigned int firstPlane,
                         unsigned int lastPlane, std::vector<double>& z, std::vector<double>& v);
  /// The equal-weight perpendicular-distance line fit (geo::LinFitMinDperp) of the points
  /// (z, v); at least one point.
  static ViewLine FitView(const std::vector<double>& z, const std::vector<double>& v);
  /// The 3-D point at `z` of the lines of the X and Y views.
  static TVector3 PointAt(const ViewLine& xLine, const ViewLine& yLine, double z);
};

} // namespace trk

/*
 * Makes at most one straight track per slice. Each view's hit centres are fitted with a single
 * line. The two lines are evaluated at the smallest and largest hit z of either view, and the end
 * higher in y becomes the start.
 */
#include "trkalg/CosmicTrackAlg.h"

#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <utility>

namespace trk {

CosmicTrackAlg::CosmicTrackAlg(const fhicl::ParameterSet& pset) : TrackAlg(pset) {
  // Default 2. A value below 1 is refused before the cast, which would turn a negative count into
  // a huge unsigned one.
  const int minHits = pset.get<int>("MinHitsPerView", 2);
  if (minHits < 1)
    throw cet::exception("CosmicTrackAlg")
        << "MinHitsPerView must be at least 1, got " << minHits << "\n";
  fMinHitsPerView = static_cast<unsigned int>(minHits);
}

std::vector<rb::Track> CosmicTrackAlg::MakeTrack(const rb::Cluster* slice) {
  if (slice == nullptr)
    return {};
  std::vector<double> xz;
  std::vector<double> xv;
  std::vector<double> yz;
  std::vector<double> yv;
  ViewPoints(*slice, geo::kX, 0, rb::kNoPlane, xz, xv);
  ViewPoints(*slice, geo::kY, 0, rb::kNoPlane, yz, yv);
  // FitView needs at least one point per view, which the minimum of 1 guarantees.
  if (xz.size() < fMinHitsPerView || yz.size() < fMinHitsPerView)
    return {};

  const ViewLine xLine = FitView(xz, xv);
  const ViewLine yLine = FitView(yz, yv);
  const auto [xLow, xHigh] = std::minmax_element(xz.begin(), xz.end());
  const auto [yLow, yHigh] = std::minmax_element(yz.begin(), yz.end());
  // The span is taken over both views, so a view whose hits stop early is extrapolated along its
  // line to the common ends.
  const double zStart = std::min(*xLow, *yLow);
  const double zStop = std::max(*xHigh, *yHigh);
  // An end-on view spans its segment from the start to the stop.
  const auto ends = [zStart, zStop](const ViewLine& line) {
    return line.EndOn() ? std::pair{line.v1, line.v2} : std::pair{line.At(zStart), line.At(zStop)};
  };
  const auto [xStart, xStop] = ends(xLine);
  const auto [yStart, yStop] = ends(yLine);
  TVector3 start(xStart, yStart, zStart);
  TVector3 stop(xStop, yStop, zStop);
  // Ordered downwards: the start is the end with the larger y. At equal heights the lower-z end
  // stays first.
  if (stop.Y() > start.Y())
    std::swap(start, stop);

  rb::Track track(*slice, start, stop - start, slice->ID());
  track.AppendTrajectoryPoint(stop);
  return {track};
}

} // namespace trk

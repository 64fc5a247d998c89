/*
 * Builds a slice's track from a sliding window of planes. In each window, the X and Y hits are
 * fitted separately and combined into one 3-D point at the window's mean hit z. Windows short of
 * hits in either view are skipped. The collected points, put in downward order, become the
 * trajectory.
 */
#include "trkalg/WindowTrackingAlg.h"

#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace trk {

namespace {
unsigned int AtLeast(const fhicl::ParameterSet& pset, const std::string& key, int fallback,
                     int minimum) {
  // Values below the minimum are refused before the cast to unsigned, which would otherwise make
  // them huge.
  const int value = pset.get<int>(key, fallback);
  if (value < minimum)
    throw cet::exception("WindowTrackingAlg")
        << key << " must be at least " << minimum << ", got " << value << "\n";
  return static_cast<unsigned int>(value);
}
} // namespace

WindowTrackingAlg::WindowTrackingAlg(const fhicl::ParameterSet& pset)
    : TrackAlg(pset), fWindowPlanes(AtLeast(pset, "WindowPlanes", 8, 2)),
      fWindowStep(AtLeast(pset, "WindowStep", 4, 1)),
      fMinHitsPerView(AtLeast(pset, "MinHitsPerView", 1, 1)) {}

std::vector<rb::Track> WindowTrackingAlg::MakeTrack(const rb::Cluster* slice) {
  // Empty slices give no track before MinPlane and MaxPlane are read.
  if (slice == nullptr || slice->NCell() == 0)
    return {};
  const unsigned int firstPlane = slice->MinPlane();
  const unsigned int lastPlane = slice->MaxPlane();

  std::vector<TVector3> points;
  for (unsigned int low = firstPlane;; low += fWindowStep) {
    // Example: first plane 10, 8 planes per window and step 4 give windows 10–17, 14–21, 18–25,
    // and so on. The loop stops after the first window reaching lastPlane, so that window may run
    // past it.
    const unsigned int high = low + fWindowPlanes - 1;
    std::vector<double> xz;
    std::vector<double> xv;
    std::vector<double> yz;
    std::vector<double> yv;
    ViewPoints(*slice, geo::kX, low, high, xz, xv);
    ViewPoints(*slice, geo::kY, low, high, yz, yv);
    if (xz.size() >= fMinHitsPerView && yz.size() >= fMinHitsPerView) {
      const double zSum =
          std::accumulate(xz.begin(), xz.end(), 0.) + std::accumulate(yz.begin(), yz.end(), 0.);
      // The mean z is taken over the hits of both views, so the point sits where the hits lie
      // rather than at the window's middle plane.
      const double zMean = zSum / static_cast<double>(xz.size() + yz.size());
      points.push_back(PointAt(FitView(xz, xv), FitView(yz, yv), zMean));
    }
    if (high >= lastPlane)
      break;
  }
  if (points.size() < 2)
    return {};
  // The list is reversed as a whole when the last point is higher in y, so the higher end comes
  // first. Equal heights keep window order.
  if (points.back().Y() > points.front().Y())
    std::reverse(points.begin(), points.end());

  // The initial direction is the step from the first point to the second.
  rb::Track track(*slice, points[0], points[1] - points[0], slice->ID());
  for (std::size_t i = 1; i < points.size(); ++i)
    track.AppendTrajectoryPoint(points[i]);
  return {track};
}

} // namespace trk

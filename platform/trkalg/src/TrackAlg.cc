/*
 * Supplies the shared line-fit steps of the straight-line algorithms: gather a view's cell centres
 * from the geometry service, fit them with LinFitMinDperp, and evaluate the fitted segments at a
 * chosen z.
 */
#include "trkalg/TrackAlg.h"

#include "Geometry/Geometry.h"
#include "Geometry/LinFitMinDperp.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

#include <cmath>

namespace trk {

TrackAlg::TrackAlg(const fhicl::ParameterSet& /*pset*/) {}

TrackAlg::~TrackAlg() = default;

bool TrackAlg::ViewLine::EndOn() const {
  // Ends closer than 1e-6 cm in z count as end-on, which also keeps At from dividing by a
  // near-zero span.
  return std::abs(z2 - z1) < 1e-6;
}

double TrackAlg::ViewLine::At(double z) const {
  // An end-on segment gives no coordinate as a function of z: its middle.
  if (EndOn())
    return 0.5 * (v1 + v2);
  // The line runs through both ends and extrapolates beyond them. Example: z1 = 0, v1 = 2, z2 =
  // 10, v2 = 7 gives At(20) = 2 + 0.5 × 20 = 12.
  return v1 + (v2 - v1) / (z2 - z1) * (z - z1);
}

void TrackAlg::ViewPoints(const rb::Cluster& slice, geo::View_t view, unsigned int firstPlane,
                          unsigned int lastPlane, std::vector<double>& z, std::vector<double>& v) {
  const art::ServiceHandle<geo::Geometry> geometry;
  // Only kX reads x; any other view reads y.
  const int coordinate = view == geo::kX ? 0 : 1;
  for (unsigned int i = 0; i < slice.NCell(view); ++i) {
    const art::Ptr<rb::CellHit> hit = slice.Cell(view, i);
    if (hit->Plane() < firstPlane || hit->Plane() > lastPlane)
      continue;
    const geo::CellGeo* cell = geometry->Plane(hit->Plane())->Cell(hit->Cell());
    if (cell == nullptr)
      continue; // a hit outside the detector has no position
    double xyz[3];
    cell->GetCenter(xyz, 0.);
    z.push_back(xyz[2]);
    v.push_back(xyz[coordinate]);
  }
}

TrackAlg::ViewLine TrackAlg::FitView(const std::vector<double>& z, const std::vector<double>& v) {
  // Each point weighs 1/n, so the weights sum to one; callers supply at least one point.
  const std::vector<double> weights(z.size(), 1. / static_cast<double>(z.size()));
  double z1 = 0;
  double v1 = 0;
  double z2 = 0;
  double v2 = 0;
  geo::LinFitMinDperp(z, v, weights, &z1, &v1, &z2, &v2);
  return ViewLine{z1, v1, z2, v2};
}

TVector3 TrackAlg::PointAt(const ViewLine& xLine, const ViewLine& yLine, double z) {
  return TVector3(xLine.At(z), yLine.At(z), z);
}

} // namespace trk

/*
 * Answers cell-geometry questions for track fitting: which cells of a view a straight segment
 * crosses and by how much, how likely a cell is to miss a hit, and where in a cell a line best
 * passes. Per-plane slabs and a flat list of cell rectangles are built once per loaded detector
 * and shared through a weakly held cache. VisitCrossedCells narrows first the slabs by z and then
 * the cells by v, and measures each candidate with the CellCrossing routines. The two
 * CountMissedCellsOnLine overloads count or record what it visits.
 */
#include "trkalg/KalmanGeoHelper.h"
#include "trkalg/detail/CellCrossing.h"

#include "Calibrator/LightModel.h"
#include "ChannelInfo/BadChanList.h"
#include "Geometry/Geometry.h"
#include "Geometry/GeometryBase.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

namespace trk {

namespace {
/// A crossing shorter than this (cm) does not count: the segment only grazes the cell.
constexpr double kMinPath = 0.01;
/// Far above the rounding of positions (cm), far below any path that counts.
constexpr double kRoundingMargin = 1e-6;
} // namespace

// Takes the bad-channel list and the geometry from the framework services. The other constructor
// takes them directly, and there the list may be null.
KalmanGeoHelper::KalmanGeoHelper(bool badChannels)
    : fBadChannelList(&*art::ServiceHandle<chaninfo::BadChanList>()), fBadChannels(badChannels),
      fTables(TablesOf(*art::ServiceHandle<geo::Geometry>())) {}

KalmanGeoHelper::KalmanGeoHelper(const geo::GeometryBase& geometry,
                                 const chaninfo::BadChanList* badChannelList, bool badChannels)
    : fBadChannelList(badChannelList), fBadChannels(badChannels), fTables(TablesOf(geometry)) {}

std::shared_ptr<const KalmanGeoHelper::CrossingTables>
KalmanGeoHelper::TablesOf(const geo::GeometryBase& geometry) {
  // Kept by the geometry's load serial, which changes with every detector loaded, and held
  // weakly: the tables go with the last helper of their detector.
  static std::mutex guard;
  static std::map<std::uint64_t, std::weak_ptr<const CrossingTables>> made;
  // Concurrent construction of helpers therefore builds each detector's tables once.
  const std::lock_guard<std::mutex> lock(guard);
  // For a new serial, operator[] inserts an empty entry whose lock() gives null, which triggers
  // the build below.
  std::weak_ptr<const CrossingTables>& entry = made[geometry.LoadSerial()];
  std::shared_ptr<const CrossingTables> tables = entry.lock();
  if (!tables) {
    tables = BuildTables(geometry);
    entry = tables;
    // Runs only after a build. It drops entries of detectors whose last helper is gone; the new
    // entry survives because `tables` still holds it.
    std::erase_if(made, [](const auto& kept) { return kept.second.expired(); });
  }
  return tables;
}

// For each X or Y plane in plane order, records a slab (z extent, first-cell v, pitch, and index
// of its first rectangle in the view's flat list), then appends every cell's (z, v) rectangle.
std::shared_ptr<const KalmanGeoHelper::CrossingTables>
KalmanGeoHelper::BuildTables(const geo::GeometryBase& geometry) {
  auto tables = std::make_shared<CrossingTables>();
  for (unsigned int p = 0; p < geometry.NPlanes(); ++p) {
    const geo::PlaneGeo* plane = geometry.Plane(p);
    const geo::View_t view = plane->View();
    // Planes of other views and empty planes get no slab, so slab indices need not match plane
    // numbers; slab.plane keeps the number.
    if ((view != geo::kX && view != geo::kY) || plane->Ncells() == 0)
      continue;
    const geo::CellGeo* first = plane->Cell(0);
    double xyz[3];
    first->GetCenter(xyz);
    PlaneSlab slab{};
    slab.plane = p;
    slab.zLow = xyz[2] - first->HalfD();
    slab.zHigh = xyz[2] + first->HalfD();
    slab.firstCellV = xyz[view];
    slab.halfWidth = first->HalfW();
    slab.nCells = static_cast<int>(plane->Ncells());
    // A one-cell plane takes its full cell width as pitch. Otherwise the pitch is the centre
    // spacing of cells 0 and 1, which is negative when v falls with cell number.
    slab.pitch = 2. * first->HalfW();
    if (plane->Ncells() > 1) {
      double next[3];
      plane->Cell(1)->GetCenter(next);
      slab.pitch = next[view] - xyz[view];
    }
    slab.firstRect = tables->cellRects[view].size();
    // sharedZ stays true only if every cell has exactly the first cell's z centre and half depth.
    // That enables the clip-once path in VisitCrossedCells.
    slab.sharedZ = true;
    for (int c = 0; c < static_cast<int>(plane->Ncells()); ++c) {
      const geo::CellGeo* cell = plane->Cell(c);
      double center[3];
      cell->GetCenter(center);
      const detail::CellRect rect{center[2], center[view], cell->HalfD(), cell->HalfW()};
      // Cell 0 is compared with itself, since its rectangle is not in the table yet.
      const detail::CellRect& firstRect = c == 0 ? rect : tables->cellRects[view][slab.firstRect];
      slab.sharedZ =
          slab.sharedZ && rect.centerZ == firstRect.centerZ && rect.halfZ == firstRect.halfZ;
      tables->cellRects[view].push_back(rect);
    }
    // Only the first slab of a view sets the half length, which CalcMissFrac then uses for the
    // whole view.
    if (tables->slabs[view].empty())
      tables->cellHalfLength[view] = first->HalfL();
    tables->slabs[view].push_back(slab);
  }
  return tables;
}

bool KalmanGeoHelper::IsBadOrLowEfficiency(unsigned int plane, unsigned int cell) const {
  // With no list, every cell counts as usable.
  if (fBadChannelList == nullptr)
    return false;
  return fBadChannelList->IsBad(plane, cell) || fBadChannelList->IsLowEfficiency(plane, cell);
}

// Calls visit(plane, cell, path) for each cell of the view that the segment crosses by more than
// kMinPath. Cells come in slab order, and by increasing cell number within a slab. Other views and
// non-finite ends visit nothing.
template <class Visit>
void KalmanGeoHelper::VisitCrossedCells(geo::View_t view, double va, double za, double vb,
                                        double zb, Visit&& visit) const {
  if (view != geo::kX && view != geo::kY)
    return;
  if (!std::isfinite(va) || !std::isfinite(za) || !std::isfinite(vb) || !std::isfinite(zb))
    return;
  const double zMin = std::min(za, zb);
  const double zMax = std::max(za, zb);
  const std::vector<PlaneSlab>& slabs = fTables->slabs[view];
  // Planes are in z order: start at the first slab that reaches zMin.
  auto it = std::lower_bound(slabs.begin(), slabs.end(), zMin,
                             [](const PlaneSlab& s, double z) { return s.zHigh < z; });
  for (; it != slabs.end() && it->zLow <= zMax; ++it) {
    const PlaneSlab& slab = *it;
    // The range of v the segment covers within this slab.
    double vLow = std::min(va, vb);
    double vHigh = std::max(va, vb);
    // A sloped segment takes its v range at the slab's z bounds, clipped to the segment. Example:
    // (z, v) from (0, 0) to (10, 20) over a slab at z 4–6 gives v 8–12.
    if (zb != za) {
      const double slope = (vb - va) / (zb - za);
      const double z0 = std::max(zMin, slab.zLow);
      const double z1 = std::min(zMax, slab.zHigh);
      const double v0 = va + (z0 - za) * slope;
      const double v1 = va + (z1 - za) * slope;
      vLow = std::min(v0, v1);
      vHigh = std::max(v0, v1);
    }
    // A zero pitch is replaced by 1 so the cell range stays finite.
    const double pitch = std::abs(slab.pitch) > 0. ? slab.pitch : 1.;
    double c0 = (vLow - slab.firstCellV) / pitch;
    double c1 = (vHigh - slab.firstCellV) / pitch;
    if (c0 > c1)
      std::swap(c0, c1);
    if (std::isnan(c0) || std::isnan(c1)) {
      // A slope that overflowed: try every cell of the plane.
      c0 = -std::numeric_limits<double>::infinity();
      c1 = std::numeric_limits<double>::infinity();
    }
    // Clamped to the plane's cells before the conversion: a steep segment reaching far out
    // in v gives cell numbers beyond any int.
    const double lastCell = static_cast<double>(slab.nCells - 1);
    // One cell of margin on each side covers rounding at cell edges. Example: first-cell v 0,
    // pitch 4, v 9–13 gives cells 1 to 5. A range off the plane yields cellLow = nCells or
    // cellHigh = -1, leaving the loop empty.
    const int cellLow = static_cast<int>(std::clamp(std::floor(c0) - 1., 0., lastCell + 1.));
    const int cellHigh = static_cast<int>(std::clamp(std::ceil(c1) + 1., -1., lastCell));
    const detail::CellRect* rects = fTables->cellRects[view].data() + slab.firstRect;
    if (!slab.sharedZ) {
      for (int c = cellLow; c <= cellHigh; ++c) {
        // When the cells' z extents differ, each cell is clipped and measured on its own.
        const double path = detail::PathInRect(rects[c], za, va, zb, vb);
        if (path > kMinPath)
          visit(slab.plane, static_cast<unsigned int>(c), path);
      }
      continue;
    }
    // The cells share their z extent: clip the segment to it once. A cell whose v range
    // lies clear of the clipped segment's (beyond rounding) is not crossed.
    double tLow = 0.;
    double tHigh = 1.;
    const detail::CellRect& first = rects[0];
    if (!detail::ClipAxis(za, zb - za, first.centerZ - first.halfZ, first.centerZ + first.halfZ,
                          tLow, tHigh))
      continue;
    // The v values at the clipped ends, widened by kRoundingMargin, bound the segment inside the
    // slab. Cells outside that band skip the exact measurement.
    const double vAtLow = va + tLow * (vb - va);
    const double vAtHigh = va + tHigh * (vb - va);
    const double segmentVLow = std::min(vAtLow, vAtHigh) - kRoundingMargin;
    const double segmentVHigh = std::max(vAtLow, vAtHigh) + kRoundingMargin;
    for (int c = cellLow; c <= cellHigh; ++c) {
      const detail::CellRect& rect = rects[c];
      if (rect.centerV + rect.halfV < segmentVLow || rect.centerV - rect.halfV > segmentVHigh)
        continue;
      const double path = detail::PathInRectClippedZ(rect, za, va, zb, vb, tLow, tHigh);
      if (path > kMinPath)
        visit(slab.plane, static_cast<unsigned int>(c), path);
    }
  }
}

int KalmanGeoHelper::CountMissedCellsOnLine(geo::View_t view, double va, double za, double vb,
                                            double zb, int /*limit*/) const {
  int count = 0;
  VisitCrossedCells(view, va, za, vb, zb, [&](unsigned int plane, unsigned int cell, double) {
    if (fBadChannels && IsBadOrLowEfficiency(plane, cell))
      return;
    ++count;
  });
  return count;
}

// Records every crossed cell with its path length, appending to the caller's vectors without
// clearing them, and never consults the bad-channel list. The count covers this call's cells only.
int KalmanGeoHelper::CountMissedCellsOnLine(geo::View_t view, double va, double za, double vb,
                                            double zb, std::vector<geo::OfflineChan>& missedCells,
                                            std::vector<double>& distance) const {
  int count = 0;
  VisitCrossedCells(view, va, za, vb, zb, [&](unsigned int plane, unsigned int cell, double path) {
    missedCells.emplace_back(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell));
    distance.push_back(path);
    ++count;
  });
  return count;
}

double KalmanGeoHelper::CalcMissFrac(double pathInCell, double posAlongCell,
                                     geo::View_t view) const {
  // A path that is zero, negative or NaN gives a miss probability of 1.
  if (!(pathInCell > 0.))
    return 1.;
  // Cells of a view have the same length in every detector description; take the first
  // plane's.
  const double halfLength = fTables->cellHalfLength[view == geo::kY ? geo::kY : geo::kX];
  return calib::LightModel{}.MissProbability(pathInCell, posAlongCell, halfLength);
}

void KalmanGeoHelper::BestTrackPoint(double cz, double cv, double halfZ, double halfV,
                                     std::vector<double>& out, double tz, double tv, double dz,
                                     double dv) const {
  const auto point =
      detail::BestPointInRect(detail::CellRect{cz, cv, halfZ, halfV}, tz, tv, dz, dv);
  // out holds z then v, resized to two elements.
  out.resize(2);
  out[0] = point[0];
  out[1] = point[1];
}

} // namespace trk

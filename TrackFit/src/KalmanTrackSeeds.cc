/*
 * Builds the seed segments that start the Kalman search in one view. Each seed appends one entry
 * to each of five parallel outputs: an initial covariance, whether it steps along z, a hit mask,
 * trajectory points and unit directions. SegmentFinder first tries whole-line fits through
 * SingleSegment from up to three start planes. The planes those fits succeed from decide which
 * hits may still seed two-hit pairs: neighbouring cells of one plane, one cell in two planes, or
 * diagonal pairs whose joining line is checked for missed cells. The search reads view state held
 * in members (fPlaneHits, fNChans, fCellW, fCellL, fGapAllowed, fView) and stops once fWhoaNelly
 * seeds exist.
 */
#include "TrackFit/KalmanTrack.h"

#include "Geometry/LinFitMinDperp.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace trk {

namespace {
/// Shift (cm) that moves the corners of a diagonal pair just off the cell faces.
constexpr double kFaceShift = 0.001;

/// The two cells of a pair as one key (planes and cells are below 2^16).
std::uint64_t PairKey(const auto& upper, const auto& lower) {
  // Each field keeps its low 16 bits, so the upper plane fills bits 48–63 and the lower cell bits
  // 0–15; a pair and its reverse give different keys.
  auto bits = [](int value) { return static_cast<std::uint64_t>(value) & 0xFFFFu; };
  return bits(upper.plane) << 48 | bits(upper.cell) << 32 | bits(lower.plane) << 16 |
         bits(lower.cell);
}
} // namespace

int KalmanTrack::SegmentFinder(std::vector<Covariance>& iP, std::vector<bool>& zProp,
                               std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
                               std::vector<HitTable>& trkDirs) {
  if (fNChans < 2) {
    // No single-line try can hold three hits, and no pair can be formed.
    fTrySingle = false;
    return 0;
  }
  const int n = fNChans;
  const std::vector<HitInfo>& hits = fPlaneHits;
  const double W = fCellW;
  const double L = fCellL;
  const int G = fGapAllowed;

  HitTable points(n, {0., 0.});
  HitTable directions(n, {0., 0.});
  std::vector<bool> upperOfSamePlane(n, false);
  std::vector<bool> upperOfSameCell(n, false);
  int count = 0;
  // Only hits on planes below this bound may be the upper hit of a pair; by default that leaves
  // out hits on the last hit's plane, and the single-line tries may change it.
  int planeBound = hits[n - 1].plane;

  if (fTrySingle) {
    const int firstPlane = hits[0].plane;
    // Example: hits from plane 10 to 50 give extent 40, middle 30 and upper 40; the third try runs
    // only if the first two did not both succeed.
    const int extent = hits[n - 1].plane - firstPlane;
    const int middle = firstPlane + extent / 2;
    const int upper = middle + extent / 4;
    // Start plane 0 rather than firstPlane: SingleSegment keeps hits whose plane is at least the
    // start plane, so this try fits every hit of the view.
    const bool fromZero = SingleSegment(iP, zProp, trkHits, trkTrajs, trkDirs, 0);
    const bool fromMiddle = SingleSegment(iP, zProp, trkHits, trkTrajs, trkDirs, middle);
    bool fromUpper = false;
    if (!(fromZero && fromMiddle))
      fromUpper = SingleSegment(iP, zProp, trkHits, trkTrajs, trkDirs, upper);
    count = int(fromZero) + int(fromMiddle) + int(fromUpper);
    // A line through all hits, or any two successful tries, sets the bound to 0 so no hit with a
    // non-negative plane can start a pair; otherwise pairs are sought only below the plane the
    // successful try started from.
    if (fromZero || count >= 2)
      planeBound = 0;
    else if (fromMiddle)
      planeBound = middle;
    else if (fromUpper)
      planeBound = upper;
    else
      fTrySingle = false;
  }

  for (int i = n - 1; i >= 1; --i) {
    if (!(hits[i].plane < planeBound))
      continue;
    for (int j = i - 1; j >= 0; --j) {
      // Single-line seeds count towards the fWhoaNelly cap; reaching it returns at once.
      if (count >= fWhoaNelly)
        return count;
      const HitInfo& hi = hits[i];
      const HitInfo& hj = hits[j];
      // Planes 20 and 14 give (20 − 14 − 2) / 2 = 2, planes two apart give 0, and the same plane
      // gives −1 since division truncates towards zero.
      const int planeGap = (hi.plane - hj.plane - 2) / 2;
      if (planeGap > G) {
        // In plane order every hit further down is at least as far away.
        if (fPlaneHitsSorted)
          break;
        continue;
      }

      // The upperOf flags let each upper hit seed at most one same-plane pair and one same-cell
      // pair; diagonal pairs have no such limit.
      if (hi.plane == hj.plane && !upperOfSamePlane[i]) {
        // Neighbouring cells only: two hits of one channel give no direction.
        if (std::abs(hi.cell - hj.cell) != 1)
          continue;
        // This branch indexes its mask, points and directions through fPlaneToCell, while the
        // other two use the plane-order indices i and j.
        const int ci = fPlaneToCell[i];
        const int cj = fPlaneToCell[j];
        HitMask mask = SpareMask(static_cast<std::size_t>(n));
        mask[ci] = true;
        mask[cj] = true;
        points[ci] = {hi.v, hi.z};
        points[cj] = {hj.v, hj.z};
        directions[ci] = {1., 0.};
        directions[cj] = {1., 0.};
        const double delta = std::abs(hi.v - hj.v);
        // Covariance is {c, c / lever arm, 2c / lever arm²}; here c = L²/3 with L the half depth
        // (HalfD in the module), the lever arm is the v distance, and zProp false marks a seed
        // stepped along v.
        const double c = L * L / 3.;
        iP.push_back({c, c / delta, 2. * c / (delta * delta)});
        zProp.push_back(false);
        trkHits.push_back(std::move(mask));
        trkTrajs.push_back(SpareTable(points));
        trkDirs.push_back(SpareTable(directions));
        upperOfSamePlane[i] = true;
        ++count;
      } else if (hi.cell == hj.cell && !upperOfSameCell[i]) {
        // Gap between the facing faces: upper z 20, lower z 10 and L 3 give (20 − 3) − (10 + 3) =
        // 4.
        const double deltaZ = (hi.z - L) - (hj.z + L);
        if (hi.z == hj.z || deltaZ == 0.)
          continue;
        HitMask mask = SpareMask(static_cast<std::size_t>(n));
        mask[i] = true;
        mask[j] = true;
        points[i] = {hi.v, hi.z};
        points[j] = {hj.v, hj.z};
        directions[i] = {0., 1.};
        directions[j] = {0., 1.};
        const double c = W * W / 3.;
        iP.push_back({c, c / deltaZ, 2. * c / (deltaZ * deltaZ)});
        zProp.push_back(true);
        trkHits.push_back(std::move(mask));
        trkTrajs.push_back(SpareTable(points));
        trkDirs.push_back(SpareTable(directions));
        upperOfSameCell[i] = true;
        ++count;
      } else if (hi.plane != hj.plane && hi.cell != hj.cell) {
        // The two end points are inner corners of the pair, moved towards each other in v by W
        // plus kFaceShift, so deltaV shrinks by 2W.
        const double deltaZ = hi.z - hj.z - 2. * L;
        if (hi.z == hj.z || deltaZ == 0.)
          continue;
        double aV = hj.v;
        const double aZ = hj.z + L - kFaceShift;
        double bV = hi.v;
        const double bZ = hi.z - L - kFaceShift;
        double deltaV = hi.v - hj.v;
        const double m0 = 1. / (deltaZ + 4. * L);
        double m = 0.;
        // Example: W 2, L 3, hi at v 10, z 20 and hj at v 0, z 0 with hi.cell > hj.cell give
        // deltaZ 14, deltaV 6, m = |6 − 8|/26 ≈ 0.077, slope ≈ 0.43 and c = (0.077·3 + 2)²/3 ≈
        // 1.66.
        if (hi.cell > hj.cell) {
          aV += W + kFaceShift;
          bV -= W + kFaceShift;
          deltaV -= 2. * W;
          m = std::abs(deltaV - 4. * W) * m0;
        } else {
          aV -= W + kFaceShift;
          bV += W + kFaceShift;
          deltaV += 2. * W;
          m = std::abs(deltaV + 4. * W) * m0;
        }
        int missed = 0;
        // Missed cells are only counted when the plane numbers differ by more than 2; the count is
        // cached under PairKey when fPairMisses exists.
        if (hi.plane > hj.plane + 2) {
          // The count depends only on the two cells: a search asks again every cycle.
          const auto cellPair = PairKey(hi, hj);
          const auto known =
              fPairMisses != nullptr ? fPairMisses->find(cellPair) : PairMisses::iterator{};
          if (fPairMisses != nullptr && known != fPairMisses->end())
            missed = known->second;
          else {
            missed = fKGeo->CountMissedCellsOnLine(fView, aV, aZ, bV, bZ, G);
            if (fPairMisses != nullptr)
              fPairMisses->emplace(cellPair, missed);
          }
        }
        if (missed > G)
          continue;
        // Direction from the corner-adjusted deltaV, made unit length as (slope, 1)/√(1 + slope²).
        const double slope = deltaV / deltaZ;
        const double norm = std::sqrt(1. + slope * slope);
        HitMask mask = SpareMask(static_cast<std::size_t>(n));
        mask[i] = true;
        mask[j] = true;
        points[i] = {hi.v, hi.z};
        points[j] = {hj.v, hj.z};
        directions[i] = {slope / norm, 1. / norm};
        directions[j] = directions[i];
        const double c = (m * L + W) * (m * L + W) / 3.;
        iP.push_back({c, c / deltaZ, 2. * c / (deltaZ * deltaZ)});
        zProp.push_back(true);
        trkHits.push_back(std::move(mask));
        trkTrajs.push_back(SpareTable(points));
        trkDirs.push_back(SpareTable(directions));
        ++count;
      }
    }
  }
  return count;
}

// Fits one line through every hit with plane at least firsthitplane and, if the fit passes,
// appends it as one seed; returns whether it did.
bool KalmanTrack::SingleSegment(std::vector<Covariance>& iP, std::vector<bool>& zProp,
                                std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
                                std::vector<HitTable>& trkDirs, int firsthitplane) {
  const int n = fNChans;
  HitMask mask = SpareMask(static_cast<std::size_t>(n));
  std::vector<double> zs;
  std::vector<double> vs;
  std::vector<double> weights;
  double peSum = 0.;
  double vMin = 10000.;
  double vMax = -10000.;
  double zMin = 100000.;
  double zMax = 0.;
  for (int i = 0; i < n; ++i) {
    const HitInfo& hit = fPlaneHits[i];
    if (hit.plane < firsthitplane)
      continue;
    mask[i] = true;
    zs.push_back(hit.z);
    vs.push_back(hit.v);
    weights.push_back(hit.pe);
    peSum += hit.pe;
    vMin = std::min(vMin, hit.v);
    vMax = std::max(vMax, hit.v);
    zMin = std::min(zMin, hit.z);
    zMax = std::max(zMax, hit.z);
  }
  const std::size_t selected = zs.size();
  // Fewer than three hits leave no degree of freedom for the χ² test.
  if (selected < 3)
    return false;
  for (double& w : weights)
    w = peSum > 0. ? w / peSum : 1. / static_cast<double>(selected);

  double za = 0.;
  double va = 0.;
  double zb = 0.;
  double vb = 0.;
  const double chi2 = geo::LinFitMinDperp(zs, vs, weights, &za, &va, &zb, &vb);
  // Reduced χ² over selected − 2 degrees of freedom must be at most 3; the negated test also
  // rejects a NaN χ².
  if (!(chi2 / static_cast<double>(selected - 2) <= 3.))
    return false;

  // Hits over more than one plane are followed along z; hits all in one plane are followed along
  // v.
  const bool zMode = !IsSinglePlane(mask);
  const double deltaV = vb - va;
  const double deltaZ = zb - za;
  // A line along the mode's measured axis cannot be followed in that mode.
  if (zMode ? deltaZ == 0. : deltaV == 0.)
    return false;
  const double vExtent = vMax - vMin;
  if (!zMode && vExtent == 0.)
    return false;

  if (!zMode)
    PlaneToCellSortHits(mask);
  const std::vector<HitInfo>& hits = HitOrder(zMode);
  const double norm = std::hypot(deltaV, deltaZ);
  HitTable points(n, {0., 0.});
  HitTable directions(n, {0., 0.});
  for (int h = 0; h < n; ++h) {
    if (!mask[h])
      continue;
    // Each kept hit's point is its projection onto the fitted line at the hit's own z, or own v in
    // cell mode.
    if (zMode)
      points[h] = {va + (hits[h].z - za) * deltaV / deltaZ, hits[h].z};
    else
      points[h] = {hits[h].v, za + (hits[h].v - va) * deltaZ / deltaV};
    directions[h] = {deltaV / norm, deltaZ / norm};
  }

  Covariance covariance{};
  if (zMode) {
    // Variance of a uniform spread over vExtent: vExtent²/12.
    const double c = vExtent * vExtent / 12.;
    const double zExtent = zMax - zMin;
    covariance = {c, c / zExtent, 2. * c / (zExtent * zExtent)};
  } else {
    // Cell mode: position z, slope dz/dv; the z resolution is the cell depth.
    const double c = fCellL * fCellL / 3.;
    covariance = {c, c / vExtent, 2. * c / (vExtent * vExtent)};
  }
  iP.push_back(covariance);
  zProp.push_back(zMode);
  trkHits.push_back(std::move(mask));
  trkTrajs.push_back(std::move(points));
  trkDirs.push_back(std::move(directions));
  return true;
}

} // namespace trk

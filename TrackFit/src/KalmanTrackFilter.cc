#include "TrackFit/KalmanTrack.h"

#include "Geometry/GeometryBase.h"
#include "trkalg/detail/CellCrossing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace trk {

namespace {
constexpr double kZeroSlopeDenominator = 0.0001;
constexpr int kOpenWindow = 999999;
constexpr int kNoPlane = 999000;
constexpr double kGapStepMargin = 2.; // cm beyond the cell's half size
constexpr double kMissLimitFactor = 1.5;
constexpr double kSlopeTermWeight = 0.5;

/// The whole-number part of |x|, safe for any value: huge and non-finite values compare as
/// larger than every distance that matters.
double WholeDistance(double x) {
  // Below 2^52 the integer conversion truncates exactly (and inline, unlike std::trunc);
  // from there on every double is a whole number already.
  constexpr double kAllWhole = 4503599627370496.;
  const double a = std::abs(x);
  if (!std::isfinite(a))
    return 1e300;
  return a < kAllWhole ? static_cast<double>(static_cast<std::int64_t>(a)) : a;
}

constexpr int kNotCandidate = 0;
constexpr int kDistanceBound = 1;
constexpr int kDistanceKnown = 2;

/// A lower bound of the whole-cm distance between the line p + s (along - a) and the point
/// of the hit's cell the filter measures against: the cell centre's offset less the most
/// any point of the cell can differ from it, less a margin far above rounding.
double DistanceLowerBound(const auto& hit, bool zProp, double p, double s, double a, double W,
                          double L) {
  const double along = zProp ? hit.z : hit.v;
  const double measured = zProp ? hit.v : hit.z;
  const double acrossHalf = zProp ? W : L;
  const double alongHalf = zProp ? L : W;
  const double offset = std::abs(measured - (p + s * (along - a)));
  const double slack = acrossHalf + std::abs(s) * alongHalf;
  const double margin = 1e-9 * (1. + std::abs(measured) + std::abs(p) +
                                std::abs(s) * (std::abs(along - a) + alongHalf));
  const double bound = offset - slack - margin;
  if (!std::isfinite(bound) || bound <= 0.)
    return 0.;
  return WholeDistance(bound);
}

/// Unit direction {dv, dz} of slope s: in z mode s = dv/dz, in cell mode s = dz/dv.
std::array<double, 2> DirectionFromSlope(bool zProp, double s) {
  const double norm = std::sqrt(1. + s * s);
  return zProp ? std::array<double, 2>{s / norm, 1. / norm}
               : std::array<double, 2>{1. / norm, s / norm};
}
} // namespace

void KalmanTrack::MakeNextPlaneTable() {
  const geo::Geometry& geometry = *fgeom;
  if (fNextPlaneLoad == geometry.LoadSerial())
    return;
  const unsigned int planes = geometry.NPlanes();
  for (const int d : {-1, 1}) {
    std::vector<unsigned int>& table = fNextPlane[d > 0 ? 1 : 0];
    table.resize(planes);
    for (unsigned int p = 0; p < planes; ++p)
      table[p] = geometry.NextPlaneInView(p, d);
  }
  fNextPlaneLoad = geometry.LoadSerial();
}

double KalmanTrack::FilterTracker(int zDir, bool zProp, HitMask& trkHits, HitTable& trkTrajs,
                                  HitTable& trkDirs, Covariance& errorCov, int& outnhits,
                                  int firsthit) {
  return zProp ? FilterWalk<true>(zDir, trkHits, trkTrajs, trkDirs, errorCov, outnhits, firsthit)
               : FilterWalk<false>(zDir, trkHits, trkTrajs, trkDirs, errorCov, outnhits, firsthit);
}

template <bool kZProp>
double KalmanTrack::FilterWalk(int zDir, HitMask& trkHits, HitTable& trkTrajs, HitTable& trkDirs,
                               Covariance& errorCov, int& outnhits, int firsthit) {
  const std::vector<HitInfo>& hits = HitOrder(kZProp);
  const int n = fNChans;
  const std::size_t searched = std::min(trkHits.size(), static_cast<std::size_t>(std::max(n, 0)));
  if (searched == 0 || std::memchr(trkHits.data(), 1, searched) == nullptr)
    return 0.;
  ++fCounts.walks;
  const int G = fGapAllowed;
  const double W = fCellW;
  const double L = fCellL;
  const double Qs = fSysVariance;
  const double R = kZProp ? W * W / 3. : L * L / 3.;
  const int viewIndex = fView == geo::kY ? 1 : 0;
  auto layerKey = [&](int index) { return kZProp ? hits[index].plane : hits[index].cell; };
  MakeNextPlaneTable();
  // The next plane of the view toward `direction` (+-1), or kNoPlane.
  auto nextPlane = [&](int plane, int direction) {
    const std::vector<unsigned int>& table = fNextPlane[direction > 0 ? 1 : 0];
    if (plane < 0 || static_cast<std::size_t>(plane) >= table.size())
      return kNoPlane;
    return static_cast<int>(table[static_cast<std::size_t>(plane)]);
  };
  auto isBad = [&](int plane, int cell) {
    if (plane < 0 || cell < 0)
      return false;
    return fbadc->IsBad(plane, cell) || fbadc->IsLowEfficiency(plane, cell);
  };

  // The first hit and the start of the walk, both met scanning from the walk's starting end.
  int first = firsthit;
  if (first < 0) {
    const auto* mask = trkHits.data();
    const void* found = zDir > 0 ? std::memchr(mask, 1, searched) : memrchr(mask, 1, searched);
    first = static_cast<int>(static_cast<const std::uint8_t*>(found) - mask);
  }
  const int startKey = layerKey(first);
  int current = first;
  if (kZProp ? fPlaneHitsSorted : fCellHitsSorted) {
    // Hits of one layer are neighbours: the layer's end on the walk's starting side.
    while (current - zDir >= 0 && current - zDir < n && layerKey(current - zDir) == startKey)
      current -= zDir;
  } else if (zDir > 0) {
    for (int i = 0; i < n; ++i)
      if (layerKey(i) == startKey) {
        current = i;
        break;
      }
  } else {
    for (int i = n - 1; i >= 0; --i)
      if (layerKey(i) == startKey) {
        current = i;
        break;
      }
  }
  int next = current;

  // Starting state from the first hit's point and direction.
  std::array<double, 2> direction = trkDirs[first];
  double p = 0.;
  double a = 0.;
  double s = 0.;
  if (kZProp) {
    if (direction[1] == 0.)
      direction[1] = kZeroSlopeDenominator;
    p = trkTrajs[first][0];
    a = trkTrajs[first][1];
    s = direction[0] / direction[1];
  } else {
    if (direction[0] == 0.)
      direction[0] = kZeroSlopeDenominator;
    p = trkTrajs[first][1];
    a = trkTrajs[first][0];
    s = direction[1] / direction[0];
  }

  int trackHits = 0;
  if (firsthit < 0) {
    trkHits.assign(trkHits.size(), false);
    outnhits = 0;
  } else {
    outnhits = CountHits(trkHits);
    trackHits = outnhits;
  }

  double chi2 = 0.;
  int misses = 0;
  bool done = false;
  int currentPlane = hits[first].plane;
  int currentCell = hits[first].cell;
  int expectedPlane = currentPlane;
  int expectedCell = currentCell;
  const int missLimit = static_cast<int>(kMissLimitFactor * G);

  auto outOfRange = [n](int index) { return index < 0 || index > n - 1; };

  // Straight step from the track's last state toward the hit at `target`, counting the cells
  // crossed without a hit on the way.
  auto gapStep = [&](int target) {
    const HitInfo& hit = hits[target];
    double startV = 0.;
    double startZ = 0.;
    double targetV = 0.;
    double targetZ = 0.;
    if (kZProp) {
      const double offset = zDir * (L + kGapStepMargin);
      startV = p + s * offset;
      startZ = a + offset;
      targetZ = hit.z - offset;
      targetV = (targetZ - startZ) * s + startV;
      const double bound = fView == geo::kX ? fgeom->DetHalfWidth() : fgeom->DetHalfHeight();
      if (WholeDistance(targetV) > bound)
        done = true;
    } else {
      const double offset = zDir * (W + kGapStepMargin);
      startV = a + offset;
      startZ = p + s * offset;
      targetV = hit.v - offset;
      targetZ = (targetV - startV) * s + startZ;
      if (targetZ < 0. || targetZ > fgeom->DetLength())
        done = true;
    }
    misses += fKGeo->CountMissedCellsOnLine(fView, startV, startZ, targetV, targetZ, G);
    if (misses > missLimit)
      done = true;
    else {
      expectedPlane = hit.plane;
      expectedCell = hit.cell;
    }
  };

  std::vector<int>& examined = fScratch.examined;
  std::vector<LayerCandidate>& candidates = fScratch.candidates;
  while (!done && ((zDir == 1 && current < n - 1) || (zDir == -1 && current > 0))) {
    const bool startsLayer =
        kZProp ? hits[next].plane == expectedPlane : hits[next].cell == expectedCell;
    if (!startsLayer) {
      gapStep(next);
      continue;
    }

    // The layer: the run of hits with the same plane (cell) from the next index on, in walk
    // order; its k-th hit is at index layerStart + k * zDir.
    ++fCounts.filterSteps;
    const int layerStart = next;
    const int key = layerKey(next);
    int end = next;
    while (!outOfRange(end) && layerKey(end) == key)
      end += zDir;
    const std::size_t layerSize = static_cast<std::size_t>(std::abs(end - layerStart));
    auto layerIndex = [layerStart, zDir](std::size_t k) {
      return layerStart + zDir * static_cast<int>(k);
    };
    current = end - zDir;
    for (int index = layerStart; index != end; index += zDir) {
      if (trkHits[index]) {
        trkHits[index] = false;
        --outnhits;
      }
    }

    Covariance layerCov = errorCov;
    double lp = p;
    double ls = s;
    double la = a;
    std::array<double, 2> layerDirection = direction;
    double layerPE = 0.;
    int accepted = 0;

    // Window of admissible cells (z mode) or planes (cell mode).
    int low = 0;
    int high = kOpenWindow;
    const bool zGrows = (s <= 0. && zDir == -1) || (s >= 0. && zDir == 1);
    if (!kZProp && trackHits > 0) {
      const int P = currentPlane;
      const bool jump = std::abs(hits[layerStart].cell - currentCell) > 1;
      if (zGrows) {
        low = jump ? P - 2 : P;
        high = jump ? P + 6 : kOpenWindow;
      } else {
        low = jump ? P - 6 : 0;
        high = jump ? P + 2 : P;
      }
    }

    examined.assign(layerSize, 0);
    // The next hit to examine is the unexamined hit inside the window whose best point lies
    // nearest the layer state (whole cm; the earlier on a tie). Its exact distance needs the
    // best point in its cell; a cheap lower bound from the cell centre spares computing it
    // for hits that cannot be nearest. Distances change only when a hit is accepted.
    auto exactDistance = [&](std::size_t k) __attribute__((always_inline)) {
      const HitInfo& hit = hits[layerIndex(k)];
      const double layerZ = kZProp ? la : lp;
      const double layerV = kZProp ? lp : la;
      const std::array<double, 2> best =
          detail::BestPointInRect(detail::CellRect{hit.z, hit.v, L, W}, layerZ, layerV,
                                  layerDirection[1], layerDirection[0]);
      const double residual =
          kZProp ? best[1] - (lp + ls * (best[0] - la)) : best[0] - (lp + ls * (best[1] - la));
      candidates[k] = {WholeDistance(residual), kDistanceKnown};
    };
    bool distancesValid = false;
    while (true) {
      int chosen = -1;
      double bestDistance = 0.;
      if (layerSize == 1) {
        if (!examined[0])
          chosen = 0;
      } else if (!distancesValid) {
        candidates.assign(layerSize, {0., kNotCandidate});
        for (std::size_t k = 0; k < layerSize; ++k) {
          if (examined[k])
            continue;
          const HitInfo& hit = hits[layerIndex(k)];
          const int windowKey = kZProp ? hit.cell : hit.plane;
          if (windowKey < low || windowKey > high)
            continue;
          const double bound = DistanceLowerBound(hit, kZProp, lp, ls, la, W, L);
          // In index order a later hit wins only with a smaller distance.
          if (chosen >= 0 && bound >= bestDistance) {
            candidates[k] = {bound, kDistanceBound};
            continue;
          }
          exactDistance(k);
          if (chosen < 0 || candidates[k].distance < bestDistance) {
            bestDistance = candidates[k].distance;
            chosen = static_cast<int>(k);
          }
        }
        distancesValid = true;
      } else {
        // After a rejection: the known distances, then bounds that could still win.
        auto better = [&](double distance, std::size_t k) {
          return chosen < 0 || distance < bestDistance ||
                 (distance == bestDistance && static_cast<int>(k) < chosen);
        };
        for (std::size_t k = 0; k < layerSize; ++k) {
          if (examined[k] || candidates[k].state != kDistanceKnown)
            continue;
          if (better(candidates[k].distance, k)) {
            bestDistance = candidates[k].distance;
            chosen = static_cast<int>(k);
          }
        }
        for (std::size_t k = 0; k < layerSize; ++k) {
          if (examined[k] || candidates[k].state != kDistanceBound)
            continue;
          if (!better(candidates[k].distance, k))
            continue;
          exactDistance(k);
          if (better(candidates[k].distance, k)) {
            bestDistance = candidates[k].distance;
            chosen = static_cast<int>(k);
          }
        }
      }
      if (chosen < 0)
        break;
      examined[chosen] = 1;

      const int index = layerIndex(static_cast<std::size_t>(chosen));
      const HitInfo& hit = hits[index];
      const double along = kZProp ? hit.z : hit.v;
      const double measured = kZProp ? hit.v : hit.z;

      // Prediction to the hit (the position variance enters twice) and update.
      const double d = along - la;
      const double pp = lp + ls * d;
      const double C00 = 2. * layerCov[0] + 2. * d * layerCov[1] + d * d * layerCov[2] + Qs * d * d;
      const double C01 = layerCov[1] + d * layerCov[2] + Qs * d;
      const double C11 = layerCov[2] + Qs;
      const double D = R + C00;
      const double K0 = C00 / D;
      const double K1 = C01 / D;
      const double newP = pp + K0 * (measured - pp);
      const double newS = ls + K1 * (measured - pp);
      const Covariance newCov{R * C00 / D, R * C01 / D, (C00 * C11 - C01 * C01 + C11 * R) / D};

      const double r2 = (measured - newP) * (measured - newP);
      const double t = newS * newS;
      const double acrossVariance = kZProp ? W * W / 3. : L * L / 3.;
      const double alongVariance = kZProp ? L * L / 3. : W * W / 3.;
      const double deltaChi2 =
          r2 * (1. + t) * (1. + t) /
          ((1. + t) * (1. + t) * (acrossVariance + t * alongVariance + newCov[0]) +
           kSlopeTermWeight * t * r2 * newCov[2]);
      if (!(deltaChi2 <= fDeltaChiAllowed))
        continue;
      distancesValid = false;

      trkHits[index] = true;
      ++outnhits;
      ++trackHits;
      chi2 += deltaChi2;
      currentPlane = hit.plane;
      currentCell = hit.cell;
      if (accepted == 0) {
        lp = newP;
        ls = newS;
        la = along;
        layerCov = newCov;
        layerPE = hit.pe;
      } else {
        // PE-weighted mean of the layer's estimates; equal weights when there is no light.
        const double total = layerPE + hit.pe;
        auto mean = [&](double newValue, double layerValue) {
          if (total > 0.)
            return (newValue * hit.pe + layerValue * layerPE) / total;
          return (newValue + layerValue * accepted) / (accepted + 1);
        };
        lp = mean(newP, lp);
        ls = mean(newS, ls);
        la = mean(along, la);
        for (int e = 0; e < 3; ++e)
          layerCov[e] = mean(newCov[e], layerCov[e]);
        layerPE = total;
      }
      ++accepted;
      layerDirection = DirectionFromSlope(kZProp, ls);

      if (kZProp) {
        const int c = hit.cell;
        bool newLow = true;
        bool newHigh = true;
        if (accepted == 1) {
          low = c - G;
          high = c + G;
        } else if (c - low < high - c) {
          low = c - G;
          newHigh = false;
        } else {
          high = c + G;
          newLow = false;
        }
        if (fBadChannels) {
          if (newLow)
            while (low > 0 && isBad(currentPlane, low))
              --low;
          if (newHigh)
            while (high < NCells[viewIndex] && isBad(currentPlane, high))
              ++high;
        }
      } else {
        const int P = hit.plane;
        const int c = currentCell;
        const int step = zGrows ? 1 : -1;
        const int neighbour = nextPlane(P, step);
        int far = neighbour == kNoPlane ? P : neighbour;
        if (fBadChannels) {
          while (isBad(far, c)) {
            const int further = nextPlane(far, step);
            if (further == kNoPlane)
              break;
            far = further;
          }
        }
        low = zGrows ? P : far;
        high = zGrows ? far : P;
      }
    }

    if (accepted > 0) {
      errorCov = layerCov;
      for (int index = layerStart; index != end; index += zDir) {
        if (!trkHits[index])
          continue;
        trkTrajs[index] = kZProp ? std::array<double, 2>{lp, la} : std::array<double, 2>{la, lp};
        trkDirs[index] = layerDirection;
      }
      if (kZProp)
        expectedPlane = nextPlane(currentPlane, zDir);
      else {
        expectedCell = currentCell + zDir;
        if (expectedCell < 0 || expectedCell > NCells[viewIndex])
          done = true;
      }
      if (outOfRange(end))
        done = true;
      misses = 0;
      p = lp;
      s = ls;
      a = la;
      direction = layerDirection;
      next = end;
    } else if (outOfRange(end))
      done = true;
    else {
      gapStep(end);
      next = end;
    }
  }
  return chi2;
}

} // namespace trk

/*
 * Refits a candidate and checks it for gaps; tables hold {transverse, z} per hit. FilterOnly runs
 * a Kalman filter over the candidate's hits grouped into layers, forward then backward, and
 * smooths the two estimates per hit. It writes the smoothed points and unit directions into the
 * tables and returns the total chi2 and the worst outlier. CheckTrack walks the cells crossed
 * between consecutive fitted points, multiplies the miss probabilities of cells passed without a
 * hit, and splits the candidate where such a run grows too unlikely; MeanOtherViewPosition
 * supplies the other view's position that the miss probability needs.
 */
#include "TrackFit/KalmanTrack.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace trk {

namespace {
// Replaces a zero slope denominator: in z mode a direction {0.5, 0} starts with slope 0.5/0.0001 =
// 5000.
constexpr double kZeroSlopeDenominator = 0.0001;
// Weight of the slope-uncertainty term in each hit's chi2 denominator.
constexpr double kSlopeTermWeight = 0.5;
// CheckTrack's sentinel for no track cell met yet and no cell carried from an earlier segment.
constexpr int kNoChannel = 10000;
} // namespace

// newOutlierPos is written only when some hit's chi2 term exceeds fDeltaChiAllowed, so callers
// preset it. pEstimate gives the starting covariance {position, cross, slope} and receives the
// covariance left by the backward pass.
double KalmanTrack::FilterOnly(const HitMask& trkHits, HitTable& trkTrajs, HitTable& trkDirs,
                               Covariance& pEstimate, int zDir, bool zProp, int& newOutlierPos) {
  const std::vector<HitInfo>& hits = HitOrder(zProp);
  const int n = fNChans;
  std::vector<int>& flagged = fScratch.flagged;
  flagged.clear();
  for (int i = 0; i < n && i < static_cast<int>(trkHits.size()); ++i)
    if (trkHits[i])
      flagged.push_back(i);
  if (flagged.empty())
    return 0.;

  const double W = fCellW;
  const double L = fCellL;
  const double Qs = fSysVariance;
  // In z mode the filter measures v against z with variance W²/3; in cell mode it measures z
  // against v with variance L²/3.
  const double R = zProp ? W * W / 3. : L * L / 3.;
  auto layerKey = [&](int index) { return zProp ? hits[index].plane : hits[index].cell; };
  auto along = [&](int index) { return zProp ? hits[index].z : hits[index].v; };
  auto measured = [&](int index) { return zProp ? hits[index].v : hits[index].z; };

  // Single-plane candidate in cell mode (judged on the plane-order mask, since the first and
  // last hits in cell order may share a plane while others do not): the cell centres,
  // oriented along zDir.
  auto singlePlaneInCellMode = [&] {
    HitMask planeOrder = trkHits;
    CellToPlaneSortHits(planeOrder);
    return IsSinglePlane(planeOrder);
  };
  // Such a candidate has no extent to fit: each hit keeps its own centre, its direction points
  // along v with the sign of zDir, and chi2 is 0.
  if (!zProp && singlePlaneInCellMode()) {
    for (const int h : flagged) {
      trkTrajs[h] = {hits[h].v, hits[h].z};
      trkDirs[h] = {zDir > 0 ? 1. : -1., 0.};
    }
    return 0.;
  }

  const int f = flagged.front();
  std::array<double, 2> direction = trkDirs[f];
  double p = 0.;
  double a = 0.;
  double s = 0.;
  // The state starts at the first flagged hit's fitted point: p is the measured coordinate, a the
  // coordinate along which it propagates and s the slope of p against a.
  if (zProp) {
    if (direction[1] == 0.)
      direction[1] = kZeroSlopeDenominator;
    p = trkTrajs[f][0];
    a = trkTrajs[f][1];
    s = direction[0] / direction[1];
  } else {
    if (direction[0] == 0.)
      direction[0] = kZeroSlopeDenominator;
    p = trkTrajs[f][1];
    a = trkTrajs[f][0];
    s = direction[1] / direction[0];
  }

  // Layers: runs of consecutive flagged hits on one plane (z mode) or cell (cell mode).
  std::vector<std::pair<std::size_t, std::size_t>>& layers = fScratch.layers;
  layers.clear();
  for (std::size_t k = 0; k < flagged.size();) {
    std::size_t e = k + 1;
    while (e < flagged.size() && layerKey(flagged[e]) == layerKey(flagged[k]))
      ++e;
    layers.emplace_back(k, e);
    k = e;
  }

  Covariance cov = pEstimate;
  // Every entry is written by its layer's filter step.
  std::vector<PassEstimate>& forward = fScratch.forward;
  std::vector<PassEstimate>& backward = fScratch.backward;
  forward.resize(flagged.size());
  backward.resize(flagged.size());
  // Each layer starts from the state after the previous one: every hit in it is predicted over its
  // distance d from that state, updated with its own gain, and the results are averaged; the state
  // then sits at the last hit visited.
  auto filterLayer = [&](std::size_t begin, std::size_t end, bool reversed,
                         std::vector<PassEstimate>& estimates) {
    const double p0 = p;
    const double s0 = s;
    const double a0 = a;
    const Covariance start = cov;
    double totalPE = 0.;
    for (std::size_t k = begin; k < end; ++k)
      totalPE += hits[flagged[k]].pe;
    p = 0.;
    s = 0.;
    cov = {0., 0., 0.};
    for (std::size_t step = 0; step < end - begin; ++step) {
      const int h = flagged[reversed ? end - 1 - step : begin + step];
      const double d = along(h) - a0;
      const double pp = p0 + s0 * d;
      // Propagated covariance: position variance grows with d through the cross and slope terms
      // plus Qs·d², slope variance by Qs.
      const double C00 = start[0] + 2. * d * start[1] + d * d * start[2] + Qs * d * d;
      const double C01 = start[1] + d * start[2] + Qs * d;
      const double C11 = start[2] + Qs;
      const double D = R + C00;
      const double K0 = C00 / D;
      const double K1 = C01 / D;
      // PE-weighted sum over the layer; equal weights when there is no light.
      const double w = totalPE > 0. ? hits[h].pe / totalPE : 1. / static_cast<double>(end - begin);
      // With PE 30 and 10 the two hits weigh 0.75 and 0.25 in every sum below.
      const double residual = measured(h) - pp;
      p += w * (pp + K0 * residual);
      s += w * (s0 + K1 * residual);
      cov[0] += w * R * C00 / D;
      cov[1] += w * R * C01 / D;
      cov[2] += w * (C00 * C11 - C01 * C01 + C11 * R) / D;
      a = along(h);
    }
    // Every hit in a layer gets the layer's result, so hits sharing a plane or cell share one
    // estimate.
    for (std::size_t k = begin; k < end; ++k) {
      estimates[k].point = zProp ? std::array<double, 2>{p, a} : std::array<double, 2>{a, p};
      estimates[k].slope = s;
      estimates[k].positionVariance = cov[0];
      estimates[k].slopeVariance = cov[2];
    }
  };
  for (const auto& [begin, end] : layers)
    filterLayer(begin, end, false, forward);
  // The backward pass starts from the state and covariance the forward pass left at the last layer
  // and visits each layer's hits in reverse.
  for (auto it = layers.rbegin(); it != layers.rend(); ++it)
    filterLayer(it->first, it->second, true, backward);
  pEstimate = cov;

  // Smoothing: the first layer takes the backward estimate, the last the forward one, the
  // others a mean weighted by the inverse standard deviations.
  const int firstKey = layerKey(flagged.front());
  const int lastKey = layerKey(flagged.back());
  const int m = zProp ? 0 : 1; // index of the measured coordinate in a point {v, z}
  const double acrossVariance = zProp ? W * W / 3. : L * L / 3.;
  const double alongVariance = zProp ? L * L / 3. : W * W / 3.;
  double chi2 = 0.;
  double largest = 0.;
  for (std::size_t k = 0; k < flagged.size(); ++k) {
    const int h = flagged[k];
    const PassEstimate& F = forward[k];
    const PassEstimate& B = backward[k];
    std::array<double, 2> t{};
    std::array<double, 2> u{};
    double q0 = 0.;
    double q1 = 0.;
    // A candidate on a single layer takes this first branch.
    if (layerKey(h) == firstKey) {
      t = u = {0., 1.};
      q0 = B.positionVariance;
      q1 = B.slopeVariance;
    } else if (layerKey(h) == lastKey) {
      t = u = {1., 0.};
      q0 = F.positionVariance;
      q1 = F.slopeVariance;
    } else {
      // Forward variance 4 and backward 1 give f0 = 0.5, b0 = 1, weights {1/3, 2/3} and q0 =
      // 2/2.25, about 0.89.
      const double f0 = 1. / std::sqrt(F.positionVariance);
      const double b0 = 1. / std::sqrt(B.positionVariance);
      const double f1 = 1. / std::sqrt(F.slopeVariance);
      const double b1 = 1. / std::sqrt(B.slopeVariance);
      t = {f0 / (f0 + b0), b0 / (f0 + b0)};
      u = {f1 / (f1 + b1), b1 / (f1 + b1)};
      q0 = 2. / ((f0 + b0) * (f0 + b0));
      q1 = 2. / ((f1 + b1) * (f1 + b1));
    }
    const double smoothM = t[0] * F.point[m] + t[1] * B.point[m];
    // The along coordinate is the plain mean of both passes.
    const double smoothA = 0.5 * F.point[1 - m] + 0.5 * B.point[1 - m];
    const double k2 = u[0] * F.slope + u[1] * B.slope;
    // Unit direction: in z mode slope 0.75 gives {0.6, 0.8}.
    const double norm = std::sqrt(1. + k2 * k2);
    if (zProp) {
      trkTrajs[h] = {smoothM, smoothA};
      trkDirs[h] = {k2 / norm, 1. / norm};
    } else {
      trkTrajs[h] = {smoothA, smoothM};
      trkDirs[h] = {1. / norm, k2 / norm};
    }
    const double r2 = (measured(h) - smoothM) * (measured(h) - smoothM);
    const double t2 = k2 * k2;
    // With slope 0 this is r² over q0 plus the across variance: residual 1 against total variance
    // 4 adds 0.25; a steeper slope adds the along variance and the slope-uncertainty term.
    const double deltaChi2 = r2 * (1. + t2) * (1. + t2) /
                             ((1. + t2) * (1. + t2) * (q0 + acrossVariance + t2 * alongVariance) +
                              kSlopeTermWeight * t2 * r2 * q1);
    chi2 += deltaChi2;
    // Only the largest term over the limit is reported, so at most one hit is dropped per fit.
    if (deltaChi2 > fDeltaChiAllowed && deltaChi2 > largest) {
      largest = deltaChi2;
      newOutlierPos = h;
    }
  }
  return chi2;
}

// Other view's mean transverse position at z: Y averages for the X view, X averages for the Y
// view, 0 otherwise. Without range values it returns the slice mean; z below the first range or
// above the last used one takes the end value, and z in no range takes the first value.
double KalmanTrack::MeanOtherViewPosition(double z) const {
  const std::vector<double>* values = nullptr;
  const std::vector<std::vector<double>>* ranges = nullptr;
  double sliceMean = 0.;
  if (fView == geo::kX) {
    values = &avgYPos;
    ranges = &avgYPosZRange;
    sliceMean = avgY;
  } else if (fView == geo::kY) {
    values = &avgXPos;
    ranges = &avgXPosZRange;
    sliceMean = avgX;
  } else
    return 0.;
  if (values->empty() || ranges->size() < values->size())
    return sliceMean;
  if (z < ranges->front()[0])
    return values->front();
  if (z > ranges->at(values->size() - 1)[1])
    return values->back();
  for (std::size_t b = 0; b < values->size(); ++b)
    if (z >= (*ranges)[b][0] && z <= (*ranges)[b][1])
      return (*values)[b];
  return values->front();
}

// On a split the far hits move from trkHits to newTrkHits and each keeps at least one hit; a split
// that would empty either side is undone, leaving trkHits whole and newTrkHits clear.
void KalmanTrack::CheckTrack(HitMask& trkHits, const HitTable& trkTrajs, bool zProp,
                             HitMask& newTrkHits) {
  const int n = fNChans;
  newTrkHits.resize(n, false);
  const std::vector<HitInfo>& hits = HitOrder(zProp);
  std::vector<int> flagged;
  std::vector<std::pair<int, int>> trackChannels; // (plane, cell) of the track's hits, sorted
  for (int i = 0; i < n && i < static_cast<int>(trkHits.size()); ++i) {
    if (!trkHits[i])
      continue;
    flagged.push_back(i);
    trackChannels.emplace_back(hits[i].plane, hits[i].cell);
  }
  std::sort(trackChannels.begin(), trackChannels.end());
  auto onTrack = [&](int plane, int cell) {
    return std::binary_search(trackChannels.begin(), trackChannels.end(),
                              std::pair<int, int>{plane, cell});
  };

  int lastHitPlane = kNoChannel;
  int lastHitCell = kNoChannel;
  int carriedPlane = kNoChannel;
  int carriedCell = kNoChannel;
  bool carried = false;
  int carriedGap = 0;
  double carriedProb = 1.;
  // noFall turns false once any segment falls in v and stays so; it decides which side of the
  // split cell counts as far.
  bool noFall = true;

  std::vector<geo::OfflineChan> cells;
  std::vector<double> paths;
  for (std::size_t k = 0; k + 1 < flagged.size(); ++k) {
    const double va = trkTrajs[flagged[k]][0];
    const double za = trkTrajs[flagged[k]][1];
    const double vb = trkTrajs[flagged[k + 1]][0];
    const double zb = trkTrajs[flagged[k + 1]][1];
    // Hits sharing a fitted point give a zero-length segment with nothing between.
    if (va == vb && za == zb)
      continue;
    cells.clear();
    paths.clear();
    // Fills the cells crossed between the two points, with one path length per cell.
    fKGeo->CountMissedCellsOnLine(fView, va, za, vb, zb, cells, paths);
    if (cells.empty())
      continue;
    if (za != zb && (vb - va) / (zb - za) < 0.) {
      // Falling in v: walk each plane's cells from high to low.
      noFall = false;
      for (std::size_t begin = 0; begin < cells.size();) {
        std::size_t end = begin + 1;
        while (end < cells.size() && cells[end].Plane() == cells[begin].Plane())
          ++end;
        std::reverse(cells.begin() + begin, cells.begin() + end);
        std::reverse(paths.begin() + begin, paths.begin() + end);
        begin = end;
      }
    }

    // A run of misses goes on across segments unless a track cell ended it.
    int gap = carried ? carriedGap : 0;
    double prob = carried ? carriedProb : 1.;
    const double zMean = 0.5 * (za + zb);
    for (std::size_t q = 0; q < cells.size(); ++q) {
      const int plane = cells[q].Plane();
      const int cell = cells[q].Cell();
      if (onTrack(plane, cell)) {
        lastHitPlane = plane;
        lastHitCell = cell;
        gap = 0;
        prob = 1.;
        carried = false;
        carriedGap = 0;
        carriedProb = 1.;
        continue;
      }
      const bool ignored =
          fBadChannels && (fbadc->IsBad(plane, cell) || fbadc->IsLowEfficiency(plane, cell));
      if (!ignored) {
        const double position = MeanOtherViewPosition(zMean);
        // A miss probability of 1 adds nothing; otherwise each missed cell multiplies prob, so
        // misses at 0.1 and 0.2 give prob 0.02 and gap 2.
        const double missProb = fKGeo->CalcMissFrac(paths[q], position, fView);
        // The last cell of one segment can be the first of the next; it is counted once.
        const bool seenBefore = carried && plane == carriedPlane && cell == carriedCell;
        if (missProb < 1. && !seenBefore) {
          ++gap;
          prob *= missProb;
        }
      }
      // At least two counted misses are needed, however unlikely a single one is.
      if (prob < fMinGapProb && gap > 1) {
        // Split at the last track hit met, or here when none was met yet.
        const int splitPlane = lastHitPlane != kNoChannel ? lastHitPlane : plane;
        const int splitCell = lastHitPlane != kNoChannel ? lastHitCell : cell;
        const HitMask original = trkHits;
        newTrkHits = trkHits;
        newTrkHits.resize(n, false);
        int movedFar = 0;
        int staying = 0;
        for (const int i : flagged) {
          const int P = hits[i].plane;
          const int C = hits[i].cell;
          // Far means a higher plane, or on the split plane a higher cell (a lower one once the
          // track has fallen), matching the order the cells were walked in.
          const bool far =
              P > splitPlane || (P == splitPlane && (noFall ? C > splitCell : C < splitCell));
          if (far) {
            trkHits[i] = false;
            ++movedFar;
          } else {
            newTrkHits[i] = false;
            ++staying;
          }
        }
        if (movedFar > 0 && staying > 0)
          return;
        // Nothing to split off, or nothing would stay: leave the candidate whole.
        trkHits = original;
        newTrkHits.assign(n, false);
        break;
      }
    }
    // Carry the run of missed cells over to the next segment.
    carriedGap = gap;
    carriedProb = prob;
    carriedPlane = cells.back().Plane();
    carriedCell = cells.back().Cell();
    carried = true;
  }
}

} // namespace trk

/*
 * Finds tracks in one view of a slice, one per cycle. Each cycle rebuilds the cell-ordered copy
 * and index maps, asks SegmentFinder for seed candidates and refits them with the Kalman filter
 * over up to three passes of alternating direction. Among candidates with enough hits it keeps the
 * one with the lowest chi2 per hit, turns it into an rb::Track and erases its hits from
 * fSliceChans before the next cycle. A candidate's mask and tables are indexed in plane order when
 * its zProps entry is true and in cell order otherwise, so a mode change must re-order the mask
 * and both tables together.
 */
#include "TrackFit/KalmanTrack.h"

#include "Geometry/GeometryBase.h"
#include "RecoBase/Cluster.h"
#include "trkalg/SortChans.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace trk {

namespace {
// Start value of the chi2-per-hit search; best stays -1 when no candidate gets below it.
constexpr double kNoBestValue = 99999.;
// In the first cycle with fLongTrackLoop, a candidate must hold at least this share of the largest
// candidate's hits: 20 hits give a floor of 17 if that exceeds fMinHits.
constexpr double kLongTrackFraction = 0.85;
// Start values of ExtendTrackEnds' lowest- and highest-cell searches; a result still equal to one
// means the track has no hit on that plane.
constexpr int kNoCellAbove = 10000;
constexpr int kNoCellBelow = -1;
// Spare pools larger than 32 MiB after a call are freed instead of kept.
constexpr std::size_t kMaxSpareBytes = std::size_t{32} << 20;

// The coordinate this view measures: Y for the Y view, X for any other.
double Transverse(geo::View_t view, const TVector3& point) {
  return view == geo::kY ? point.Y() : point.X();
}
} // namespace

// The channels are taken by value and become the working list, which shrinks as each track takes
// its hits.
std::vector<rb::Track> KalmanTrack::FindTracks(std::vector<trk::LocatedChan> sliceChans) {
  fSliceChans = std::move(sliceChans);
  fNChans = static_cast<int>(fSliceChans.size());
  std::vector<rb::Track> result;
  fTrySingle = true;
  SortByPlane(fSliceChans);
  int cycle = 0;
  PairMisses pairMisses;
  // The cache lives only for this call; the Forget guard clears fPairMisses on every way out, an
  // exception included, so the member never points at a dead object.
  fPairMisses = &pairMisses;
  struct Forget {
    PairMisses*& cache;
    ~Forget() { cache = nullptr; }
  } forget{fPairMisses};

  // The candidate lists of a cycle; their storage serves the next cycles' seeds.
  std::vector<Covariance> iP;
  std::vector<bool> zProps;
  std::vector<HitMask> trkHits;
  std::vector<HitTable> trkTrajs;
  std::vector<HitTable> trkDirs;
  std::vector<double> Chi2;
  std::vector<int> nTrkHits;
  std::vector<bool> ignoreTrk;

  while (true) {
    ++fCounts.cycles;
    // Indices from the previous cycle are stale once hits are removed, so the cell-ordered list
    // and hit maps are rebuilt from the current plane-ordered list.
    fSliceChansCellSort = fSliceChans;
    SortByCell(fSliceChansCellSort);
    CreateHitMaps();
    // Below fLargeSliceHits free hits fTrySingle is off for this cycle, and stays off until a
    // track is taken.
    if (fNChans < fLargeSliceHits)
      fTrySingle = false;

    iP.clear();
    zProps.clear();
    Recycle(trkHits, trkTrajs, trkDirs);
    const int seeds = SegmentFinder(iP, zProps, trkHits, trkTrajs, trkDirs);
    fCounts.seeds += static_cast<std::uint64_t>(seeds);
    // Per-candidate arrays sized to SegmentFinder's output; a split-off candidate is later
    // appended to all eight lists at once so index k stays aligned.
    Chi2.assign(trkHits.size(), 0.);
    nTrkHits.assign(trkHits.size(), 0);
    ignoreTrk.assign(trkHits.size(), false);

    // Candidate k changes propagation mode, its mask and tables re-ordered with it.
    auto toCellMode = [&](std::size_t k) {
      zProps[k] = false;
      PlaneToCellSortHits(trkHits[k]);
      PlaneToCellSort(trkTrajs[k]);
      PlaneToCellSort(trkDirs[k]);
    };

    // Filter direction: -1 on the first pass, flipped after each, so passes run -1, +1, -1.
    int zDir = -1;
    for (int pass = 0; pass < 3; ++pass) {
      for (std::size_t k = 0; k < trkHits.size(); ++k) {
        if (ignoreTrk[k])
          continue;
        // Candidates with no hit, or holding every free hit, skip FilterTracker and keep their
        // chi2 (0 on the first pass).
        nTrkHits[k] = CountHits(trkHits[k]);
        if (nTrkHits[k] > 0 && nTrkHits[k] < fNChans)
          Chi2[k] = FilterTracker(zDir, zProps[k], trkHits[k], trkTrajs[k], trkDirs[k], iP[k],
                                  nTrkHits[k], -1);
      }
      // A single-line seed that already holds every free hit needs only one pass.
      const bool morePasses = !(seeds > 0 && fTrySingle && nTrkHits[0] == fNChans);
      // Duplicates are marked before refitting, so each mask is refitted once.
      RemoveSameTracks(trkHits, trkTrajs, trkDirs, Chi2, iP, zProps, nTrkHits, ignoreTrk);
      zDir = -zDir;
      // Refit floor: 2 hits on the first two passes; on the last, one less than fMinHits when that
      // is at least 3, so fMinHits 5 gives 4.
      int minRefitHits = 2;
      if (pass == 2 && fMinHits >= 3)
        minRefitHits = static_cast<int>(fMinHits) - 1;

      for (std::size_t k = 0; k < trkHits.size(); ++k) {
        if (ignoreTrk[k] || nTrkHits[k] < minRefitHits)
          continue;
        // A plane-mode candidate with all hits on one plane can't be propagated in z and moves to
        // cell order; a cell-mode candidate whose hits now span planes moves back to plane order.
        if (zProps[k] && IsSinglePlane(trkHits[k]))
          toCellMode(k);
        else if (!zProps[k]) {
          HitMask planeOrder = trkHits[k];
          CellToPlaneSortHits(planeOrder);
          if (!IsSinglePlane(planeOrder)) {
            zProps[k] = true;
            trkHits[k] = planeOrder;
            CellToPlaneSort(trkTrajs[k]);
            CellToPlaneSort(trkDirs[k]);
          }
        }
        // Every path that loops again gives its iteration back, so the loop ends only at a break:
        // a clean fit on an early pass, a clean fit with no gap, or too few hits.
        int iterations = 0;
        while (iterations < 2) {
          ++iterations;
          // FilterOnly writes outlier only when a hit's chi2 term exceeds fDeltaChiAllowed.
          int outlier = -1;
          Chi2[k] =
              FilterOnly(trkHits[k], trkTrajs[k], trkDirs[k], iP[k], zDir, zProps[k], outlier);
          bool dropped = false;
          if (outlier != -1) {
            trkHits[k][outlier] = false;
            --nTrkHits[k];
            --iterations;
            dropped = true;
          }
          if (nTrkHits[k] < minRefitHits)
            break;
          if (dropped) {
            // Dropping a hit can leave a plane-mode candidate on a single plane.
            if (zProps[k] && IsSinglePlane(trkHits[k]))
              toCellMode(k);
            continue;
          }
          // On the first two passes a clean fit is enough; gap checks wait for the last pass, or
          // run at once when only one pass will be made.
          if ((pass == 0 || pass == 1) && morePasses)
            break;
          HitMask farPart;
          // CheckTrack moves the hits beyond an unlikely gap from trkHits[k] into farPart.
          CheckTrack(trkHits[k], trkTrajs[k], zProps[k], farPart);
          nTrkHits[k] = CountHits(trkHits[k]);
          const int farHits = CountHits(farPart);
          if (nTrkHits[k] > 0 && farHits > 0) {
            --iterations;
            // The far part keeps the indexing its mask was made in.
            const bool splitMode = zProps[k];
            const HitTable splitTrajs = trkTrajs[k];
            const HitTable splitDirs = trkDirs[k];
            // Judged before any mode change; a near part too small to refit stops here, though the
            // far part is still appended.
            const bool tooFew = nTrkHits[k] < minRefitHits;
            if (!tooFew && zProps[k] && IsSinglePlane(trkHits[k]))
              toCellMode(k);
            if (farHits >= minRefitHits) {
              // The far part starts from the parent's covariance and chi2 0; the loop bound is
              // re-read each step, so it is refitted later in this same pass.
              iP.push_back(iP[k]);
              zProps.push_back(splitMode);
              Chi2.push_back(0.);
              trkHits.push_back(farPart);
              trkTrajs.push_back(splitTrajs);
              trkDirs.push_back(splitDirs);
              nTrkHits.push_back(farHits);
              ignoreTrk.push_back(false);
            }
            if (tooFew)
              break;
            continue;
          }
          break;
        }
      }
      if (!morePasses)
        break;
    }

    // Cycle 0 is the first look after a track is taken; with fLongTrackLoop it applies the
    // long-track floor and moves to cycle 1, and the retry after a failed cycle 1 runs as cycle 2
    // with only fMinHits. Without fLongTrackLoop every cycle is cycle 2.
    int leastHits = static_cast<int>(fMinHits);
    if (cycle == 0 && fLongTrackLoop) {
      for (std::size_t k = 0; k < trkHits.size(); ++k) {
        if (ignoreTrk[k])
          continue;
        const double longEnough = kLongTrackFraction * static_cast<double>(nTrkHits[k]);
        if (longEnough > leastHits)
          leastHits = static_cast<int>(longEnough);
      }
      cycle = 1;
    } else
      cycle = 2;

    // No seeds at all: retry once without fTrySingle, otherwise stop.
    if (trkHits.empty()) {
      if (fTrySingle) {
        fTrySingle = false;
        continue;
      }
      break;
    }

    int best = -1;
    double bestValue = kNoBestValue;
    for (std::size_t k = 0; k < trkHits.size(); ++k) {
      if (ignoreTrk[k] || nTrkHits[k] < leastHits)
        continue;
      // Chi2 per hit: 12 over 6 hits gives 2; on a tie the lower index stays best.
      const double value = Chi2[k] / nTrkHits[k];
      if (value < bestValue) {
        bestValue = value;
        best = static_cast<int>(k);
      }
    }
    // Nothing qualifies: retry without fTrySingle if it was on, otherwise retry without the
    // long-track floor; a failure in cycle 2 ends the search.
    if (best < 0) {
      if (fTrySingle) {
        fTrySingle = false;
        continue;
      }
      if (cycle == 2)
        break;
      cycle = 1;
      continue;
    }

    // The candidate's mask indexes the current lists, so the track must be built before
    // RemoveHitsFromSignal shrinks them.
    rb::Track track = MakeTrack(zProps[best], trkHits[best], trkTrajs[best], trkDirs[best]);
    result.push_back(track);
    cycle = 0;
    const int removed = RemoveHitsFromSignal(track);
    // A new track resets both cycle and fTrySingle for the search on the remaining hits.
    fTrySingle = true;
    // A track that takes no free hit would be found again and again.
    if (removed == 0)
      break;
    if (fNChans < static_cast<int>(fMinHits))
      break;
  }
  Recycle(trkHits, trkTrajs, trkDirs);
  // Kept for the next views unless an unusually large view left a lot behind.
  if (SpareBytes() > kMaxSpareBytes)
    fSpare = {};
  return result;
}

// Marks duplicates in ignoreTrk: of two candidates in the same mode whose masks agree over the
// first fNChans entries, the one with the larger chi2 is ignored, the earlier one winning a tie.
// Masks in different modes are never compared, since their indices follow different orders.
void KalmanTrack::RemoveSameTracks(
    const std::vector<HitMask>& trkHits, const std::vector<HitTable>& /*trkTrajs*/,
    const std::vector<HitTable>& /*trkDirs*/, const std::vector<double>& Chi2,
    const std::vector<Covariance>& /*iP*/, const std::vector<bool>& zProps,
    const std::vector<int>& nTrkHits, std::vector<bool>& ignoreTrk) const {
  const std::size_t n = static_cast<std::size_t>(std::max(fNChans, 0));
  // Entries past a mask's end count as false, so with fNChans 3 the masks {1,0} and {1,0,0} match;
  // two masks of exactly n entries are compared directly.
  auto sameMask = [n](const HitMask& a, const HitMask& b) {
    if (a.size() == n && b.size() == n)
      return a == b;
    for (std::size_t h = 0; h < n; ++h)
      if ((h < a.size() && a[h]) != (h < b.size() && b[h]))
        return false;
    return true;
  };
  // Only candidates with the same mode, hit count and first and last hit can be duplicates:
  // sort them into such groups and compare within each group, in candidate order.
  struct GroupKey {
    bool zProp;
    int hits;
    int first;
    int last;
    std::size_t candidate;
    auto Group() const { return std::tie(zProp, hits, first, last); }
  };
  std::vector<GroupKey> order;
  order.reserve(trkHits.size());
  for (std::size_t k = 0; k < trkHits.size(); ++k) {
    if (ignoreTrk[k])
      continue;
    GroupKey& key =
        order.emplace_back(GroupKey{static_cast<bool>(zProps[k]), nTrkHits[k], -1, -1, k});
    const std::size_t size = std::min(n, trkHits[k].size());
    const std::uint8_t* mask = trkHits[k].data();
    // Mask bytes are 0 or 1, so memchr and memrchr find the first and last set entry; a candidate
    // with no hit keeps -1, -1 and groups with other empty ones.
    const void* first = size > 0 ? std::memchr(mask, 1, size) : nullptr;
    if (first == nullptr)
      continue;
    key.first = static_cast<int>(static_cast<const std::uint8_t*>(first) - mask);
    key.last = static_cast<int>(static_cast<const std::uint8_t*>(memrchr(mask, 1, size)) - mask);
  }
  std::sort(order.begin(), order.end(), [](const GroupKey& x, const GroupKey& y) {
    return x.Group() != y.Group() ? x.Group() < y.Group() : x.candidate < y.candidate;
  });
  const std::size_t count = order.size();
  for (std::size_t begin = 0; begin < count;) {
    std::size_t end = begin + 1;
    while (end < count && order[end].Group() == order[begin].Group())
      ++end;
    for (std::size_t a = begin; a < end; ++a) {
      const std::size_t i = order[a].candidate;
      if (ignoreTrk[i])
        continue;
      for (std::size_t b = a + 1; b < end; ++b) {
        const std::size_t j = order[b].candidate;
        if (ignoreTrk[j] || !sameMask(trkHits[i], trkHits[j]))
          continue;
        // i loses only to a strictly lower chi2 and then stops comparing; otherwise j is dropped
        // and i goes on through the group.
        if (Chi2[i] > Chi2[j]) {
          ignoreTrk[i] = true;
          break;
        }
        ignoreTrk[j] = true;
      }
    }
    begin = end;
  }
}

// Erases every channel whose hit Ptr belongs to the track, found by binary search in the sorted
// Ptrs, refreshes fNChans and returns the number erased; fSliceChansCellSort stays as is until the
// next cycle rebuilds it.
int KalmanTrack::RemoveHitsFromSignal(const rb::Track& track) {
  std::vector<art::Ptr<rb::CellHit>> taken;
  for (unsigned int i = 0; i < track.NCell(); ++i)
    taken.push_back(track.Cell(i));
  std::sort(taken.begin(), taken.end());
  const std::size_t before = fSliceChans.size();
  std::erase_if(fSliceChans, [&taken](const trk::LocatedChan& chan) {
    return std::binary_search(taken.begin(), taken.end(), chan.GetHit());
  });
  fNChans = static_cast<int>(fSliceChans.size());
  return static_cast<int>(before - fSliceChans.size());
}

// The first flagged hit gives the start point and direction, each other flagged hit appends its
// fitted point in the mask's order. The mask needs at least one hit and must be indexed in the
// order zProp selects.
rb::Track KalmanTrack::MakeTrack(bool zProp, const HitMask& mask, const HitTable& trajs,
                                 const HitTable& dirs) const {
  const rb::Cluster cluster(fView, 0);
  const int f = GetFirstHit(mask);
  rb::Track track(cluster, trajs[f][0], trajs[f][1], dirs[f][0], dirs[f][1], 0);
  const std::vector<trk::LocatedChan>& chans = zProp ? fSliceChans : fSliceChansCellSort;
  for (int h = 0; h < fNChans && h < static_cast<int>(mask.size()); ++h) {
    if (!mask[h])
      continue;
    track.Add(chans[h].GetHit(), 1.0);
    if (h != f)
      track.AppendTrajectoryPoint(trajs[h][0], trajs[h][1]);
  }
  // Hits of one layer share their point: keep it once.
  for (unsigned int i = track.NTrajectoryPoints(); i-- > 1;) {
    const TVector3 point = track.TrajectoryPoint(i);
    const TVector3 before = track.TrajectoryPoint(i - 1);
    if (point.X() == before.X() && point.Y() == before.Y() && point.Z() == before.Z())
      track.RemoveTrajectoryPoint(i);
  }
  if (zProp)
    ExtendTrackEnds(track);

  // A one-plane track has no z order, so it is made to start at the end nearer the slice mean in
  // truncated distance: with mean 10, ends at 25.7 and 12 give 15 and 2, so it is reversed to
  // start at 12.
  if (track.MinPlane(fView) == track.MaxPlane(fView) && track.NTrajectoryPoints() > 0) {
    const double mean = fView == geo::kY ? avgY : avgX;
    const double startDistance = std::abs(std::trunc(Transverse(fView, track.Start()) - mean));
    const double stopDistance = std::abs(std::trunc(Transverse(fView, track.Stop()) - mean));
    if (startDistance > stopDistance) {
      std::vector<TVector3> points;
      for (unsigned int i = 0; i < track.NTrajectoryPoints(); ++i)
        points.push_back(track.TrajectoryPoint(i));
      track.ClearTrajectoryPoints();
      std::reverse(points.begin(), points.end());
      track.SetStart(Transverse(fView, points.front()), points.front().Z());
      for (std::size_t i = 1; i < points.size(); ++i)
        track.AppendTrajectoryPoint(Transverse(fView, points[i]), points[i].Z());
      // The direction is flipped together with the point order.
      track.SetDir(-track.Dir());
    }
  }
  return track;
}

// Moves the start and stop of a plane-mode track from its fitted end points to the points
// BestTrackPoint picks inside the end cells, from each cell's centre, half sizes and the local
// direction.
void KalmanTrack::ExtendTrackEnds(rb::Track& track) const {
  const int vi = fView == geo::kY ? 1 : 0;
  const unsigned int lowPlane = track.MinPlane(fView);
  const unsigned int highPlane = track.MaxPlane(fView);
  // The extreme cell of the track's hits on a plane: the highest (from -1) or the lowest
  // (from 10000).
  auto endCell = [&](unsigned int plane, bool highest) {
    int cell = highest ? kNoCellBelow : kNoCellAbove;
    for (unsigned int i = 0; i < track.NCell(fView); ++i) {
      const auto hit = track.Cell(fView, i);
      if (hit->Plane() != plane)
        continue;
      cell = highest ? std::max<int>(cell, hit->Cell()) : std::min<int>(cell, hit->Cell());
    }
    return cell;
  };
  // The setters below take best[1] as the transverse position and best[0] as z, the order SetStart
  // takes in MakeTrack.
  std::vector<double> best(2);
  auto bestPoint = [&](unsigned int plane, int cell, const TVector3& point,
                       const TVector3& direction) {
    const geo::CellGeo* geoCell = fgeom->Plane(plane)->Cell(cell);
    double xyz[3];
    geoCell->GetCenter(xyz);
    fKGeo->BestTrackPoint(xyz[2], xyz[vi], geoCell->HalfD(), geoCell->HalfW(), best, point.Z(),
                          Transverse(fView, point), direction.Z(), Transverse(fView, direction));
  };

  const TVector3 start = track.Start();
  const TVector3 startDir = track.Dir();
  const double startSlope = Transverse(fView, startDir) / startDir.Z();
  // A zero slope, or a non-finite one from a direction with no z part, leaves the start alone; a
  // falling track starts in the highest hit cell of its first plane, a rising one in the lowest.
  if (startSlope != 0. && std::isfinite(startSlope)) {
    const int cell = endCell(lowPlane, startSlope < 0.);
    if (cell != kNoCellAbove && cell != kNoCellBelow) {
      bestPoint(lowPlane, cell, start, startDir);
      track.SetStart(best[1], best[0]);
    }
  }

  const unsigned int nPoints = track.NTrajectoryPoints();
  const TVector3 stop = track.Stop();
  // The stop uses the last segment's direction, or the track's when there is one point only.
  const TVector3 stopDir = nPoints > 1 ? stop - track.TrajectoryPoint(nPoints - 2) : track.Dir();
  const double stopSlope = Transverse(fView, stopDir) / stopDir.Z();
  if (stopSlope != 0. && std::isfinite(stopSlope)) {
    const int cell = endCell(highPlane, stopSlope > 0.);
    if (cell != kNoCellAbove && cell != kNoCellBelow && nPoints > 0) {
      bestPoint(highPlane, cell, stop, stopDir);
      // With a single trajectory point, it is the start that is moved.
      if (nPoints == 1)
        track.SetStart(best[1], best[0]);
      else {
        track.RemoveTrajectoryPoint(nPoints - 1);
        track.AppendTrajectoryPoint(best[1], best[0]);
      }
    }
  }
}

} // namespace trk

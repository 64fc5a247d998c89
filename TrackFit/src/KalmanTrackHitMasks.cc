/*
 * Keeps the plane-ordered and cell-ordered views of a slice's hits in step. CreateHitMaps builds
 * the index map fPlaneToCell and flat per-hit copies; the sort helpers use that map to move a
 * candidate's byte mask or point table between the two orders. Spare pools keep the storage of
 * spent masks and tables for reuse.
 */
#include "TrackFit/KalmanTrack.h"

#include "trkalg/SortChans.h"

#include <algorithm>
#include <numeric>

namespace trk {

// Must run after fSliceChansCellSort is rebuilt: fPlaneToCell[i] is the cell-order position of
// plane-order hit i.
void KalmanTrack::CreateHitMaps() {
  const std::size_t n = static_cast<std::size_t>(std::max(fNChans, 0));
  fPlaneToCell.assign(n, 0);
  // The cell-order list is the plane-order list sorted by the same total order, so the
  // permutation of that sort maps one onto the other; it is a permutation even when a hit
  // appears twice.
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return CellOrderLess(fSliceChans[a], fSliceChans[b]); });
  bool consistent = fSliceChansCellSort.size() >= n;
  for (std::size_t j = 0; consistent && j < n; ++j)
    consistent = fSliceChansCellSort[j].GetHit() == fSliceChans[order[j]].GetHit() &&
                 fSliceChansCellSort[j].Plane() == fSliceChans[order[j]].Plane() &&
                 fSliceChansCellSort[j].Cell() == fSliceChans[order[j]].Cell();
  // Inverts the sort: order[j] = i means plane-order hit i sits at cell position j.
  if (consistent) {
    for (std::size_t j = 0; j < n; ++j)
      fPlaneToCell[order[j]] = static_cast<int>(j);
  } else {
    // Lists not made by SortByCell: match hits by Ptr, each cell-order entry used once.
    std::vector<bool> used(fSliceChansCellSort.size(), false);
    // A plane-order hit with no match keeps index 0.
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < fSliceChansCellSort.size(); ++j) {
        if (!used[j] && fSliceChansCellSort[j].GetHit() == fSliceChans[i].GetHit()) {
          fPlaneToCell[i] = static_cast<int>(j);
          used[j] = true;
          break;
        }
      }
    }
  }

  // Each flat hit holds plane, cell, the view's transverse coordinate, z and PE, with PE 0 for a
  // null hit.
  auto flatten = [this](const trk::LocatedChan& chan) {
    double xyz[3];
    chan.GetCenter(xyz);
    const auto& hit = chan.GetHit();
    const double pe = hit.isNonnull() ? static_cast<double>(hit->PE()) : 0.;
    return HitInfo{chan.Plane(), chan.Cell(), xyz[fView == geo::kY ? 1 : 0], xyz[2], pe};
  };
  fPlaneHits.clear();
  fCellHits.clear();
  for (std::size_t i = 0; i < n; ++i)
    fPlaneHits.push_back(flatten(fSliceChans[i]));
  for (std::size_t j = 0; j < n && j < fSliceChansCellSort.size(); ++j)
    fCellHits.push_back(flatten(fSliceChansCellSort[j]));
  // Each flag is true when its list's planes, or cells, never decrease.
  fPlaneHitsSorted =
      std::is_sorted(fPlaneHits.begin(), fPlaneHits.end(),
                     [](const HitInfo& a, const HitInfo& b) { return a.plane < b.plane; });
  fCellHitsSorted =
      std::is_sorted(fCellHits.begin(), fCellHits.end(),
                     [](const HitInfo& a, const HitInfo& b) { return a.cell < b.cell; });
}

// Returns an all-zero mask of n entries, reusing a pooled buffer when there is one.
KalmanTrack::HitMask KalmanTrack::SpareMask(std::size_t n) {
  if (fSpare.masks.empty())
    return HitMask(n, 0);
  HitMask mask = std::move(fSpare.masks.back());
  fSpare.masks.pop_back();
  mask.assign(n, 0);
  return mask;
}

// Returns a copy of table, written into a pooled buffer when there is one.
KalmanTrack::HitTable KalmanTrack::SpareTable(const HitTable& table) {
  if (fSpare.tables.empty())
    return table;
  HitTable copy = std::move(fSpare.tables.back());
  fSpare.tables.pop_back();
  copy.assign(table.begin(), table.end());
  return copy;
}

void KalmanTrack::Recycle(std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
                          std::vector<HitTable>& trkDirs) {
  for (HitMask& mask : trkHits)
    fSpare.masks.push_back(std::move(mask));
  for (HitTable& table : trkTrajs)
    fSpare.tables.push_back(std::move(table));
  for (HitTable& table : trkDirs)
    fSpare.tables.push_back(std::move(table));
  trkHits.clear();
  trkTrajs.clear();
  trkDirs.clear();
}

// Pool size by capacity: a mask entry counts one byte, a table entry its own size.
std::size_t KalmanTrack::SpareBytes() const {
  std::size_t bytes = 0;
  for (const HitMask& mask : fSpare.masks)
    bytes += mask.capacity();
  for (const HitTable& table : fSpare.tables)
    bytes += table.capacity() * sizeof(HitTable::value_type);
  return bytes;
}

// Only the first fNChans entries count, so entries past the free hits are ignored.
int KalmanTrack::CountHits(const HitMask& trkHits) const {
  const std::size_t n = std::min(trkHits.size(), static_cast<std::size_t>(std::max(fNChans, 0)));
  return static_cast<int>(std::count(trkHits.begin(), trkHits.begin() + n, true));
}

int KalmanTrack::GetFirstHit(const HitMask& trkHits) const {
  for (std::size_t i = 0; i < trkHits.size(); ++i)
    if (trkHits[i])
      return static_cast<int>(i);
  return -1;
}

int KalmanTrack::GetLastHit(const HitMask& trkHits) const {
  for (std::size_t i = trkHits.size(); i-- > 0;)
    if (trkHits[i])
      return static_cast<int>(i);
  return -1;
}

// The mask must be in plane order: fSliceChans is sorted by plane, so equal first and last planes
// mean every hit shares one plane. An empty mask counts as one plane.
bool KalmanTrack::IsSinglePlane(const HitMask& trkHits) const {
  const int first = GetFirstHit(trkHits);
  const int last = GetLastHit(trkHits);
  if (first < 0)
    return true;
  return fSliceChans[first].Plane() == fSliceChans[last].Plane();
}

// Scatters by fPlaneToCell: with map {2,0,1}, plane mask {1,0,1} becomes cell mask {0,1,1}.
void KalmanTrack::PlaneToCellSortHits(HitMask& trkHits) const {
  HitMask cellOrder(trkHits.size(), false);
  for (std::size_t i = 0; i < fPlaneToCell.size() && i < trkHits.size(); ++i)
    cellOrder[fPlaneToCell[i]] = trkHits[i];
  trkHits.swap(cellOrder);
}

// Gathers by the same map, undoing the scatter: cell mask {0,1,1} gives back {1,0,1}.
void KalmanTrack::CellToPlaneSortHits(HitMask& trkHits) const {
  HitMask planeOrder(trkHits.size(), false);
  for (std::size_t i = 0; i < fPlaneToCell.size() && i < trkHits.size(); ++i)
    planeOrder[i] = trkHits[fPlaneToCell[i]];
  trkHits.swap(planeOrder);
}

// The same scatter for per-hit tables; entries the map does not reach become {0, 0}.
void KalmanTrack::PlaneToCellSort(HitTable& table) const {
  HitTable cellOrder(table.size(), {0., 0.});
  for (std::size_t i = 0; i < fPlaneToCell.size() && i < table.size(); ++i)
    cellOrder[fPlaneToCell[i]] = table[i];
  table.swap(cellOrder);
}

void KalmanTrack::CellToPlaneSort(HitTable& table) const {
  HitTable planeOrder(table.size(), {0., 0.});
  for (std::size_t i = 0; i < fPlaneToCell.size() && i < table.size(); ++i)
    planeOrder[i] = table[fPlaneToCell[i]];
  table.swap(planeOrder);
}

} // namespace trk

#pragma once

#include "Geometry/OfflineChan.h"
#include "Geometry/View.h"
#include "trkalg/detail/CellCrossing.h"

#include <array>
#include <memory>
#include <vector>

namespace geo {
class GeometryBase;
}
namespace chaninfo {
class BadChanList;
}

namespace trk {

/// Geometry questions of the Kalman track finder about straight lines in one view: which cells
/// a segment crosses, how likely a crossed cell is to show no hit, and which point of a cell
/// best represents a track end. Made for each event from the geometry and bad-channel services;
/// it answers for the detector that the geometry held when it was made.
///
/// Coordinates are (v, z) in cm, v being the view's measured coordinate (x for kX, y for kY).
/// A cell is crossed when the segment runs more than 0.01 cm inside its rectangle
/// (z +- half depth, v +- half width).
class KalmanGeoHelper {
public:
  /// A helper over the job's geometry and bad-channel services; with `badChannels` set, bad and
  /// low-efficiency cells are left out of the missed-cell count.
  explicit KalmanGeoHelper(bool badChannels);
  /// A helper over an explicit geometry and bad-channel list (the list may be null when
  /// `badChannels` is false; it must outlive the helper).
  KalmanGeoHelper(const geo::GeometryBase& geometry, const chaninfo::BadChanList* badChannelList,
                  bool badChannels);

  /// Number of cells of the view's planes that the segment (va, za)-(vb, zb) crosses; with the
  /// bad-channel flag set, bad and low-efficiency cells are not counted. The count is complete:
  /// `limit` does not stop it (callers add counts up and compare). Either order of the end
  /// points and za == zb work; non-finite input gives 0.
  int CountMissedCellsOnLine(geo::View_t view, double va, double za, double vb, double zb,
                             int limit) const;

  /// Appends every cell the segment crosses (bad ones included) to `missedCells`, in ascending
  /// plane then ascending cell order, and the segment's path length in it (cm) to `distance`;
  /// returns the number appended.
  int CountMissedCellsOnLine(geo::View_t view, double va, double za, double vb, double zb,
                             std::vector<geo::OfflineChan>& missedCells,
                             std::vector<double>& distance) const;

  /// Probability that a cell crossed over `pathInCell` cm, `posAlongCell` cm from the cell's
  /// centre along its fibre, shows no hit: exp(-mu) with mu the mean number of
  /// photo-electrons of the detector's light model (calib::LightModel, which the toy
  /// simulation uses), the cell length taken from the view's first plane. Exactly 1 for a path
  /// of 0 or less.
  double CalcMissFrac(double pathInCell, double posAlongCell, geo::View_t view) const;

  /// Writes to `out` (resized to 2) the point {z, v} of the cell centred at (cz, cv) with half
  /// extents halfZ, halfV to use for the line through (tz, tv) with direction (dz, dv): the
  /// middle of the chord when the line crosses the cell, else the point of the cell nearest the
  /// line. The direction need not be of unit length.
  void BestTrackPoint(double cz, double cv, double halfZ, double halfV, std::vector<double>& out,
                      double tz, double tv, double dz, double dv) const;

private:
  /// One plane of a view as a slab in z with its cells.
  struct PlaneSlab {
    unsigned int plane;
    double zLow;
    double zHigh;
    double firstCellV; ///< measured coordinate of cell 0's centre
    double pitch;      ///< distance between neighbouring cell centres
    double halfWidth;
    int nCells;
    std::size_t firstRect; ///< index of cell 0's rectangle in the view's fCellRects
    bool sharedZ;          ///< whether every cell of the plane has cell 0's z centre and half depth
  };
  /// The slabs and cell rectangles of both views of one detector as loaded.
  struct CrossingTables {
    std::array<std::vector<PlaneSlab>, 2> slabs; ///< per view (kX, kY), in plane order
    /// Per view, the (z, v) rectangle of every cell of its slabs, slab after slab: the
    /// crossing walk reads them here instead of asking the geometry for each cell.
    std::array<std::vector<detail::CellRect>, 2> cellRects;
    /// Per view, the half length of the cells of its first plane (0 without planes).
    std::array<double, 2> cellHalfLength{};
  };

  /// The tables of the detector loaded in `geometry` now: made once and shared by every helper
  /// made while that detector stays loaded (a helper is made each event; the tables take a
  /// whole detector scan). A helper made after a change of detector gets new tables, even
  /// while older helpers still hold the old ones.
  static std::shared_ptr<const CrossingTables> TablesOf(const geo::GeometryBase& geometry);
  static std::shared_ptr<const CrossingTables> BuildTables(const geo::GeometryBase& geometry);
  /// Calls visit(plane, cell, path) for every crossed cell in ascending plane, cell order.
  template <class Visit>
  void VisitCrossedCells(geo::View_t view, double va, double za, double vb, double zb,
                         Visit&& visit) const;
  bool IsBadOrLowEfficiency(unsigned int plane, unsigned int cell) const;

  const chaninfo::BadChanList* fBadChannelList;
  bool fBadChannels;
  std::shared_ptr<const CrossingTables> fTables;
};

} // namespace trk

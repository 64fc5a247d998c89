/*
 * Tests the prong family on small hand-computed inputs: 2-D tracks built from (v, z) pairs,
 * trajectory editing and its effect on start and stop, refusal of view coordinates by 3-D tracks,
 * shower length, and FilterList order and PID defaults.
 */
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/PID.h"
#include "RecoBase/Prong.h"
#include "RecoBase/Shower.h"
#include "RecoBase/Track.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectPoint(TVector3 const& actual, double x, double y, double z) {
  EXPECT_NEAR(actual.X(), x, 1e-12);
  EXPECT_NEAR(actual.Y(), y, 1e-12);
  EXPECT_NEAR(actual.Z(), z, 1e-12);
}

// A 2-D track keeps its transverse coordinate in x (X view) or y (Y view).
TEST(Track, TwoDimensionalCoordinatesByView) {
  struct Case {
    geo::View_t view;
    double startX, startY, dirX, dirY, nextX, nextY;
  };
  // The same inputs in both views; only the axis that takes the transverse value changes.
  Case const cases[] = {{geo::kX, 5, 0, 0.6, 0, 7, 0}, {geo::kY, 0, 5, 0, 0.6, 0, 7}};
  for (auto const& c : cases) {
    // Direction (3, 4) has length 5, so the unit direction is 0.6 transverse and 0.8 along z.
    rb::Track track(rb::Cluster(c.view), 5.0, 10.0, 3.0, 4.0, 9);
    EXPECT_EQ(track.ID(), 9);
    EXPECT_EQ(track.View(), c.view);
    ASSERT_EQ(track.NTrajectoryPoints(), 1u);
    ExpectPoint(track.TrajectoryPoint(0), c.startX, c.startY, 10);
    ExpectPoint(track.Start(), c.startX, c.startY, 10);
    ExpectPoint(track.Dir(), c.dirX, c.dirY, 0.8);
    track.AppendTrajectoryPoint(7.0, 20.0);
    ExpectPoint(track.Stop(), c.nextX, c.nextY, 20);
    // From (5, 10) to (7, 20): transverse change 2, z change 10, so length sqrt(104).
    EXPECT_NEAR(track.TotalLength(), std::hypot(2.0, 10.0), 1e-12);
  }
}

TEST(Track, TrajectoryEditing) {
  rb::Track track(rb::Cluster(geo::kX), 0.0, 0.0, 0.0, 1.0);
  track.AppendTrajectoryPoint(3.0, 4.0);
  track.AppendTrajectoryPoint(3.0, 10.0);
  // Segments from (0, 0) to (3, 4) and from (3, 4) to (3, 10) have lengths 5 and 6.
  EXPECT_NEAR(track.TotalLength(), 11.0, 1e-12);

  track.RemoveTrajectoryPoint(0); // the next point becomes the start
  ExpectPoint(track.Start(), 3, 0, 4);
  track.SetStart(1.0, 2.0); // replaces point 0
  EXPECT_EQ(track.NTrajectoryPoints(), 2u);
  ExpectPoint(track.TrajectoryPoint(0), 1, 0, 2);

  track.ClearTrajectoryPoints();
  EXPECT_EQ(track.NTrajectoryPoints(), 0u);
  ExpectPoint(track.Stop(), 1, 0, 2); // an empty trajectory stops at its start
  EXPECT_EQ(track.TotalLength(), 0.0);
  track.SetStart(6.0, 8.0); // inserts point 0
  EXPECT_EQ(track.NTrajectoryPoints(), 1u);
  ExpectPoint(track.Stop(), 6, 0, 8);

  EXPECT_THROW(track.TrajectoryPoint(1), cet::exception);
  EXPECT_THROW(track.RemoveTrajectoryPoint(1), cet::exception);
}

TEST(Track, ThreeDimensionalTracksRefuseViewCoordinates) {
  // Direction (0, 0, 2) normalises to (0, 0, 1); a cluster built from no hits counts as 3-D here,
  // so both (v, z) calls below throw.
  rb::Track track(art::PtrVector<rb::CellHit>(), TVector3(1, 2, 3), TVector3(0, 0, 2));
  ExpectPoint(track.Dir(), 0, 0, 1);
  ExpectPoint(track.TrajectoryPoint(0), 1, 2, 3);
  EXPECT_THROW(track.AppendTrajectoryPoint(1.0, 2.0), cet::exception);
  EXPECT_THROW(track.SetStart(1.0, 2.0), cet::exception);
  // A kXorY cluster also counts as 3-D, so the 2-D constructor throws.
  EXPECT_THROW(rb::Track(rb::Cluster(geo::kXorY), 0.0, 0.0, 0.0, 1.0), cet::exception);
  rb::Track empty;
  ExpectPoint(empty.Stop(), 0, 0, 0);
}

TEST(Track, ShowerLengthAndProngDirection) {
  rb::Shower shower(art::PtrVector<rb::CellHit>(), TVector3(1, 1, 1), TVector3(1, 0, 0),
                    TVector3(4, 5, 1), 2);
  // From (1, 1, 1) to (4, 5, 1) the x and y changes are 3 and 4, so the length is 5 whatever
  // direction was given.
  EXPECT_NEAR(shower.TotalLength(), 5.0, 1e-12);
  ExpectPoint(shower.Stop(), 4, 5, 1);
  rb::Prong prong(rb::Cluster(geo::kY), 2.0, 3.0, 0.0, 0.0);
  ExpectPoint(prong.Dir(), 0, 0, 0); // a zero direction stays zero rather than NaN
}

TEST(FilterList, AddsInOrderAndPIDDefaults) {
  rb::FilterList<rb::Cluster> list;
  rb::Cluster a, b;
  // b is added first with key 1, so index 0 holding key 1 shows Add keeps insertion order.
  list.Add(art::Ptr<rb::Cluster>(art::ProductID(3), &b, 1));
  list.Add(art::Ptr<rb::Cluster>(art::ProductID(3), &a, 0));
  ASSERT_EQ(list.fFiltered.size(), 2u);
  EXPECT_EQ(list.fFiltered[0].key(), 1u);
  EXPECT_EQ(art::typeName<rb::FilterList<rb::Cluster>>(), "rb::FilterList<rb::Cluster>");

  rb::PID pid;
  EXPECT_EQ(pid.Pdg(), 0);
  EXPECT_EQ(pid.Value(), -5.0);
}

} // namespace

#include "trkalg/KalmanGeoHelper.h"

#include "ChannelInfo/BadChanList.h"
#include "Geometry/DetectorDescription.h"
#include "Geometry/GeometryBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

namespace {

/// A small detector: 12 planes alternating X, Y from plane 0; 10 cells of 4 cm per plane,
/// cells 6 cm deep, plane centres 7 cm apart (z = 3.5, 10.5, ...). X cells are 40 cm long.
geo::DetectorDescription SmallDetector() {
  geo::DetectorDescription d;
  d.name = "small";
  d.detId = veskdaq::cnv::kTESTBEAM;
  d.planes = 12;
  d.firstView = geo::kX;
  d.cellsX = 10;
  d.cellsY = 10;
  d.cellWidth = 4.;
  d.cellDepth = 6.;
  d.planePitch = 7.;
  d.planesPerDiblock = 12;
  return d;
}

struct Crossing {
  unsigned int plane;
  unsigned int cell;
  double path;
};

/// Brute force: walk the segment in tiny steps and add each step's length to the cell of the
/// view that holds its midpoint (cells from the geometry, all of them tried).
std::vector<Crossing> SampledCrossings(const geo::GeometryBase& geom, geo::View_t view, double va,
                                       double za, double vb, double zb) {
  constexpr int kSteps = 200000;
  const double step = std::hypot(vb - va, zb - za) / kSteps;
  std::vector<Crossing> crossings;
  for (unsigned int p = 0; p < geom.NPlanes(); ++p) {
    const geo::PlaneGeo* plane = geom.Plane(p);
    if (plane->View() != view)
      continue;
    for (unsigned int c = 0; c < plane->Ncells(); ++c) {
      const geo::CellGeo* cell = plane->Cell(c);
      double xyz[3];
      cell->GetCenter(xyz);
      int inside = 0;
      for (int i = 0; i < kSteps; ++i) {
        const double t = (i + 0.5) / kSteps;
        const double z = za + t * (zb - za);
        const double v = va + t * (vb - va);
        if (std::abs(z - xyz[2]) <= cell->HalfD() && std::abs(v - xyz[view]) <= cell->HalfW())
          ++inside;
      }
      if (inside * step > 0.01)
        crossings.push_back({p, c, inside * step});
    }
  }
  return crossings;
}

struct SegmentCase {
  const char* what;
  geo::View_t view;
  double va, za, vb, zb;
};

// Segments chosen away from cell edges, so that brute force and clipping agree on each cell.
const SegmentCase kSegments[] = {
    {"along z through every X plane", geo::kX, 1.3, 0.2, 1.3, 83.7},
    {"shallow diagonal, X view", geo::kX, -17.1, 1.1, 13.3, 80.2},
    {"steep diagonal, Y view", geo::kY, -19.3, 9.1, 18.7, 25.3},
    {"falling, Y view, reversed end points", geo::kY, 6.1, 70.3, -11.9, 15.4},
    {"across v at one z (za == zb)", geo::kX, -15.2, 4.1, 17.3, 4.1},
    {"between planes: crosses nothing", geo::kX, -15.2, 7.0, 17.3, 7.0},
};

} // namespace

TEST(KalmanGeoHelper, CrossedCellsAgreeWithDenseSampling) {
  const geo::GeometryBase geom(SmallDetector());
  const trk::KalmanGeoHelper helper(geom, nullptr, false);
  for (const auto& c : kSegments) {
    const auto expected = SampledCrossings(geom, c.view, c.va, c.za, c.vb, c.zb);
    std::vector<geo::OfflineChan> cells;
    std::vector<double> paths;
    const int n = helper.CountMissedCellsOnLine(c.view, c.va, c.za, c.vb, c.zb, cells, paths);
    ASSERT_EQ(n, static_cast<int>(expected.size())) << c.what;
    ASSERT_EQ(cells.size(), expected.size()) << c.what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(cells[i].Plane(), expected[i].plane) << c.what << " #" << i;
      EXPECT_EQ(cells[i].Cell(), expected[i].cell) << c.what << " #" << i;
      EXPECT_NEAR(paths[i], expected[i].path, 2e-3) << c.what << " #" << i;
    }
    EXPECT_EQ(helper.CountMissedCellsOnLine(c.view, c.va, c.za, c.vb, c.zb, 0), n) << c.what;
    // The other order of the end points crosses the same cells.
    EXPECT_EQ(helper.CountMissedCellsOnLine(c.view, c.vb, c.zb, c.va, c.za, 0), n) << c.what;
  }
}

// Helpers share the crossing tables of their geometry: helpers of different geometries, alive
// together or one after the other (a later geometry may take a freed one's address), must each
// answer for their own.
TEST(KalmanGeoHelper, HelpersOfDifferentGeometriesAnswerForTheirOwn) {
  geo::DetectorDescription wide = SmallDetector();
  wide.cellWidth = 8.;
  // Across plane 0 and its neighbours, diagonally over several cells of either detector.
  const double va = -15.;
  const double za = 1.;
  const double vb = 13.;
  const double zb = 20.;
  auto count = [&](const geo::GeometryBase& geom) {
    return trk::KalmanGeoHelper(geom, nullptr, false)
        .CountMissedCellsOnLine(geo::kX, va, za, vb, zb, 0);
  };
  auto sampled = [&](const geo::GeometryBase& geom) {
    return static_cast<int>(SampledCrossings(geom, geo::kX, va, za, vb, zb).size());
  };

  {
    const geo::GeometryBase narrowGeom(SmallDetector());
    const geo::GeometryBase wideGeom(wide);
    const trk::KalmanGeoHelper narrowHelper(narrowGeom, nullptr, false);
    const trk::KalmanGeoHelper wideHelper(wideGeom, nullptr, false);
    ASSERT_NE(sampled(narrowGeom), sampled(wideGeom));
    EXPECT_EQ(narrowHelper.CountMissedCellsOnLine(geo::kX, va, za, vb, zb, 0), sampled(narrowGeom));
    EXPECT_EQ(wideHelper.CountMissedCellsOnLine(geo::kX, va, za, vb, zb, 0), sampled(wideGeom));
  }
  // The second geometry is made where the first was.
  std::optional<geo::GeometryBase> geom;
  for (int round = 0; round < 2; ++round) {
    geom.emplace(round == 0 ? SmallDetector() : wide);
    EXPECT_EQ(count(*geom), sampled(*geom)) << "round " << round;
  }
}

// The geometry switches detector between runs while the previous event's helper still lives:
// a helper made after the switch answers for the new detector, the older one for its own.
TEST(KalmanGeoHelper, AHelperMadeAfterADetectorChangeAnswersForTheNewDetector) {
  using veskdaq::cnv::kFARDET;
  using veskdaq::cnv::kMOLVTEST;
  // Along z at x = 1.3 cm from z 100 to 300 cm. Far detector: X planes are the even ones, at
  // z = (p + 0.5) 6.6 cm, 6 cm deep; planes 16 (z 108.9) to 44 (z 293.7) lie inside, 14 and 46
  // not: 15 cells. The test stand's 16 planes end at z 105.6, its last X plane (14) at 98.7:
  // none.
  auto count = [](const trk::KalmanGeoHelper& helper) {
    return helper.CountMissedCellsOnLine(geo::kX, 1.3, 100., 1.3, 300., 0);
  };
  geo::GeometryBase geom(kFARDET);
  const trk::KalmanGeoHelper farHelper(geom, nullptr, false);
  ASSERT_EQ(count(farHelper), 15);
  const double farMissFrac = farHelper.CalcMissFrac(1., 0., geo::kX);

  geom.LoadDetector(kMOLVTEST);
  const trk::KalmanGeoHelper standHelper(geom, nullptr, false);
  EXPECT_EQ(count(standHelper), 0);
  EXPECT_EQ(count(farHelper), 15);
  EXPECT_EQ(farHelper.CalcMissFrac(1., 0., geo::kX), farMissFrac);
  // Test-stand cells are 124.8 cm long against the far detector's 1497.6 cm: less attenuation
  // from the middle of the cell, so a smaller chance to miss.
  EXPECT_LT(standHelper.CalcMissFrac(1., 0., geo::kX), farMissFrac);

  geom.LoadDetector(kFARDET);
  EXPECT_EQ(count(trk::KalmanGeoHelper(geom, nullptr, false)), 15);
}

TEST(KalmanGeoHelper, CrossedCellsHandCases) {
  const geo::GeometryBase geom(SmallDetector());
  const trk::KalmanGeoHelper helper(geom, nullptr, false);
  // Along z at x = 1.3 (cell 5: 0..4 cm) over the X planes 0, 2, ..., 10: six cells, 6 cm each.
  std::vector<geo::OfflineChan> cells;
  std::vector<double> paths;
  ASSERT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 0.2, 1.3, 83.7, cells, paths), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(cells[i].Plane(), 2 * i);
    EXPECT_EQ(cells[i].Cell(), 5);
    EXPECT_NEAR(paths[i], 6., 1e-9);
  }
  // The limit does not cut the count short.
  EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 0.2, 1.3, 83.7, 1), 6);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, nan, 0.2, 1.3, 83.7, 2), 0);
  EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 0.2, 1.3,
                                          std::numeric_limits<double>::infinity(), 2),
            0);
}

TEST(KalmanGeoHelper, BadAndLowEfficiencyCellsAreNotCountedWithTheFlag) {
  const geo::GeometryBase geom(SmallDetector());
  const chaninfo::BadChanList badChannels({{2, 5}}, {{4, 5}});
  // Along z at x = 1.3 the segment crosses cell 5 of the six X planes 0..10.
  struct Case {
    bool flag;
    int expected;
  };
  for (const Case c : {Case{false, 6}, Case{true, 4}}) {
    const trk::KalmanGeoHelper helper(geom, &badChannels, c.flag);
    EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 0.2, 1.3, 83.7, 3), c.expected) << c.flag;
    // The listing form lists bad cells too.
    std::vector<geo::OfflineChan> cells;
    std::vector<double> paths;
    EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 0.2, 1.3, 83.7, cells, paths), 6);
  }
}

TEST(KalmanGeoHelper, MissFractionFollowsTheLightModel) {
  const geo::GeometryBase geom(SmallDetector());
  const trk::KalmanGeoHelper helper(geom, nullptr, false);
  // X cells are 40 cm long (10 Y cells of 4 cm); readout at +20 cm. A minimum-ionising path
  // yields 0.0017 GeV/cm * 8000 PE/GeV = 13.6 PE per cm at the readout, attenuated with
  // exp(-distance / 1200 cm).
  struct Case {
    double path, position, expectedMu;
  };
  const Case cases[] = {
      {1.0, 20., 13.6},
      {0.25, 20., 3.4},
      {0.25, -20., 3.4 * std::exp(-40. / 1200.)},
      {0.1, 0., 1.36 * std::exp(-20. / 1200.)},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(helper.CalcMissFrac(c.path, c.position, geo::kX), std::exp(-c.expectedMu), 1e-12)
        << c.path << " cm at " << c.position;
  EXPECT_EQ(helper.CalcMissFrac(0., 0., geo::kX), 1.);
  EXPECT_EQ(helper.CalcMissFrac(-1., 0., geo::kY), 1.);
}

TEST(KalmanGeoHelper, BestTrackPointFillsZThenV) {
  const geo::GeometryBase geom(SmallDetector());
  const trk::KalmanGeoHelper helper(geom, nullptr, false);
  std::vector<double> out;
  // Cell centred at z 10, v 2 (half depth 3, half width 2); a line along z at v = 3 crosses it
  // over its whole depth: the chord's middle is (10, 3).
  helper.BestTrackPoint(10., 2., 3., 2., out, 0., 3., 5., 0.);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0], 10., 1e-9);
  EXPECT_NEAR(out[1], 3., 1e-9);
}

// A segment that runs far out in v within one plane (a nearly transverse track direction)
// crosses every cell between its start and the edge of the plane, however far its end lies.
TEST(KalmanGeoHelper, SteepSegmentReachingFarOutCountsTheCellsItCrosses) {
  const geo::GeometryBase geom(SmallDetector());
  const trk::KalmanGeoHelper helper(geom, nullptr, false);
  // Inside plane 0 (z 0.5..6.5) from x = 1.3 (cell 5: 0..4 cm): upward it crosses cells 5..9,
  // 2.7 cm of cell 5 and 4 cm of each other cell; downward cells 0..5, 1.3 cm of cell 5.
  struct Case {
    const char* what;
    double vb;
    unsigned int firstCell, lastCell;
    double pathInCell5;
  };
  const Case cases[] = {
      {"up to 1e12 cm", 1.3e12, 5, 9, 2.7},
      {"down to -1e12 cm", -1.3e12, 0, 5, 1.3},
  };
  for (const auto& c : cases) {
    std::vector<geo::OfflineChan> cells;
    std::vector<double> paths;
    const int n = helper.CountMissedCellsOnLine(geo::kX, 1.3, 2., c.vb, 3., cells, paths);
    const unsigned int expected = c.lastCell - c.firstCell + 1;
    ASSERT_EQ(n, static_cast<int>(expected)) << c.what;
    for (unsigned int i = 0; i < expected; ++i) {
      EXPECT_EQ(cells[i].Plane(), 0u) << c.what;
      EXPECT_EQ(cells[i].Cell(), c.firstCell + i) << c.what;
      EXPECT_NEAR(paths[i], cells[i].Cell() == 5 ? c.pathInCell5 : 4., 1e-6) << c.what;
    }
    EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 2., c.vb, 3., 0), n) << c.what;
    EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, c.vb, 3., 1.3, 2., 0), n) << c.what;
  }
  // Slopes so steep that they overflow along the way still give a count without fault.
  EXPECT_EQ(helper.CountMissedCellsOnLine(geo::kX, 1.3, 2., 1e300, 2. + 1e-300, 0), 5);
}

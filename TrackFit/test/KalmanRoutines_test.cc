// Hand-worked cases of the track finder's routines on layouts of a few hits in the small
// detector of KalmanFixture.h (X plane p at z = 7p + 3.5, cell c at v = 4c - 38, W = 2, L = 3).
#include "KalmanFixture.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using kalmantest::CellV;
using kalmantest::HitLayout;
using kalmantest::MakeModule;
using kalmantest::PlaneZ;
using Mask = trk::KalmanTrack::HitMask;
using Table = trk::KalmanTrack::HitTable;
using Cov = trk::KalmanTrack::Covariance;

namespace {
struct Seeds {
  std::vector<Cov> iP;
  std::vector<bool> zProp;
  std::vector<Mask> hits;
  std::vector<Table> trajs;
  std::vector<Table> dirs;
  int Find(trk::KalmanTrack& module) { return module.SegmentFinder(iP, zProp, hits, trajs, dirs); }
};
} // namespace

// --- Candidate lists and hit masks ---------------------------------------------------------

TEST(KalmanHitMasks, PlaneAndCellOrders) {
  auto module = MakeModule();
  // Given out of order; plane order: (0,5) (2,3) (2,4) (4,1); cell order: (4,1) (2,3) (2,4) (0,5).
  const HitLayout layout(geo::kX, {{2, 4}, {4, 1}, {0, 5}, {2, 3}});
  layout.Load(*module);
  EXPECT_EQ(module->fPlaneToCell, (std::vector<int>{3, 1, 2, 0}));

  Mask mask{true, true, false, false};
  module->PlaneToCellSortHits(mask);
  EXPECT_EQ(mask, (Mask{false, true, false, true}));
  module->CellToPlaneSortHits(mask);
  EXPECT_EQ(mask, (Mask{true, true, false, false}));

  Table table{{1., 10.}, {2., 20.}, {3., 30.}, {4., 40.}};
  const Table original = table;
  module->PlaneToCellSort(table);
  EXPECT_EQ(table, (Table{{4., 40.}, {2., 20.}, {3., 30.}, {1., 10.}}));
  module->CellToPlaneSort(table);
  EXPECT_EQ(table, original);
}

TEST(KalmanHitMasks, CountsAndEnds) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5}, {2, 3}, {2, 4}, {4, 1}});
  layout.Load(*module);
  struct Case {
    Mask mask;
    int count, first, last;
    bool singlePlane;
  };
  const Case cases[] = {
      {{false, false, false, false}, 0, -1, -1, true},
      {{false, true, true, false}, 2, 1, 2, true},
      {{true, false, false, true}, 2, 0, 3, false},
      {{false, false, true, false}, 1, 2, 2, true},
      // A bit past fNChans is never counted.
      {{false, true, false, false, true}, 1, 1, 4, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(module->CountHits(c.mask), c.count);
    EXPECT_EQ(module->GetFirstHit(c.mask), c.first);
    EXPECT_EQ(module->GetLastHit(c.mask), c.last);
    if (c.mask.size() == 4) {
      EXPECT_EQ(module->IsSinglePlane(c.mask), c.singlePlane);
    }
  }
}

TEST(KalmanHitMasks, MapIsAPermutationWhenAHitAppearsTwice) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5}, {2, 3}});
  auto chans = layout.Chans();
  chans.push_back(chans[0]); // the same hit Ptr twice
  module->fView = geo::kX;
  module->fSliceChans = chans;
  module->fNChans = 3;
  trk::SortByPlane(module->fSliceChans);
  module->fSliceChansCellSort = module->fSliceChans;
  trk::SortByCell(module->fSliceChansCellSort);
  module->CreateHitMaps();
  // Plane order (0,5) (0,5) (2,3); cell order (2,3) (0,5) (0,5).
  EXPECT_EQ(module->fPlaneToCell, (std::vector<int>{1, 2, 0}));
}

// --- Seeds -----------------------------------------------------------------------------------

TEST(KalmanSeeds, SamePlanePairNeedsNeighbouringCells) {
  struct Case {
    const char* what;
    int lowerCell, upperCell;
    int expectedSeeds;
  };
  const Case cases[] = {
      {"cells 5 and 6", 5, 6, 1},
      {"cells 5 and 7", 5, 7, 0},
      {"one channel twice", 5, 5, 0},
  };
  for (const auto& c : cases) {
    auto module = MakeModule({{"GapAllowed", "1"}});
    // A hit on plane 8 sets the plane bound; it is too far (4 planes) to pair with plane 2.
    const HitLayout layout(geo::kX, {{2, c.lowerCell}, {2, c.upperCell}, {8, 15}});
    layout.Load(*module);
    module->fTrySingle = false;
    Seeds seeds;
    EXPECT_EQ(seeds.Find(*module), c.expectedSeeds) << c.what;
    ASSERT_EQ(seeds.hits.size(), static_cast<std::size_t>(c.expectedSeeds)) << c.what;
    if (c.expectedSeeds == 0)
      continue;
    EXPECT_FALSE(seeds.zProp[0]);
    EXPECT_EQ(seeds.hits[0], (Mask{true, true, false}));
    // Delta = 4 cm between the cell centres, C = L^2/3 = 3: {3, 3/4, 2*3/16}.
    EXPECT_DOUBLE_EQ(seeds.iP[0][0], 3.);
    EXPECT_DOUBLE_EQ(seeds.iP[0][1], 0.75);
    EXPECT_DOUBLE_EQ(seeds.iP[0][2], 0.375);
    EXPECT_EQ(seeds.dirs[0][0], (std::array<double, 2>{1., 0.}));
    EXPECT_EQ(seeds.dirs[0][1], (std::array<double, 2>{1., 0.}));
    EXPECT_EQ(seeds.trajs[0][0], (std::array<double, 2>{CellV(5), PlaneZ(2)}));
  }
}

TEST(KalmanSeeds, SameCellPair) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{2, 5}, {4, 5}, {6, 9}});
  layout.Load(*module);
  module->fTrySingle = false;
  Seeds seeds;
  ASSERT_EQ(seeds.Find(*module), 1);
  EXPECT_TRUE(seeds.zProp[0]);
  EXPECT_EQ(seeds.hits[0], (Mask{true, true, false}));
  // Facing faces 31.5 - 3 - (17.5 + 3) = 8 cm apart, C = W^2/3 = 4/3: {4/3, 1/6, 1/24}.
  EXPECT_DOUBLE_EQ(seeds.iP[0][0], 4. / 3.);
  EXPECT_DOUBLE_EQ(seeds.iP[0][1], 1. / 6.);
  EXPECT_DOUBLE_EQ(seeds.iP[0][2], 1. / 24.);
  EXPECT_EQ(seeds.dirs[0][1], (std::array<double, 2>{0., 1.}));
  EXPECT_EQ(seeds.trajs[0][1], (std::array<double, 2>{CellV(5), PlaneZ(4)}));
}

TEST(KalmanSeeds, DiagonalPair) {
  auto module = MakeModule();
  // Lower (2,5) at (-18, 17.5), upper (4,6) at (-14, 31.5); plane 6 only bounds the search.
  const HitLayout layout(geo::kX, {{2, 5}, {4, 6}, {6, 12}});
  layout.Load(*module);
  module->fTrySingle = false;
  Seeds seeds;
  ASSERT_EQ(seeds.Find(*module), 1);
  EXPECT_TRUE(seeds.zProp[0]);
  // dz = 14 - 6 = 8; dv = 4 - 2W = 0; m = |0 - 8| / (8 + 12) = 0.4; slope 0 -> direction (0, 1);
  // C = (0.4 * 3 + 2)^2 / 3 = 10.24 / 3.
  const double c = 10.24 / 3.;
  EXPECT_NEAR(seeds.iP[0][0], c, 1e-12);
  EXPECT_NEAR(seeds.iP[0][1], c / 8., 1e-12);
  EXPECT_NEAR(seeds.iP[0][2], 2. * c / 64., 1e-12);
  EXPECT_NEAR(seeds.dirs[0][1][0], 0., 1e-12);
  EXPECT_NEAR(seeds.dirs[0][1][1], 1., 1e-12);
}

TEST(KalmanSeeds, DiagonalPairOverAGapCountsMissedCells) {
  struct Case {
    const char* what;
    int upperCell;
    int gapAllowed;
    int expectedSeeds;
  };
  // From (2,5) to plane 6: the inner-corner line crosses plane 4 in one cell when the upper
  // cell is 7, in three cells (7, 8, 9) when it is 11.
  const Case cases[] = {
      {"one missed cell, G = 1", 7, 1, 1},
      {"three missed cells, G = 1", 11, 1, 0},
      {"plane gap 1 > G = 0", 7, 0, 0},
  };
  for (const auto& c : cases) {
    auto module = MakeModule({{"GapAllowed", std::to_string(c.gapAllowed)}});
    const HitLayout layout(geo::kX, {{2, 5}, {6, c.upperCell}, {8, 19}});
    layout.Load(*module);
    module->fTrySingle = false;
    Seeds seeds;
    EXPECT_EQ(seeds.Find(*module), c.expectedSeeds) << c.what;
  }
}

TEST(KalmanSeeds, SeedCapAndTooFewHits) {
  auto capped = MakeModule({{"WhoaNelly", "0"}});
  const HitLayout layout(geo::kX, {{2, 5}, {4, 5}, {6, 9}});
  layout.Load(*capped);
  capped->fTrySingle = false;
  Seeds seeds;
  EXPECT_EQ(seeds.Find(*capped), 0);

  auto single = MakeModule();
  const HitLayout one(geo::kX, {{2, 5}});
  one.Load(*single);
  single->fTrySingle = true;
  Seeds none;
  EXPECT_EQ(none.Find(*single), 0);
  EXPECT_TRUE(none.hits.empty());
  // The single-line tries were due and none could succeed.
  EXPECT_FALSE(single->fTrySingle);
}

TEST(KalmanSeeds, SingleLineThroughCollinearHits) {
  auto module = MakeModule();
  // Cell 5 on planes 0, 2, 4, 6: the line v = -18. Try 1 takes all four hits; tries 2 and 3
  // (from planes 3 and 4) hold two hits each and fail; the plane bound 0 leaves no pair seeds.
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5}, {6, 5}});
  layout.Load(*module);
  module->fTrySingle = true;
  Seeds seeds;
  ASSERT_EQ(seeds.Find(*module), 1);
  EXPECT_TRUE(module->fTrySingle);
  EXPECT_TRUE(seeds.zProp[0]);
  EXPECT_EQ(seeds.hits[0], (Mask{true, true, true, true}));
  for (int h = 0; h < 4; ++h) {
    EXPECT_NEAR(seeds.trajs[0][h][0], -18., 1e-9);
    EXPECT_NEAR(seeds.trajs[0][h][1], PlaneZ(2 * h), 1e-9);
    EXPECT_NEAR(seeds.dirs[0][h][0], 0., 1e-9);
    EXPECT_NEAR(seeds.dirs[0][h][1], 1., 1e-9);
  }
  // No v extent: {0, 0, 0}.
  EXPECT_EQ(seeds.iP[0], (Cov{0., 0., 0.}));
}

TEST(KalmanSeeds, SingleLineInOnePlaneUsesCellMode) {
  auto module = MakeModule();
  // Cells 4, 5, 6 of plane 2: both tries (from plane 0 and from plane 2) fit the same line
  // along v; cell mode, covariance {L^2/3, L^2/(3 dV), 2 L^2/(3 dV^2)} with dV = 8.
  const HitLayout layout(geo::kX, {{2, 4}, {2, 5}, {2, 6}});
  layout.Load(*module);
  module->fTrySingle = true;
  Seeds seeds;
  ASSERT_EQ(seeds.Find(*module), 2);
  EXPECT_FALSE(seeds.zProp[0]);
  EXPECT_NEAR(seeds.iP[0][0], 3., 1e-12);
  EXPECT_NEAR(seeds.iP[0][1], 0.375, 1e-12);
  EXPECT_NEAR(seeds.iP[0][2], 0.09375, 1e-12);
  for (int h = 0; h < 3; ++h) {
    EXPECT_NEAR(seeds.trajs[0][h][0], CellV(4 + h), 1e-9);
    EXPECT_NEAR(seeds.trajs[0][h][1], PlaneZ(2), 1e-9);
    EXPECT_NEAR(std::abs(seeds.dirs[0][h][0]), 1., 1e-9);
  }
}

TEST(KalmanSeeds, SingleLineRejectsABadFit) {
  auto module = MakeModule();
  // A zig-zag of 4 cm across 28 cm: chi2/(n - 2) far above 3 for every try.
  const HitLayout layout(geo::kX, {{0, 2}, {2, 12}, {4, 2}, {6, 12}});
  layout.Load(*module);
  module->fTrySingle = true;
  Seeds seeds;
  seeds.Find(*module);
  EXPECT_FALSE(module->fTrySingle);
}

// --- Filter ----------------------------------------------------------------------------------

namespace {
/// A same-cell seed of the first two hits (planes 0 and 2, cell 5) in plane order.
void SeedFirstTwo(int nHits, Mask& mask, Table& trajs, Table& dirs, Cov& cov) {
  mask.assign(nHits, false);
  mask[0] = mask[1] = true;
  trajs.assign(nHits, {0., 0.});
  dirs.assign(nHits, {0., 0.});
  trajs[0] = {-18., PlaneZ(0)};
  trajs[1] = {-18., PlaneZ(2)};
  dirs[0] = dirs[1] = {0., 1.};
  cov = {4. / 3., 1. / 6., 1. / 24.};
}
} // namespace

TEST(KalmanFilter, AcceptsAHitUpToTheAllowedIncrement) {
  // Planes 0, 2 at v = -18 and plane 4 at v = -14. Worked by hand from the seed covariance
  // {4/3, 1/6, 1/24}: the first two layers leave p = -18, s = 0 and {P00, P01, P11} =
  // {1.178897, 0.063064, 0.009170}; at d = 14 the third hit has dchi2 = 0.218896.
  struct Case {
    double allowed;
    int expectedHits;
    double expectedChi2;
  };
  const Case cases[] = {{0.2, 2, 0.}, {0.2188, 2, 0.}, {0.219, 3, 0.2188963}, {10., 3, 0.2188963}};
  for (const auto& c : cases) {
    auto module = MakeModule({{"DeltaChiAllowed", std::to_string(c.allowed)}});
    const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 6}});
    layout.Load(*module);
    Mask mask;
    Table trajs;
    Table dirs;
    Cov cov;
    SeedFirstTwo(3, mask, trajs, dirs, cov);
    int nHits = 2;
    const double chi2 = module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
    EXPECT_EQ(nHits, c.expectedHits) << c.allowed;
    EXPECT_NEAR(chi2, c.expectedChi2, 1e-6) << c.allowed;
    if (c.expectedHits == 3) {
      EXPECT_NEAR(trajs[2][0], -14.733220, 1e-5);
      EXPECT_DOUBLE_EQ(trajs[2][1], PlaneZ(4));
      const double s = 0.1060483;
      EXPECT_NEAR(dirs[2][0], s / std::sqrt(1. + s * s), 1e-6);
      EXPECT_NEAR(cov[0], 1.0889267, 1e-6);
      EXPECT_NEAR(cov[1], 0.0353494, 1e-6);
      EXPECT_NEAR(cov[2], 0.0041573, 1e-6);
    }
  }
}

TEST(KalmanFilter, CellModeFollowsCellsWithTheRolesOfWidthAndDepthExchanged) {
  // Cell order (2,5) (2,6) (4,7); a same-plane seed of the first two (covariance
  // {3, 0.75, 0.375}) followed along v. State: z = 17.5, dz/dv = 0, R = L^2/3 = 3. The first two
  // layers leave {P00, P01, P11} = {2.357290, 0.321527, 0.151851}; the third hit, 4 cm further
  // in v and 14 cm further in z, gives dchi2 = 1.603275 and the state z = 28.197596,
  // dz/dv = 1.023008 at v = -10.
  struct Case {
    double allowed;
    int expectedHits;
  };
  for (const Case c : {Case{1.6, 2}, Case{1.61, 3}}) {
    auto module = MakeModule({{"DeltaChiAllowed", std::to_string(c.allowed)}});
    const HitLayout layout(geo::kX, {{2, 5}, {2, 6}, {4, 7}});
    layout.Load(*module);
    Mask mask{true, true, false};
    Table trajs{{CellV(5), PlaneZ(2)}, {CellV(6), PlaneZ(2)}, {0., 0.}};
    Table dirs{{1., 0.}, {1., 0.}, {0., 0.}};
    Cov cov{3., 0.75, 0.375};
    int nHits = 2;
    const double chi2 = module->FilterTracker(+1, false, mask, trajs, dirs, cov, nHits, -1);
    EXPECT_EQ(nHits, c.expectedHits) << c.allowed;
    if (c.expectedHits == 3) {
      EXPECT_NEAR(chi2, 1.6032749, 1e-6);
      EXPECT_DOUBLE_EQ(trajs[2][0], CellV(7));
      EXPECT_NEAR(trajs[2][1], 28.197596, 1e-5);
      const double slope = 1.0230083;
      EXPECT_NEAR(dirs[2][1], slope / std::sqrt(1. + slope * slope), 1e-6);
    } else {
      EXPECT_EQ(chi2, 0.);
    }
  }
}

TEST(KalmanFilter, ZeroIncrementIsAcceptedAtZeroAllowance) {
  auto module = MakeModule({{"DeltaChiAllowed", "0"}});
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5}});
  layout.Load(*module);
  Mask mask;
  Table trajs;
  Table dirs;
  Cov cov;
  SeedFirstTwo(3, mask, trajs, dirs, cov);
  int nHits = 2;
  EXPECT_EQ(module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1), 0.);
  EXPECT_EQ(nHits, 3);
  EXPECT_EQ(mask, (Mask{true, true, true}));
}

TEST(KalmanFilter, GapStepsCountMissedPlanes) {
  // Planes 0, 2 and 6 at cell 5: the step from plane 2 to plane 6 crosses cell 5 of plane 4.
  // The miss limit is (int)(1.5 G): 1 for G = 1 (one miss allowed), 0 for G = 0.
  struct Case {
    int gap;
    int expectedHits;
  };
  for (const Case c : {Case{1, 3}, Case{0, 2}}) {
    auto module = MakeModule({{"GapAllowed", std::to_string(c.gap)}});
    const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {6, 5}});
    layout.Load(*module);
    Mask mask;
    Table trajs;
    Table dirs;
    Cov cov;
    SeedFirstTwo(3, mask, trajs, dirs, cov);
    int nHits = 2;
    module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
    EXPECT_EQ(nHits, c.expectedHits) << "G = " << c.gap;
  }
}

TEST(KalmanFilter, SeedAtTheEndOfTheWalkMakesNoStep) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5}});
  layout.Load(*module);
  Mask mask{false, false, true};
  Table trajs(3, {0., 0.});
  Table dirs(3, {0., 0.});
  trajs[2] = {-18., PlaneZ(4)};
  dirs[2] = {0., 1.};
  Cov cov{1., 0., 1.};
  int nHits = 1;
  EXPECT_EQ(module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1), 0.);
  EXPECT_EQ(nHits, 0);
  EXPECT_EQ(mask, (Mask{false, false, false}));

  Mask empty(3, false);
  int none = 7;
  EXPECT_EQ(module->FilterTracker(-1, true, empty, trajs, dirs, cov, none, -1), 0.);
  EXPECT_EQ(none, 7); // an empty mask changes nothing
}

// --- Refit and gap check ---------------------------------------------------------------------

TEST(KalmanRefit, CollinearHitsHaveNoChiSquareAndNoOutlier) {
  auto module = MakeModule({{"DeltaChiAllowed", "1"}});
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5}, {6, 5}});
  layout.Load(*module);
  Mask mask(4, true);
  Table trajs{{-18., PlaneZ(0)}, {-18., PlaneZ(2)}, {-18., PlaneZ(4)}, {-18., PlaneZ(6)}};
  Table dirs(4, {0., 1.});
  Cov cov{4. / 3., 1. / 6., 1. / 24.};
  int outlier = -1;
  EXPECT_EQ(module->FilterOnly(mask, trajs, dirs, cov, +1, true, outlier), 0.);
  EXPECT_EQ(outlier, -1);
  for (int h = 0; h < 4; ++h) {
    EXPECT_DOUBLE_EQ(trajs[h][0], -18.);
    EXPECT_DOUBLE_EQ(trajs[h][1], PlaneZ(2 * h));
  }
}

TEST(KalmanRefit, NamesTheHitFarOffTheLine) {
  auto module = MakeModule({{"DeltaChiAllowed", "2"}});
  // Five hits on cell 5 except plane 4, three cells (12 cm) away.
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 8}, {6, 5}, {8, 5}});
  layout.Load(*module);
  Mask mask(5, true);
  Table trajs(5);
  Table dirs(5, {0., 1.});
  for (int h = 0; h < 5; ++h)
    trajs[h] = {-18., PlaneZ(2 * h)};
  Cov cov{4. / 3., 1. / 6., 1. / 24.};
  int outlier = -1;
  const double chi2 = module->FilterOnly(mask, trajs, dirs, cov, +1, true, outlier);
  EXPECT_EQ(outlier, 2);
  EXPECT_GT(chi2, 2.);
}

TEST(KalmanRefit, SinglePlaneInCellModeGivesCellCentres) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{2, 4}, {2, 5}, {2, 6}});
  layout.Load(*module);
  Mask mask(3, true);
  Table trajs(3, {1., 1.});
  Table dirs(3, {0.6, 0.8});
  Cov cov{1., 2., 3.};
  int outlier = -1;
  EXPECT_EQ(module->FilterOnly(mask, trajs, dirs, cov, -1, false, outlier), 0.);
  EXPECT_EQ(outlier, -1);
  EXPECT_EQ(cov, (Cov{1., 2., 3.}));
  for (int h = 0; h < 3; ++h) {
    EXPECT_EQ(trajs[h], (std::array<double, 2>{CellV(4 + h), PlaneZ(2)}));
    EXPECT_EQ(dirs[h], (std::array<double, 2>{-1., 0.}));
  }
}

namespace {

// The gap check of a candidate: its hits in the X view, the refitted point of each hit, and
// which hits stay with the candidate (near) and which start a new one (far).
struct GapCase {
  const char* name;
  std::vector<HitLayout::Place> places;
  Table trajs;
  Mask expectedNear;
  Mask expectedFar;
  double minGapProb = 1e-4;
  bool badChannels = false;
  friend void PrintTo(const GapCase& c, std::ostream* out) { *out << c.name; }
};

// The refitted points on the centres of the hits' cells.
Table OnTheCells(const std::vector<HitLayout::Place>& places) {
  Table trajs;
  for (const auto& place : places)
    trajs.push_back({CellV(place.cell), PlaneZ(place.plane)});
  return trajs;
}

// Hits on cell 5 (v = -18) of planes 0, 2 and 10, 12: the line misses cell 5 of planes 4, 6, 8,
// each crossed over 6 cm, so each miss has a probability of about exp(-80).
const std::vector<HitLayout::Place> kThreeMissedPlanes{{0, 5}, {2, 5}, {10, 5}, {12, 5}};
const std::vector<HitLayout::Place> kOneMissedPlane{{0, 5}, {2, 5}, {6, 5}, {8, 5}};

const GapCase kGapCases[] = {
    {"SplitsAfterTwoImprobableMisses",
     kThreeMissedPlanes,
     OnTheCells(kThreeMissedPlanes),
     {true, true, false, false},
     {false, false, true, true}},
    {"NeverSplitsWhenDisabled",
     kThreeMissedPlanes,
     OnTheCells(kThreeMissedPlanes),
     {true, true, true, true},
     {false, false, false, false},
     0.},
    {"NeverSplitsAtOneMissedPlane",
     kOneMissedPlane,
     OnTheCells(kOneMissedPlane),
     {true, true, true, true},
     {false, false, false, false}},
    // Cell 5 of planes 4, 6 and 8 is on the bad-channel list of the fixture.
    {"MissedBadChannelsDoNotCount",
     kThreeMissedPlanes,
     OnTheCells(kThreeMissedPlanes),
     {true, true, true, true},
     {false, false, false, false},
     1e-4,
     true},
    // The first point lies three cells off its hit (0,5): the segment to the second point falls
    // through cells 8 and 7 of plane 0 before any hit of the candidate. The split at cell 7
    // after a falling segment would move both hits to the far part, so it is not made.
    {"NoSplitThatWouldLeaveNothingBehind",
     {{0, 5}, {2, 5}},
     {{-6., PlaneZ(0)}, {-18., PlaneZ(2)}},
     {true, true},
     {false, false}},
    // Hits on cell 5 of planes 0, 2 and 4 with the refitted point of the plane-2 hit in cell 6
    // (v = -14). The first segment ends in cell 6 of plane 2 (one miss); the second starts in
    // the same cell, which must not count again: one miss never splits. Counted twice, the
    // two improbable misses would split the track after plane 0.
    {"CellCarriedOverIsNotCountedTwice",
     {{0, 5}, {2, 5}, {4, 5}},
     {{-18., PlaneZ(0)}, {-14., PlaneZ(2)}, {-18., PlaneZ(4)}},
     {true, true, true},
     {false, false, false}},
    // Cells 5 and 6 of plane 0 share the point (-16.5, 3.5); the line falls to (-34, 59.5) at
    // (8,1), missing cells of planes 2, 4 and 6. The split is at (0,5), the last track hit met;
    // since the segment falls, cell 6 of plane 0 stays with the near part (with a rising line
    // the higher cell would go to the far part).
    {"AfterAFallingSegmentTheSplitPlaneKeepsItsHigherCells",
     {{0, 5}, {0, 6}, {8, 1}},
     {{-16.5, PlaneZ(0)}, {-16.5, PlaneZ(0)}, {-34., PlaneZ(8)}},
     {true, true, false},
     {false, false, true}},
};

class KalmanGapCheckSplit : public testing::TestWithParam<GapCase> {};

} // namespace

TEST_P(KalmanGapCheckSplit, KeepsTheNearHitsAndMovesTheFarOnes) {
  const GapCase& c = GetParam();
  auto module = MakeModule({{"MinGapProb", std::to_string(c.minGapProb)},
                            {"BadChannels", c.badChannels ? "true" : "false"}});
  const HitLayout layout(geo::kX, c.places);
  layout.Load(*module);
  module->avgY = 0.;
  Mask mask(c.places.size(), true);
  Mask far;
  module->CheckTrack(mask, c.trajs, true, far);
  EXPECT_EQ(mask, c.expectedNear);
  EXPECT_EQ(far, c.expectedFar);
}

INSTANTIATE_TEST_SUITE_P(Cases, KalmanGapCheckSplit, testing::ValuesIn(kGapCases),
                         [](const testing::TestParamInfo<GapCase>& gapCase) {
                           return std::string(gapCase.param.name);
                         });

TEST(KalmanGapCheck, MeanPositionLookup) {
  auto module = MakeModule();
  module->fView = geo::kX;
  module->avgY = 7.;
  EXPECT_EQ(module->MeanOtherViewPosition(50.), 7.); // empty table: the slice mean
  module->avgYPos = {1., 2., 3.};
  module->avgYPosZRange = {{0., 100.}, {100., 200.}, {200., 200.}};
  struct Case {
    double z, expected;
  };
  for (const Case c : {Case{-5., 1.}, Case{0., 1.}, Case{100., 1.}, Case{150., 2.}, Case{200., 2.},
                       Case{250., 3.}})
    EXPECT_EQ(module->MeanOtherViewPosition(c.z), c.expected) << c.z;
  module->fView = geo::kY;
  EXPECT_EQ(module->MeanOtherViewPosition(10.), module->avgX);
}

// --- Track finding ---------------------------------------------------------------------------

TEST(KalmanFindTracks, RemoveSameTracksKeepsTheBest) {
  auto module = MakeModule();
  module->fNChans = 3;
  const std::vector<Mask> masks{
      {true, true, false}, {true, true, false}, {true, true, false}, {false, true, true}};
  const std::vector<Table> tables(4, Table(3, {0., 0.}));
  const std::vector<Cov> covs(4, Cov{0., 0., 0.});
  struct Case {
    const char* what;
    std::vector<double> chi2;
    std::vector<bool> zProps;
    std::vector<bool> expectedIgnored;
  };
  const Case cases[] = {
      {"lowest chi2 survives",
       {3., 1., 2., 0.5},
       {true, true, true, true},
       {true, false, true, false}},
      {"tie: the earlier survives",
       {1., 1., 1., 1.},
       {true, true, true, true},
       {false, true, true, false}},
      {"other mode is no duplicate",
       {3., 1., 2., 0.5},
       {false, true, true, true},
       {false, false, true, false}},
  };
  for (const auto& c : cases) {
    std::vector<bool> ignored(4, false);
    module->RemoveSameTracks(masks, tables, tables, c.chi2, covs, c.zProps,
                             std::vector<int>{2, 2, 2, 2}, ignored);
    EXPECT_EQ(ignored, c.expectedIgnored) << c.what;
  }
}

TEST(KalmanFindTracks, StraightLineBecomesOneTrack) {
  auto module = MakeModule({{"MinHits", "3"}});
  // Cells 3..7 on X planes 0..8: slope 4 cm per 14 cm.
  const HitLayout layout(geo::kX, {{0, 3}, {2, 4}, {4, 5}, {6, 6}, {8, 7}});
  layout.Load(*module);
  module->avgX = CellV(5);
  const auto tracks = module->FindTracks(module->fSliceChans);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].NXCell(), 5u);
  EXPECT_EQ(module->fNChans, 0);
  const double slope = 4. / 14.;
  for (unsigned int i = 1; i + 1 < tracks[0].NTrajectoryPoints(); ++i) {
    const TVector3 point = tracks[0].TrajectoryPoint(i);
    const double lineX = CellV(3) + slope * (point.Z() - PlaneZ(0));
    EXPECT_NEAR(point.X(), lineX, 0.5) << i;
  }
  EXPECT_NEAR(tracks[0].Dir().X() / tracks[0].Dir().Z(), slope, 0.02);
}

TEST(KalmanFindTracks, TooFewHitsAfterATrackEndTheSearch) {
  auto module = MakeModule({{"MinHits", "4"}});
  // A line of five hits and two stray hits: after the track, 2 < MinHits hits remain.
  const HitLayout layout(geo::kX, {{0, 3}, {2, 3}, {4, 3}, {6, 3}, {8, 3}, {2, 15}, {12, 18}});
  layout.Load(*module);
  const auto tracks = module->FindTracks(module->fSliceChans);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].NXCell(), 5u);
  EXPECT_EQ(module->fNChans, 2);
}

TEST(KalmanFindTracks, LongTrackLoopPrefersTheLongCandidate) {
  // A 20-hit staircase (cells 2, 2, 3, 3, ... 11, 11 on X planes 0..38: about 1 cm off its
  // line, so its chi-square per hit is well above 0) and a perfectly straight 10-hit line
  // (cell 17 on X planes 0..18, chi-square 0). The first search with LongTrackLoop accepts
  // only candidates of at least 0.85 * 20 = 17 hits.
  std::vector<HitLayout::Place> places;
  for (int k = 0; k < 20; ++k)
    places.push_back({2 * k, 2 + k / 2});
  for (int k = 0; k < 10; ++k)
    places.push_back({2 * k, 17});
  const HitLayout layout(geo::kX, places);
  struct Case {
    const char* loop;
    unsigned int firstTrackHits;
  };
  for (const Case c : {Case{"true", 20u}, Case{"false", 10u}}) {
    auto module = MakeModule({{"LongTrackLoop", c.loop}, {"MinHits", "3"}});
    layout.Load(*module);
    const auto tracks = module->FindTracks(module->fSliceChans);
    ASSERT_EQ(tracks.size(), 2u) << c.loop;
    EXPECT_EQ(tracks[0].NXCell(), c.firstTrackHits) << c.loop;
    EXPECT_EQ(tracks[0].NXCell() + tracks[1].NXCell(), 30u) << c.loop;
  }
}

TEST(KalmanFindTracks, SinglePlaneTrackStartsNearTheSliceMean) {
  // Cells 4, 5, 6 of plane 2 (v = -22, -18, -14): a cell-mode track along v, seeded by a
  // single-line fit (pairs need an upper hit below the highest plane).
  const HitLayout layout(geo::kX, {{2, 4}, {2, 5}, {2, 6}});
  struct Case {
    double sliceMean;
    double expectedStartV;
    double expectedStopV;
  };
  for (const Case c : {Case{100., -14., -22.}, Case{-100., -22., -14.}}) {
    auto module = MakeModule({{"MinHits", "3"}, {"LargeSliceHits", "3"}});
    layout.Load(*module);
    module->avgX = c.sliceMean;
    const auto tracks = module->FindTracks(module->fSliceChans);
    ASSERT_EQ(tracks.size(), 1u) << c.sliceMean;
    const rb::Track& track = tracks[0];
    EXPECT_EQ(track.NXCell(), 3u);
    EXPECT_DOUBLE_EQ(track.Start().X(), c.expectedStartV) << c.sliceMean;
    EXPECT_DOUBLE_EQ(track.Stop().X(), c.expectedStopV) << c.sliceMean;
    // The direction points from the start to the stop.
    EXPECT_GT(track.Dir().X() * (c.expectedStopV - c.expectedStartV), 0.) << c.sliceMean;
  }
}

namespace {
/// Two sloped lines and two stray hits, shifted by whole cells and planes.
std::vector<HitLayout::Place> ShiftedLayout(int cellShift, int planeShift) {
  std::vector<HitLayout::Place> places;
  for (int k = 0; k < 9; ++k)
    places.push_back({2 * k + planeShift, 2 + k + cellShift, 25.f + k});
  for (int k = 0; k < 7; ++k)
    places.push_back({2 * k + 4 + planeShift, 15 - k / 2 + cellShift, 30.f - k});
  places.push_back({6 + planeShift, 14 + cellShift, 12.f});
  places.push_back({20 + planeShift, 1 + cellShift, 9.f});
  return places;
}

struct Found {
  std::vector<std::size_t> keys;
  std::vector<std::array<double, 2>> points;
};

std::vector<Found> RunShifted(int cellShift, int planeShift, bool reverseInput) {
  auto module = MakeModule({{"MinHits", "4"}, {"GapAllowed", "2"}});
  const HitLayout layout(geo::kX, ShiftedLayout(cellShift, planeShift));
  layout.Load(*module);
  module->avgX = CellV(8 + cellShift);
  auto chans = module->fSliceChans;
  if (reverseInput)
    std::reverse(chans.begin(), chans.end());
  std::vector<Found> found;
  for (const auto& track : module->FindTracks(chans)) {
    Found f;
    for (unsigned int h = 0; h < track.NCell(); ++h)
      f.keys.push_back(track.Cell(h).key());
    std::sort(f.keys.begin(), f.keys.end());
    for (unsigned int p = 0; p < track.NTrajectoryPoints(); ++p)
      f.points.push_back({track.TrajectoryPoint(p).X(), track.TrajectoryPoint(p).Z()});
    found.push_back(f);
  }
  return found;
}
} // namespace

TEST(KalmanFindTracks, ShiftingAllHitsShiftsTheTracks) {
  const auto reference = RunShifted(0, 0, false);
  ASSERT_EQ(reference.size(), 2u);
  EXPECT_GE(reference[0].keys.size(), 9u);
  EXPECT_GE(reference[1].keys.size(), 7u);
  struct Case {
    int cells, planes;
    bool reverse;
  };
  for (const Case c : {Case{2, 0, false}, Case{-1, 0, false}, Case{0, 2, false}, Case{3, 4, false},
                       Case{0, 0, true}}) {
    const auto shifted = RunShifted(c.cells, c.planes, c.reverse);
    ASSERT_EQ(shifted.size(), reference.size()) << c.cells << " " << c.planes;
    for (std::size_t t = 0; t < shifted.size(); ++t) {
      EXPECT_EQ(shifted[t].keys, reference[t].keys) << c.cells << " " << c.planes;
      ASSERT_EQ(shifted[t].points.size(), reference[t].points.size());
      for (std::size_t p = 0; p < shifted[t].points.size(); ++p) {
        EXPECT_NEAR(shifted[t].points[p][0], reference[t].points[p][0] + 4. * c.cells, 1e-6);
        EXPECT_NEAR(shifted[t].points[p][1], reference[t].points[p][1] + 7. * c.planes, 1e-6);
      }
    }
  }
}

TEST(KalmanRefit, CellModeSinglePlaneTestLooksAtEveryHit) {
  // Cell order (2,4) (4,5) (2,6): the first and last hits share plane 2, the middle one does
  // not, so the candidate is refitted rather than laid on its cell centres.
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{2, 4}, {4, 5}, {2, 6}});
  layout.Load(*module);
  Mask mask(3, true);
  Table trajs{{CellV(4), PlaneZ(2)}, {CellV(5), PlaneZ(4)}, {CellV(6), PlaneZ(2)}};
  Table dirs(3, {1., 0.});
  Cov cov{3., 0.1, 0.01};
  int outlier = -1;
  module->FilterOnly(mask, trajs, dirs, cov, +1, false, outlier);
  EXPECT_NE(cov, (Cov{3., 0.1, 0.01})) << "the refit ran";
  EXPECT_NE(trajs[1], (std::array<double, 2>{CellV(5), PlaneZ(4)}));
}

TEST(KalmanRefit, HitsWithoutLightWeighEqually) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5, 0.f}, {2, 5, 0.f}, {4, 5, 0.f}, {4, 6, 0.f}});
  layout.Load(*module);
  Mask mask(4, true);
  Table trajs{{-18., PlaneZ(0)}, {-18., PlaneZ(2)}, {-16., PlaneZ(4)}, {-16., PlaneZ(4)}};
  Table dirs(4, {0., 1.});
  Cov cov{4. / 3., 1. / 6., 1. / 24.};
  int outlier = -1;
  const double chi2 = module->FilterOnly(mask, trajs, dirs, cov, +1, true, outlier);
  EXPECT_TRUE(std::isfinite(chi2));
  // The last layer's two hits (v = -18 and -14) average to -16 with equal weights.
  EXPECT_NEAR(trajs[2][0], trajs[3][0], 1e-12);
  EXPECT_LT(std::abs(trajs[3][0] + 16.), 2.);
}

TEST(KalmanFindTracks, RemoveHitsFromSignalKeepsTheOrderOfTheRest) {
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5}, {6, 9}});
  layout.Load(*module);
  rb::Track track(rb::Cluster(geo::kX, 0), -18., 3.5, 0., 1., 0);
  track.Add(module->fSliceChans[1].GetHit(), 1.);
  track.Add(module->fSliceChans[3].GetHit(), 1.);
  EXPECT_EQ(module->RemoveHitsFromSignal(track), 2);
  EXPECT_EQ(module->fNChans, 2);
  ASSERT_EQ(module->fSliceChans.size(), 2u);
  EXPECT_EQ(module->fSliceChans[0].Plane(), 0);
  EXPECT_EQ(module->fSliceChans[1].Plane(), 4);
  // A track of hits that are no longer free removes nothing.
  EXPECT_EQ(module->RemoveHitsFromSignal(track), 0);
  EXPECT_EQ(module->fNChans, 2);
}

TEST(KalmanSlice, MeanPositionBinsAlongZ) {
  // X hits at z 3.5, 115.5, 227.5 (planes 0, 16, 32): extent 224 cm, two bins of 112 cm and the
  // zero-width bin at the far end; the hit at 115.5 lies on the inner edge and counts in both
  // neighbours. Y hits at z 10.5 and 38.5 span less than 100 cm: one bin.
  auto module = MakeModule({{"MinHits", "10"}}); // no view is searched
  const HitLayout xHits(geo::kX, {{0, 5}, {16, 10}, {32, 15}});
  const HitLayout yHits(geo::kY, {{1, 3}, {5, 7}});
  xHits.Load(*module);
  rb::Cluster slice(geo::kXorY, 0);
  for (std::size_t k = 0; k < 3; ++k)
    slice.Add(art::Ptr<rb::CellHit>(art::ProductID(11), &xHits.Hits()[k], k), 1.);
  for (std::size_t k = 0; k < 2; ++k)
    slice.Add(art::Ptr<rb::CellHit>(art::ProductID(12), &yHits.Hits()[k], k), 1.);
  EXPECT_TRUE(module->TracksOfSlice(slice).empty());
  using Ranges = std::vector<std::vector<double>>;
  EXPECT_EQ(module->avgXPosZRange, (Ranges{{3.5, 115.5}, {115.5, 227.5}, {227.5, 227.5}}));
  ASSERT_EQ(module->avgXPos.size(), 3u);
  EXPECT_DOUBLE_EQ(module->avgXPos[0], (-18. + 2.) / 2.);
  EXPECT_DOUBLE_EQ(module->avgXPos[1], (2. + 22.) / 2.);
  EXPECT_DOUBLE_EQ(module->avgXPos[2], 22.);
  EXPECT_EQ(module->avgYPosZRange, (Ranges{{10.5, 38.5}}));
  ASSERT_EQ(module->avgYPos.size(), 1u);
  EXPECT_DOUBLE_EQ(module->avgYPos[0], (-26. + -10.) / 2.);

  // Without X hits: the single bin (100000, 0) holding the slice's mean x.
  rb::Cluster onlyY(geo::kXorY, 0);
  for (std::size_t k = 0; k < 2; ++k)
    onlyY.Add(art::Ptr<rb::CellHit>(art::ProductID(12), &yHits.Hits()[k], k), 1.);
  module->TracksOfSlice(onlyY);
  EXPECT_EQ(module->avgXPosZRange, (Ranges{{100000., 0.}}));
  ASSERT_EQ(module->avgXPos.size(), 1u);
  EXPECT_EQ(module->avgXPos[0], module->avgX);
}

// A hit whose PE is negative or not finite takes no part: the slice gives exactly what it gives
// without that hit (tracks to the last bit, mean positions, z bins), both where single-line fits
// are tried (LargeSliceHits reached) and where only pair seeds are, and the hit is listed as
// skipped. Each view holds a line of six good hits and, in its middle, one such hit.
TEST(KalmanSlice, HitsWithAMalformedPETakeNoPart) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float pe;
    const char* largeSliceHits;
  };
  const Case cases[] = {
      {"NaN, single-line fits", nan, "6"},       {"NaN, pair seeds", nan, "10000"},
      {"negative, single-line fits", -3.f, "6"}, {"negative, pair seeds", -3.f, "10000"},
      {"infinite, single-line fits", inf, "6"},  {"minus infinity, pair seeds", -inf, "10000"},
  };
  for (const auto& c : cases) {
    auto module = MakeModule({{"LargeSliceHits", c.largeSliceHits}});
    const HitLayout xHits(geo::kX,
                          {{0, 3}, {2, 4}, {4, 5}, {6, 6, c.pe}, {8, 7}, {10, 8}, {12, 9}});
    const HitLayout yHits(geo::kY,
                          {{1, 10}, {3, 10}, {5, 10}, {7, 10, c.pe}, {9, 10}, {11, 10}, {13, 10}});
    xHits.Load(*module);
    rb::Cluster with(geo::kXorY, 0);
    rb::Cluster without(geo::kXorY, 0);
    for (std::size_t k = 0; k < 7; ++k)
      for (auto* slice : {&with, &without}) {
        if (k == 3 && slice == &without)
          continue;
        slice->Add(art::Ptr<rb::CellHit>(art::ProductID(11), &xHits.Hits()[k], k), 1.);
        slice->Add(art::Ptr<rb::CellHit>(art::ProductID(12), &yHits.Hits()[k], k), 1.);
      }

    const auto expected = module->TracksOfSlice(without);
    ASSERT_TRUE(module->fMalformedHits.empty()) << c.what;
    const double expectedAvgX = module->avgX;
    const double expectedAvgY = module->avgY;
    const auto expectedXBins = module->avgXPos;
    const auto expectedYBins = module->avgYPos;
    const auto expectedXRanges = module->avgXPosZRange;

    const auto tracks = module->TracksOfSlice(with);
    ASSERT_EQ(tracks.size(), 2u) << c.what;
    ASSERT_EQ(expected.size(), 2u) << c.what;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
      ASSERT_EQ(tracks[t].NCell(), 6u) << c.what << " track " << t;
      for (unsigned int h = 0; h < 6; ++h)
        EXPECT_EQ(tracks[t].Cell(h), expected[t].Cell(h)) << c.what << " track " << t;
      ASSERT_EQ(tracks[t].NTrajectoryPoints(), expected[t].NTrajectoryPoints()) << c.what;
      for (unsigned int p = 0; p < tracks[t].NTrajectoryPoints(); ++p)
        EXPECT_EQ(tracks[t].TrajectoryPoint(p), expected[t].TrajectoryPoint(p))
            << c.what << " track " << t << " point " << p;
    }
    EXPECT_EQ(module->avgX, expectedAvgX) << c.what;
    EXPECT_EQ(module->avgY, expectedAvgY) << c.what;
    EXPECT_EQ(module->avgXPos, expectedXBins) << c.what;
    EXPECT_EQ(module->avgYPos, expectedYBins) << c.what;
    EXPECT_EQ(module->avgXPosZRange, expectedXRanges) << c.what;

    ASSERT_EQ(module->fMalformedHits.size(), 2u) << c.what;
    EXPECT_EQ(module->fMalformedHits[0].plane, 6) << c.what;
    EXPECT_EQ(module->fMalformedHits[0].cell, 6) << c.what;
    EXPECT_EQ(module->fMalformedHits[1].plane, 7) << c.what;
    EXPECT_EQ(module->fMalformedHits[1].cell, 10) << c.what;
    for (const auto& hit : module->fMalformedHits)
      EXPECT_TRUE(std::isnan(c.pe) ? std::isnan(hit.pe) : hit.pe == c.pe) << c.what;
  }
}

// --- Further hand-worked cases ---------------------------------------------------------------
// The expected numbers below come from a separate step-by-step evaluation of the filter and
// refit formulas (prediction, gain, PE weights, forward and backward passes, combination).

TEST(KalmanFilter, TwoHitLayerIsAveragedByLight) {
  // Seed on cell 5 of planes 0 and 2; plane 4 holds cell 5 (20 PE, on the line, taken first:
  // distance 0 against 2 for cell 6) and cell 6 (60 PE, dchi2 1.0655833, inside the window
  // [5 - G, 5 + G] that the first acceptance opens). The layer state is the PE-weighted mean of
  // the two updates.
  auto module = MakeModule({{"DeltaChiAllowed", "10"}, {"GapAllowed", "1"}});
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5}, {4, 5, 20.f}, {4, 6, 60.f}});
  layout.Load(*module);
  Mask mask;
  Table trajs;
  Table dirs;
  Cov cov;
  SeedFirstTwo(4, mask, trajs, dirs, cov);
  int nHits = 2;
  const double chi2 = module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
  EXPECT_EQ(nHits, 4);
  EXPECT_EQ(mask, (Mask{true, true, true, true}));
  EXPECT_NEAR(chi2, 1.0655833293, 1e-8);
  for (const int h : {2, 3}) {
    EXPECT_NEAR(trajs[h][0], -16.1392160015, 1e-8) << h;
    EXPECT_DOUBLE_EQ(trajs[h][1], PlaneZ(4)) << h;
    EXPECT_NEAR(dirs[h][0], 0.0301892082, 1e-9) << h;
    EXPECT_NEAR(dirs[h][1], 0.9995442020, 1e-9) << h;
  }
  EXPECT_NEAR(cov[0], 0.8924929957, 1e-9);
  EXPECT_NEAR(cov[1], 0.0189050149, 1e-9);
  EXPECT_NEAR(cov[2], 0.0039654347, 1e-9);
}

TEST(KalmanRefit, ForwardBackwardCombinationOnFourPlanes) {
  // Planes 0..6 with a two-hit layer on plane 2 (cells 5 and 6, 20 and 60 PE); started from
  // v = -18 at plane 0 with slope 0.2 and covariance {1, 0.1, 0.05}. Plane 0 takes the backward
  // estimate, plane 6 the forward one, planes 2 and 4 the inverse-sigma weighted mean.
  auto module = MakeModule({{"DeltaChiAllowed", "0.5"}});
  const HitLayout layout(geo::kX, {{0, 5}, {2, 5, 20.f}, {2, 6, 60.f}, {4, 7}, {6, 7}});
  layout.Load(*module);
  Mask mask(5, true);
  Table trajs(5, {0., 0.});
  Table dirs(5, {0., 0.});
  const double s0 = 0.2;
  trajs[0] = {-18., PlaneZ(0)};
  dirs[0] = {s0 / std::sqrt(1. + s0 * s0), 1. / std::sqrt(1. + s0 * s0)};
  Cov cov{1., 0.1, 0.05};
  int outlier = -1;
  const double chi2 = module->FilterOnly(mask, trajs, dirs, cov, +1, true, outlier);
  EXPECT_NEAR(chi2, 7.9795236326, 1e-8);
  EXPECT_EQ(outlier, 1); // the largest increment above 0.5
  const double expectedV[] = {-17.7037233699, -14.7787028465, -14.7787028465, -11.3084436295,
                              -8.8468398282};
  const double expectedDv[] = {0.2063593570, 0.2029926507, 0.2029926507, 0.2238070380,
                               0.2076740377};
  const int planes[] = {0, 2, 2, 4, 6};
  for (int h = 0; h < 5; ++h) {
    EXPECT_NEAR(trajs[h][0], expectedV[h], 1e-8) << h;
    EXPECT_DOUBLE_EQ(trajs[h][1], PlaneZ(planes[h])) << h;
    EXPECT_NEAR(dirs[h][0], expectedDv[h], 1e-9) << h;
    EXPECT_NEAR(dirs[h][1], std::sqrt(1. - expectedDv[h] * expectedDv[h]), 1e-9) << h;
  }
  EXPECT_NEAR(cov[0], 0.4730180100, 1e-9);
  EXPECT_NEAR(cov[1], -0.0144765782, 1e-9);
  EXPECT_NEAR(cov[2], 0.0007244146, 1e-9);
}

TEST(KalmanRefit, CellModeCombinationWithATwoHitCell) {
  // Cell order (2,5) (4,5) (6,6) (8,7) (10,8): cell 5 holds two hits (20 and 60 PE), one
  // layer. Followed along v from z = 17.5 with dz/dv = 3 and covariance {3, 0.5, 0.2}; cell 5
  // takes the backward estimate, cell 8 the forward one.
  auto module = MakeModule({{"DeltaChiAllowed", "0.05"}});
  const HitLayout layout(geo::kX, {{2, 5, 20.f}, {4, 5, 60.f}, {6, 6}, {8, 7}, {10, 8}});
  layout.Load(*module);
  Mask mask(5, true);
  Table trajs(5, {0., 0.});
  Table dirs(5, {0., 0.});
  const double s0 = 3.;
  trajs[0] = {CellV(5), PlaneZ(2)};
  dirs[0] = {1. / std::sqrt(1. + s0 * s0), s0 / std::sqrt(1. + s0 * s0)};
  Cov cov{3., 0.5, 0.2};
  int outlier = -1;
  const double chi2 = module->FilterOnly(mask, trajs, dirs, cov, +1, false, outlier);
  EXPECT_NEAR(chi2, 4.3424488492, 1e-8);
  EXPECT_EQ(outlier, 0);
  const double expectedZ[] = {25.7078108742, 25.7078108742, 42.2690165925, 58.8719120737,
                              75.3964124823};
  const double expectedDv[] = {0.2351609519, 0.2351609519, 0.2265705568, 0.2266966518,
                               0.2295228046};
  const int cells[] = {5, 5, 6, 7, 8};
  for (int h = 0; h < 5; ++h) {
    EXPECT_DOUBLE_EQ(trajs[h][0], CellV(cells[h])) << h;
    EXPECT_NEAR(trajs[h][1], expectedZ[h], 1e-8) << h;
    EXPECT_NEAR(dirs[h][0], expectedDv[h], 1e-9) << h;
    EXPECT_NEAR(dirs[h][1], std::sqrt(1. - expectedDv[h] * expectedDv[h]), 1e-9) << h;
  }
  EXPECT_NEAR(cov[0], 0.5531503973, 1e-9);
  EXPECT_NEAR(cov[1], -0.0515749982, 1e-9);
  EXPECT_NEAR(cov[2], 0.0111920311, 1e-9);
}

TEST(KalmanFilter, BadChannelsWidenTheWindowOfALayer) {
  // Seed on cell 4 (v = -22) of planes 0 and 2; plane 4 holds cell 4 (on the line, taken
  // first) and cell 6. With G = 1 the first acceptance opens the window [3, 5]; cell 5 of
  // plane 4 is bad, so with bad channels taken into account the high bound moves on to 6 and
  // cell 6 is examined (and accepted under a large allowance).
  struct Case {
    const char* badChannels;
    int expectedHits;
  };
  for (const Case c : {Case{"false", 3}, Case{"true", 4}}) {
    auto module = MakeModule(
        {{"GapAllowed", "1"}, {"DeltaChiAllowed", "1e9"}, {"BadChannels", c.badChannels}});
    const HitLayout layout(geo::kX, {{0, 4}, {2, 4}, {4, 4}, {4, 6}});
    layout.Load(*module);
    Mask mask{true, true, false, false};
    Table trajs(4, {0., 0.});
    Table dirs(4, {0., 0.});
    trajs[0] = {CellV(4), PlaneZ(0)};
    trajs[1] = {CellV(4), PlaneZ(2)};
    dirs[0] = dirs[1] = {0., 1.};
    Cov cov{4. / 3., 1. / 6., 1. / 24.};
    int nHits = 2;
    module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
    EXPECT_EQ(nHits, c.expectedHits) << c.badChannels;
    EXPECT_EQ(mask[3], c.expectedHits == 4) << c.badChannels;
  }
}

TEST(KalmanFilter, GapStepLeavingTheDetectorEndsTheWalk) {
  // Hits on the line v = 34 + (4/14)(z - 17.5): cells 17 and 18 of planes 0 and 2 seed it. The
  // gap step toward plane 6 aims at z = 45.5 - 5 = 40.5, v = 40.57 (whole part 40, not beyond
  // the half width 40): the walk goes on and takes the hit. Toward plane 8 it aims at
  // z = 54.5, v = 44.57: the walk ends before the hit.
  struct Case {
    int farPlane;
    int expectedHits;
  };
  for (const Case c : {Case{6, 3}, Case{8, 2}}) {
    auto module = MakeModule({{"GapAllowed", "3"}, {"DeltaChiAllowed", "1e9"}});
    const HitLayout layout(geo::kX, {{0, 17}, {2, 18}, {c.farPlane, 19}});
    layout.Load(*module);
    Mask mask{true, true, false};
    Table trajs{{CellV(17), PlaneZ(0)}, {CellV(18), PlaneZ(2)}, {0., 0.}};
    const double slope = 4. / 14.;
    const std::array<double, 2> direction{slope / std::sqrt(1. + slope * slope),
                                          1. / std::sqrt(1. + slope * slope)};
    Table dirs{direction, direction, {0., 0.}};
    Cov cov{4. / 3., 1. / 6., 1. / 24.};
    int nHits = 2;
    module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
    EXPECT_EQ(nHits, c.expectedHits) << "hit on plane " << c.farPlane;
  }
}

TEST(KalmanSeeds, PlaneBoundFollowsTheSuccessfulSingleLineTry) {
  // Zig-zag hits below a straight run on cell 10 (every fit that includes a zig-zag hit is far
  // above chi2/(n - 2) = 3). Upper hits of pair seeds must lie below the plane bound.
  struct Case {
    const char* what;
    std::vector<HitLayout::Place> places;
    int expectedSeeds;
    Mask expectedSingle;
  };
  const Case cases[] = {
      // F = 0, H = 8: try 2 from plane 4 holds the run (4, 6, 8); try 3 from plane 6 has two
      // hits. Bound 4: only (2,16) is an upper hit, pairing diagonally with (0,2).
      {"only try 2 succeeds",
       {{0, 2}, {2, 16}, {4, 10}, {6, 10}, {8, 10}},
       2,
       {false, false, true, true, true}},
      // F = 0, H = 14: try 2 from plane 7 takes (8,2) too and fails; try 3 from plane 10 holds
      // the run. Bound 10: (8,2) pairs with (6,2) in the same cell, (2,16) with (0,2); the
      // diagonal (6,2)-(2,16) misses many cells of plane 4.
      {"only try 3 succeeds",
       {{0, 2}, {2, 16}, {6, 2}, {8, 2}, {10, 10}, {12, 10}, {14, 10}},
       3,
       {false, false, false, false, true, true, true}},
  };
  for (const auto& c : cases) {
    auto module = MakeModule({{"GapAllowed", "1"}});
    const HitLayout layout(geo::kX, c.places);
    layout.Load(*module);
    module->fTrySingle = true;
    Seeds seeds;
    EXPECT_EQ(seeds.Find(*module), c.expectedSeeds) << c.what;
    EXPECT_TRUE(module->fTrySingle) << c.what;
    ASSERT_FALSE(seeds.hits.empty()) << c.what;
    EXPECT_TRUE(seeds.zProp[0]) << c.what;
    EXPECT_EQ(seeds.hits[0], c.expectedSingle) << c.what;
  }
}

TEST(KalmanFilter, TwoHitLayerWithoutLightIsAveragedEqually) {
  // The layout of TwoHitLayerIsAveragedByLight with no light in any hit: the layer state is
  // the plain mean of the two updates.
  auto module = MakeModule({{"DeltaChiAllowed", "10"}, {"GapAllowed", "1"}});
  const HitLayout layout(geo::kX, {{0, 5, 0.f}, {2, 5, 0.f}, {4, 5, 0.f}, {4, 6, 0.f}});
  layout.Load(*module);
  Mask mask;
  Table trajs;
  Table dirs;
  Cov cov;
  SeedFirstTwo(4, mask, trajs, dirs, cov);
  int nHits = 2;
  const double chi2 = module->FilterTracker(+1, true, mask, trajs, dirs, cov, nHits, -1);
  EXPECT_EQ(nHits, 4);
  EXPECT_NEAR(chi2, 1.0655833293, 1e-8);
  EXPECT_NEAR(trajs[3][0], -16.7594773343, 1e-8);
  EXPECT_NEAR(dirs[3][0], 0.0201312359, 1e-9);
  EXPECT_NEAR(cov[0], 0.9579708809, 1e-9);
  EXPECT_NEAR(cov[1], 0.0243864856, 1e-9);
  EXPECT_NEAR(cov[2], 0.0040294062, 1e-9);
}

TEST(KalmanSeeds, SingleLineThroughHitsWithoutLight) {
  // Cell 5 of planes 0, 2, 4, no light: equal weights, the fit lies on the hits (chi-square 0);
  // tries 2 and 3 hold fewer than three hits.
  auto module = MakeModule();
  const HitLayout layout(geo::kX, {{0, 5, 0.f}, {2, 5, 0.f}, {4, 5, 0.f}});
  layout.Load(*module);
  module->fTrySingle = true;
  Seeds seeds;
  ASSERT_EQ(seeds.Find(*module), 1);
  EXPECT_TRUE(module->fTrySingle);
  EXPECT_TRUE(seeds.zProp[0]);
  EXPECT_EQ(seeds.hits[0], (Mask{true, true, true}));
  for (int h = 0; h < 3; ++h)
    EXPECT_NEAR(seeds.trajs[0][h][0], CellV(5), 1e-9) << h;
}

TEST(KalmanFilter, WalkingDownTiesGoToTheHitMetFirst) {
  // Started at (8,8) (v = -6, z = 45.5) with slope 0.4 and walked toward lower planes: (4,7)
  // is taken, then plane 2 holds cells 5 and 6, both at distance 0 from the layer state
  // (residual below 1 cm for cell 5, a crossing of cell 6). Walking down, cell 6 (the higher
  // index) is met first and updates the layer before cell 5. Taken the other way round, the
  // layer point would be -15.83 instead of -14.72.
  auto module = MakeModule({{"DeltaChiAllowed", "100"}, {"GapAllowed", "1"}});
  const HitLayout layout(geo::kX, {{2, 5, 20.f}, {2, 6, 60.f}, {4, 7}, {6, 8}});
  layout.Load(*module);
  Mask mask{false, false, false, true};
  Table trajs(4, {0., 0.});
  Table dirs(4, {0., 0.});
  const double s0 = 0.4;
  trajs[3] = {CellV(8), PlaneZ(6)};
  dirs[3] = {s0 / std::sqrt(1. + s0 * s0), 1. / std::sqrt(1. + s0 * s0)};
  Cov cov{4. / 3., 1. / 6., 1. / 24.};
  int nHits = 1;
  const double chi2 = module->FilterTracker(-1, true, mask, trajs, dirs, cov, nHits, -1);
  EXPECT_EQ(nHits, 4);
  EXPECT_NEAR(chi2, 0.8718620360, 1e-8);
  EXPECT_NEAR(trajs[0][0], -14.7233078090, 1e-8);
  EXPECT_NEAR(trajs[1][0], -14.7233078090, 1e-8);
  EXPECT_NEAR(trajs[2][0], -10.2539588481, 1e-8);
  EXPECT_NEAR(trajs[3][0], -6., 1e-8);
  EXPECT_NEAR(dirs[0][0], 0.2936190379, 1e-9);
  EXPECT_NEAR(dirs[2][0], 0.3025781144, 1e-9);
  EXPECT_NEAR(dirs[3][0], 0.3713906764, 1e-9);
  EXPECT_NEAR(cov[0], 1.0413305240, 1e-9);
  EXPECT_NEAR(cov[1], -0.0346741625, 1e-9);
  EXPECT_NEAR(cov[2], 0.0049871617, 1e-9);
}

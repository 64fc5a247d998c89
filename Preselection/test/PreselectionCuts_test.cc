// The per-slice decisions of the preselection at the exact edges of their bands and bounds.
// Thresholds are worked out by hand from the band formulas, e.g. weak band (50, 135] at
// n = 135: 1.1/85 * 135 - 1.65 = 0.0970588.
#include "Preselection/PreselectionCuts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using namespace dorv::presel;

struct AngleCase {
  double n, ratio, cosmicvar;
  bool fails;
};

TEST(PreselectionCuts, WeakAngleCutBands) {
  // Where two neighbouring bands disagree, the value is chosen between their thresholds.
  const AngleCase cases[] = {
      {50, 0.9, -5., false},     // n <= 50: never failed
      {51, 0.9, -1., true},      // (50,135]: threshold -0.98
      {135, 0.9, 0.09, true},    // threshold 0.0970588
      {135, 0.9, 0.1, false},    // (135,250] would give 0.1043 and fail
      {136, 0.9, 0.1097, false}, // (135,250]: 0.109565; (50,135] would give 0.11 and fail
      {136, 0.9, 0.1095, true},
      {250, 0.9, 0.702, true},  // (135,250]: 0.704348; (250,500] would give 0.7 and pass
      {251, 0.9, 0.702, false}, // (250,500]: 0.7004
      {251, 0.9, 0.7, true},
      {500, 0.9, 0.79, true},  // (250,500]: 0.8
      {500, 0.9, 0.85, false}, // n > 500 would fail it (> 0.8)
      {501, 0.9, 0.85, true},
      {501, 0.9, 0.8, false},   // strict
      {501, 0.88, 0.85, false}, // r must exceed 0.88
      {501, 0.8801, 0.85, true},
      {300, 0.88, -10., false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AngleCutFails(c.cosmicvar, c.n, c.ratio, false), c.fails)
        << "weak: n " << c.n << " r " << c.ratio << " cosmicvar " << c.cosmicvar;
}

TEST(PreselectionCuts, StrongAngleCutBands) {
  const AngleCase cases[] = {
      {30, 0.9, -2., false},   // n <= 30: never failed
      {31, 0.9, -2., true},    // (30,135]: cosmicvar < -1
      {31, 0.9, -1., false},   // strict
      {135, 0.9, -0.5, false}, // (135,250] would give 0.35 and fail
      {136, 0.9, 0.35, true},  // (135,250]: 0.612 - 0.2575 = 0.3545
      {136, 0.9, 0.36, false},
      {136, 0.8, 0., false}, // r must exceed 0.8
      {136, 0.81, 0., true},
      {250, 0.9, 0.85, true},  // (135,250]: 0.8675; (250,500] would give 0.8075
      {251, 0.9, 0.85, false}, // (250,500]: 0.808
      {300, 0.83, 0., false},  // (250,500] needs r > 0.83
      {300, 0.8301, 0., true}, // threshold 0.8325
      {500, 0.9, 0.95, false}, // (250,500]: 0.9325; n > 500 would fail it
      {500, 0.9, 0.93, true},
      {501, 0.9, 0.95, true}, // n > 500: cosmicvar > 0.9
      {501, 0.9, 0.9, false},
      {501, 0.8, 0.95, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AngleCutFails(c.cosmicvar, c.n, c.ratio, true), c.fails)
        << "strong: n " << c.n << " r " << c.ratio << " cosmicvar " << c.cosmicvar;
}

TEST(PreselectionCuts, UncontainedCounterTakesFirstConditionOnly) {
  const FiducialBounds bounds{-10., 10., -20., 20., 5., 100.};
  struct Case {
    double x, y, z;
    unsigned int counter;
  };
  const Case cases[] = {
      {-50., 30., 50., 0}, // above maxY and below minX: only counter 0
      {0., 21., 200., 0},
      {0., -30., 200., 1},
      {11., 0., 0., 2},
      {-11., 0., 0., 3},
      {0., 0., 4., 4},
      {0., 0., 101., 5},
      {10., 20., 100., kNoCounter}, // bounds themselves are inside (strict tests)
      {-10., -20., 5., kNoCounter},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UncontainedCounter(bounds, c.x, c.y, c.z), c.counter)
        << "hit at (" << c.x << ", " << c.y << ", " << c.z << ")";
}

TEST(PreselectionCuts, ContainmentClassesAlongZ) {
  struct Case {
    double minz, maxz;
    ContainmentClasses expected;
  };
  const Case cases[] = {
      {20., 90., {true, false, false, false}},      {5., 110., {false, true, false, false}},
      {5., 90., {false, false, true, false}},       {20., 110., {false, false, false, true}},
      {10., 90., {false, false, false, false}},     // minz on zlow: no class
      {20., 100., {false, false, false, false}},    // maxz on zhigh: no class
      {-9999., 9999., {false, true, false, false}}, // defaults of a slice without a track
  };
  for (const auto& c : cases) {
    const ContainmentClasses got = ClassifyAlongZ(c.minz, c.maxz, 10., 100.);
    EXPECT_EQ(got.contained, c.expected.contained) << c.minz << " " << c.maxz;
    EXPECT_EQ(got.throughGoing, c.expected.throughGoing) << c.minz << " " << c.maxz;
    EXPECT_EQ(got.entering, c.expected.entering) << c.minz << " " << c.maxz;
    EXPECT_EQ(got.exiting, c.expected.exiting) << c.minz << " " << c.maxz;
  }
}

TEST(PreselectionCuts, ExitingTest) {
  constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    double sz, ez;
    std::uint32_t pxLo, pxHi, pyLo, pyHi;
    double angle;
    bool exiting;
  };
  const Case cases[] = {
      {20., 50., 10, 14, 11, 15, 0.8, true}, // 5 planes in each view
      {50., 20., 10, 14, 11, 15, 0.8, true}, // reversed track
      {20., 50., 10, 14, 11, 15, -0.76, true},
      {20., 50., 10, 14, 11, 15, 0.75, false}, // |angle| must exceed 0.75
      {20., 50., 10, 14, 11, 15, -0.75, false},
      {20., 50., 10, 13, 11, 15, 0.8, false},   // 4 X planes
      {20., 50., 10, 14, 11, 14, 0.8, false},   // 4 Y planes
      {20., 50., kNone, 0, 11, 15, 0.8, false}, // no X hits: span wraps to 2
      {5., 50., 10, 14, 11, 15, 0.8, false},    // starts before zlow
      {20., 20., 10, 14, 11, 15, 0.8, false},   // does not advance
      {0., 0., 10, 14, 11, 15, 1., false},      // slice without a track
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsExiting(c.sz, c.ez, 10., c.pxLo, c.pxHi, c.pyLo, c.pyHi, c.angle), c.exiting)
        << "sz " << c.sz << " ez " << c.ez << " X " << c.pxLo << "-" << c.pxHi << " Y " << c.pyLo
        << "-" << c.pyHi << " angle " << c.angle;
}

} // namespace

#include "Geometry/LinFitMinDperp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

struct Fit {
  double chi2, x1, y1, x2, y2;
};

Fit RunFit(std::vector<double> const& x, std::vector<double> const& y,
           std::vector<double> const& w) {
  Fit f{};
  f.chi2 = geo::LinFitMinDperp(x, y, w, &f.x1, &f.y1, &f.x2, &f.y2);
  return f;
}

// Distance of (px, py) from the line through (ax, ay) with unit direction (ux, uy).
double DistanceFromLine(double px, double py, double ax, double ay, double ux, double uy) {
  return std::abs((px - ax) * uy - (py - ay) * ux);
}

// Points in pairs at +-offset on both sides of a known line, scanned over its angle: the fit
// must find the line itself and a chi-square of n * offset^2 (each point lies offset away).
TEST(LinFitMinDperp, FindsTheLineAtEveryAngle) {
  double const offset = 0.3, ax = 12.0, ay = -4.0;
  for (int step = 0; step < 72; ++step) {
    double const angle = step * std::numbers::pi / 36.0;
    double const ux = std::cos(angle), uy = std::sin(angle);
    std::vector<double> x, y, w;
    for (int k = -3; k <= 3; ++k) {
      for (double side : {-1.0, 1.0}) {
        x.push_back(ax + 5.0 * k * ux - side * offset * uy);
        y.push_back(ay + 5.0 * k * uy + side * offset * ux);
        w.push_back(1.0 / 14.0);
      }
    }
    Fit const f = RunFit(x, y, w);
    EXPECT_NEAR(f.chi2, 14 * offset * offset, 1e-9) << "angle step " << step;
    EXPECT_NEAR(DistanceFromLine(f.x1, f.y1, ax, ay, ux, uy), 0.0, 1e-9) << "angle step " << step;
    EXPECT_NEAR(DistanceFromLine(f.x2, f.y2, ax, ay, ux, uy), 0.0, 1e-9) << "angle step " << step;
    // The two points span the points' extent along the line (15 cm each side of the middle).
    EXPECT_NEAR(std::hypot(f.x2 - f.x1, f.y2 - f.y1), 30.0, 1e-9) << "angle step " << step;
    EXPECT_TRUE(f.x2 > f.x1 || (std::abs(f.x2 - f.x1) < 1e-9 && f.y2 > f.y1))
        << "angle step " << step;
  }
}

TEST(LinFitMinDperp, VerticalLine) {
  Fit const f = RunFit({3, 3, 3, 3, 3}, {4, 0, 2, 1, 3}, {0.2, 0.2, 0.2, 0.2, 0.2});
  EXPECT_NEAR(f.chi2, 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(f.x1, 3.0);
  EXPECT_DOUBLE_EQ(f.x2, 3.0);
  EXPECT_NEAR(f.y1, 0.0, 1e-12);
  EXPECT_NEAR(f.y2, 4.0, 1e-12);
}

TEST(LinFitMinDperp, WeightsAreUsedRelativeToTheirSum) {
  // Hand computation: mean (1, 0.5), no x-y covariance, so the line is y = 0.5; the weighted
  // mean squared distance is (3 * 0.25 * 1 + 0.25 * 3) / 6 = 0.25, times n = 4 gives 1.
  Fit const weighted = RunFit({0, 1, 2, 1}, {0, 0, 0, 1}, {1, 1, 1, 3});
  EXPECT_NEAR(weighted.chi2, 1.0, 1e-12);
  EXPECT_NEAR(weighted.x1, 0.0, 1e-12);
  EXPECT_NEAR(weighted.y1, 0.5, 1e-12);
  EXPECT_NEAR(weighted.x2, 2.0, 1e-12);
  EXPECT_NEAR(weighted.y2, 0.5, 1e-12);
  // Equal weights: line y = 0.25 and the plain sum 3 * 0.0625 + 0.5625 = 0.75.
  Fit const equal = RunFit({0, 1, 2, 1}, {0, 0, 0, 1}, {0.25, 0.25, 0.25, 0.25});
  EXPECT_NEAR(equal.chi2, 0.75, 1e-12);
  EXPECT_NEAR(equal.y1, 0.25, 1e-12);
  // Weights summing to zero count equally.
  Fit const zero = RunFit({0, 1, 2, 1}, {0, 0, 0, 1}, {0, 0, 0, 0});
  EXPECT_NEAR(zero.chi2, 0.75, 1e-12);
}

TEST(LinFitMinDperp, CoincidentPointsGiveTwoDistinctPoints) {
  for (std::size_t n : {1u, 3u}) {
    Fit const f = RunFit(std::vector<double>(n, 2.0), std::vector<double>(n, 3.0),
                         std::vector<double>(n, 1.0));
    EXPECT_DOUBLE_EQ(f.chi2, 0.0);
    EXPECT_DOUBLE_EQ(f.x1, 1.5);
    EXPECT_DOUBLE_EQ(f.y1, 3.0);
    EXPECT_DOUBLE_EQ(f.x2, 2.5);
    EXPECT_DOUBLE_EQ(f.y2, 3.0);
  }
}

TEST(LinFitMinDperp, RefusesBadInput) {
  double a, b, c, d;
  EXPECT_THROW(geo::LinFitMinDperp({1, 2}, {1}, {1, 1}, &a, &b, &c, &d), std::invalid_argument);
  EXPECT_THROW(geo::LinFitMinDperp({}, {}, {}, &a, &b, &c, &d), std::invalid_argument);
  EXPECT_THROW(geo::LinFitMinDperp({1}, {1}, {1}, nullptr, &b, &c, &d), std::invalid_argument);
  EXPECT_THROW(geo::LinFitMinDperp({1, NAN}, {1, 2}, {1, 1}, &a, &b, &c, &d),
               std::invalid_argument);
  EXPECT_THROW(geo::LinFitMinDperp({1, 2}, {1, 2}, {1, -1}, &a, &b, &c, &d), std::invalid_argument);
}

} // namespace

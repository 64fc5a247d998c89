#include "trkalg/detail/CellCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using trk::detail::BestPointInRect;
using trk::detail::CellRect;
using trk::detail::PathInRect;

namespace {

/// Dense sampling of the segment: the fraction of sample points inside the closed rectangle.
double SampledPath(const CellRect& r, double za, double va, double zb, double vb) {
  constexpr int kSamples = 400000;
  int inside = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = (i + 0.5) / kSamples;
    const double z = za + t * (zb - za);
    const double v = va + t * (vb - va);
    if (std::abs(z - r.centerZ) <= r.halfZ && std::abs(v - r.centerV) <= r.halfV)
      ++inside;
  }
  return std::hypot(zb - za, vb - va) * inside / kSamples;
}

struct SegmentCase {
  const char* what;
  double za, va, zb, vb;
};

const CellRect kCell{10., 5., 2.5, 3.};

const SegmentCase kSegments[] = {
    {"straight through along z", 0., 5., 20., 5.},
    {"straight through along v", 10., -10., 10., 20.},
    {"diagonal through two faces", 6., 0., 14., 9.},
    {"clipping a corner", 12., 9., 14., 6.},
    {"ending inside", 0., 4., 10., 5.},
    {"starting inside, reversed order", 11., 6., -4., 1.},
    {"missing entirely", 0., 20., 30., 25.},
    {"wholly inside", 9., 4., 11., 6.},
    {"steep, across v only", 8.5, -50., 9.5, 60.},
};

} // namespace

TEST(CellCrossing, PathInRectAgreesWithDenseSampling) {
  for (const auto& c : kSegments) {
    const double expected = SampledPath(kCell, c.za, c.va, c.zb, c.vb);
    const double length = std::hypot(c.zb - c.za, c.vb - c.va);
    EXPECT_NEAR(PathInRect(kCell, c.za, c.va, c.zb, c.vb), expected, 1e-4 * length + 1e-9)
        << c.what;
    // Both orders of the end points give the same length.
    EXPECT_NEAR(PathInRect(kCell, c.zb, c.vb, c.za, c.va), expected, 1e-4 * length + 1e-9)
        << c.what;
  }
}

TEST(CellCrossing, PathInRectHandCases) {
  // Along z at constant v inside the cell: the full depth 5 cm.
  EXPECT_DOUBLE_EQ(PathInRect(kCell, 0., 5., 20., 5.), 5.);
  // At za == zb (a segment across v): the cell's full width 6 cm.
  EXPECT_DOUBLE_EQ(PathInRect(kCell, 10., -10., 10., 20.), 6.);
  // 45 degrees through the centre, corner to corner of a square cell of side 2: 2*sqrt(2).
  EXPECT_NEAR(PathInRect(CellRect{0., 0., 1., 1.}, -3., -3., 3., 3.), 2. * std::sqrt(2.), 1e-12);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(PathInRect(kCell, nan, 5., 20., 5.), 0.);
  EXPECT_EQ(PathInRect(kCell, 0., inf, 20., 5.), 0.);
}

namespace {
struct LineCase {
  const char* what;
  double tz, tv, dz, dv;
};

const LineCase kLines[] = {
    {"crossing along z", 0., 6., 1., 0.},
    {"crossing diagonal, unit direction", 0., 0., 0.6, 0.8},
    {"crossing, long direction vector", 0., 0., 6., 8.},
    {"crossing along v", 11., 0., 0., 2.},
    {"missing above, sloped", 0., 20., 1., 0.3},
    {"missing below, sloped the other way", 0., -10., 1., -0.2},
    {"missing, parallel to the upper edge", 0., 12., 1., 0.},
    {"missing, parallel to the right edge", 20., 0., 0., 1.},
    {"missing near a corner", 20., 20., 1., -0.9},
};

/// Distance of (z, v) from the line.
double LineDistance(const LineCase& l, double z, double v) {
  return std::abs(-(z - l.tz) * l.dv + (v - l.tv) * l.dz) / std::hypot(l.dz, l.dv);
}
} // namespace

TEST(CellCrossing, BestPointAgreesWithGridSearch) {
  constexpr int kGrid = 600;
  for (const auto& l : kLines) {
    // Grid search over the rectangle: the points nearest the line, and whether any lies on it.
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        const double z = kCell.centerZ - kCell.halfZ + 2. * kCell.halfZ * i / kGrid;
        const double v = kCell.centerV - kCell.halfV + 2. * kCell.halfV * j / kGrid;
        bestDistance = std::min(bestDistance, LineDistance(l, z, v));
      }
    const auto point = BestPointInRect(kCell, l.tz, l.tv, l.dz, l.dv);
    EXPECT_LE(std::abs(point[0] - kCell.centerZ), kCell.halfZ + 1e-9) << l.what;
    EXPECT_LE(std::abs(point[1] - kCell.centerV), kCell.halfV + 1e-9) << l.what;
    const double gridStep = 2. * std::max(kCell.halfZ, kCell.halfV) / kGrid;
    if (bestDistance < gridStep) {
      // The line crosses: the point is on the line, halfway between where a dense walk along
      // the line enters and leaves the rectangle.
      EXPECT_NEAR(LineDistance(l, point[0], point[1]), 0., 1e-9) << l.what;
      const double norm = std::hypot(l.dz, l.dv);
      double first = std::numeric_limits<double>::max();
      double last = -first;
      for (int k = -400000; k <= 400000; ++k) {
        const double s = k * 1e-4; // arc length along the line, cm
        const double z = l.tz + s * l.dz / norm;
        const double v = l.tv + s * l.dv / norm;
        if (std::abs(z - kCell.centerZ) <= kCell.halfZ &&
            std::abs(v - kCell.centerV) <= kCell.halfV) {
          first = std::min(first, s);
          last = std::max(last, s);
        }
      }
      const double mid = 0.5 * (first + last);
      EXPECT_NEAR(point[0], l.tz + mid * l.dz / norm, 2e-4) << l.what;
      EXPECT_NEAR(point[1], l.tv + mid * l.dv / norm, 2e-4) << l.what;
    } else {
      EXPECT_NEAR(LineDistance(l, point[0], point[1]), bestDistance, 1e-9) << l.what;
    }
  }
}

TEST(CellCrossing, BestPointHandCases) {
  // Parallel to the upper edge (v = 8) at v = 12: the middle of that edge.
  auto p = BestPointInRect(kCell, 0., 12., 1., 0.);
  EXPECT_NEAR(p[0], 10., 1e-9);
  EXPECT_NEAR(p[1], 8., 1e-9);
  // Along z through v = 6: the chord runs over the whole depth, its middle is (10, 6).
  p = BestPointInRect(kCell, -100., 6., 3., 0.);
  EXPECT_NEAR(p[0], 10., 1e-9);
  EXPECT_NEAR(p[1], 6., 1e-9);
  // A zero direction gives the centre.
  p = BestPointInRect(kCell, 0., 0., 0., 0.);
  EXPECT_NEAR(p[0], 10., 1e-9);
  EXPECT_NEAR(p[1], 5., 1e-9);
}

/*
 * Checks evgen::CellsCrossed against an independent dense sampling of each segment in the
 * near-detector geometry. Every sampled cell must be reported with about its sampled length, and
 * cells must come out in strictly increasing (plane, cell) order. A segment lying in the gap
 * between planes must cross nothing. A second test fixes the cells, path lengths and position
 * along the cell for a segment along z, and checks that NaN or zero-length segments give no
 * crossings.
 */
#include "Geometry/Geometry.h"
#include "ToySim/CellCrossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace {

using Channel = std::pair<unsigned int, unsigned int>;

// Dense sampling of the segment: the cell holding each sample point, and the sampled length
// per cell. A point is in a cell when it lies within the plane's depth and the cell's width,
// and within the detector along the cell.
std::map<Channel, double> Sample(geo::GeometryBase const& geometry, TVector3 const& a,
                                 TVector3 const& b, double step) {
  std::map<Channel, double> cells;
  double const length = (b - a).Mag();
  double const pitch = geometry.Description().planePitch,
               halfDepth = 0.5 * geometry.Description().cellDepth;
  // The count truncates, so the last partial step is never sampled; each per-cell length can then
  // be off by up to about one step, which is why the checks allow 2 * step.
  auto const n = static_cast<long>(length / step);
  for (long k = 0; k < n; ++k) {
    // Each sample is the midpoint of the k-th step along the segment.
    TVector3 const point = a + ((k + 0.5) * step / length) * (b - a);
    if (point.Z() < 0 || std::abs(point.X()) > geometry.DetHalfWidth() ||
        std::abs(point.Y()) > geometry.DetHalfHeight())
      continue;
    auto const plane = static_cast<unsigned int>(point.Z() / pitch);
    // Plane p is centred at (p + 0.5) * pitch; points in the gap between two planes' depths belong
    // to no cell and are skipped.
    if (plane >= geometry.NPlanes() || std::abs(point.Z() - (plane + 0.5) * pitch) > halfDepth)
      continue;
    bool const isX = geometry.Plane(plane)->View() == geo::kX;
    // X-view planes index cells by x, the others by y; a negative result means the point is
    // outside every cell.
    int const cell = geometry.CellAt(plane, isX ? point.X() : point.Y());
    if (cell >= 0)
      cells[{plane, static_cast<unsigned int>(cell)}] += step;
  }
  return cells;
}

TEST(CellsCrossed, AgreesWithDenseSampling) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  struct Case {
    const char* what;
    TVector3 a, b;
  };
  Case const cases[] = {
      {"shallow", TVector3(-150.3, -20.7, 1.0), TVector3(120.9, 60.1, 250.3)},
      {"steep", TVector3(-10.0, 180.0, 100.2), TVector3(40.0, -180.0, 150.7)},
      {"backwards", TVector3(30.0, 30.0, 300.0), TVector3(-60.0, 5.0, 20.0)},
      {"along z", TVector3(1.0, -3.0, -10.0), TVector3(1.0, -3.0, 120.0)},
      {"within one plane", TVector3(-180.0, 7.0, 16.5), TVector3(180.0, 7.0, 16.5)},
      {"between planes", TVector3(-180.0, 7.0, 6.6), TVector3(180.0, 7.0, 6.6)},
      {"leaving the detector", TVector3(150.0, 0.0, 50.0), TVector3(260.0, 10.0, 200.0)},
  };
  double const step = 0.002;
  for (auto const& c : cases) {
    auto const sampled = Sample(geometry, c.a, c.b, step);
    auto const crossings = evgen::CellsCrossed(geometry, c.a, c.b);
    std::map<Channel, double> crossed;
    for (std::size_t i = 0; i < crossings.size(); ++i) {
      crossed[{crossings[i].plane, crossings[i].cell}] = crossings[i].path;
      if (i > 0) {
        Channel const previous{crossings[i - 1].plane, crossings[i - 1].cell};
        // Strictly increasing order also rules out a channel being listed twice.
        EXPECT_LT(previous, (Channel{crossings[i].plane, crossings[i].cell}))
            << c.what << ": order";
      }
    }
    for (auto const& [channel, length] : sampled) {
      ASSERT_EQ(crossed.count(channel), 1u)
          << c.what << ": sampled cell " << channel.first << "," << channel.second;
      EXPECT_NEAR(crossed[channel], length, 2 * step) << c.what;
    }
    for (auto const& [channel, path] : crossed) {
      // Cells clipped by less than two steps may fall between samples, so only longer crossings
      // must appear in the sampling.
      if (path > 2 * step) {
        EXPECT_EQ(sampled.count(channel), 1u)
            << c.what << ": cell " << channel.first << "," << channel.second;
      }
    }
    // With a 6.6 cm pitch and 3 cm half depth, plane 0 spans z 0.3 to 6.3 and plane 1 spans 6.9 to
    // 12.9, so z = 6.6 lies in neither.
    if (std::string(c.what) == "between planes") {
      EXPECT_TRUE(crossings.empty());
    }
  }
}

TEST(CellsCrossed, PositionAlongTheCell) {
  geo::Geometry const geometry(veskdaq::cnv::kNEARDET);
  // Along z at x = 1.0, y = -3.0: X cells (along y) see -3, Y cells (along x) see 1; 6 cm each.
  auto const crossings =
      evgen::CellsCrossed(geometry, TVector3(1.0, -3.0, 0.0), TVector3(1.0, -3.0, 13.2));
  // 13.2 cm is two pitches, so the segment crosses the full 6 cm depth of plane 0 (X view) and
  // plane 1 (Y view).
  ASSERT_EQ(crossings.size(), 2u);
  EXPECT_EQ(crossings[0].cell, 48u); // x = 1.0 lies in [0, 3.9)
  EXPECT_NEAR(crossings[0].posAlongCell, -3.0, 1e-9);
  EXPECT_NEAR(crossings[0].path, 6.0, 1e-9);
  EXPECT_EQ(crossings[1].cell, 47u); // y = -3.0 lies in [-3.9, 0)
  EXPECT_NEAR(crossings[1].posAlongCell, 1.0, 1e-9);
  EXPECT_TRUE(evgen::CellsCrossed(geometry, TVector3(NAN, 0, 0), TVector3(0, 0, 10)).empty());
  EXPECT_TRUE(evgen::CellsCrossed(geometry, TVector3(1, 1, 3), TVector3(1, 1, 3)).empty());
}

} // namespace

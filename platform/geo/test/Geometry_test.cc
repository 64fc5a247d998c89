/*
 * Tests GeometryBase through geo::Geometry on each known detector: sizes, the tiling of cells and
 * planes, view navigation, cell lookup by position, reloading and load serials, and configuration
 * as an art service. It also tests LiveGeometry both alone and as a service reading Geometry from
 * the art service registry. The registry tests clear the registry before and after, so no
 * registered Geometry leaks into other tests.
 */
#include "Geometry/CellGeo.h"
#include "Geometry/Geometry.h"
#include "Geometry/LiveGeometry.h"
#include "Geometry/PlaneGeo.h"
#include "TVector3.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

using namespace veskdaq::cnv;

// One row of expected sizes per detector; each has the same cell count in both views, so half
// width and half height share one value.
struct DetectorCase {
  DetId id;
  unsigned int planes;
  unsigned int cells;
  double halfWidth; // = half height: cells * 3.9 cm / 2
  double length;    // planes * 6.6 cm
};

// Sizes worked out by hand from the description files.
DetectorCase const kDetectors[] = {
    {kFARDET, 896, 384, 748.8, 5913.6}, {kNEARDET, 192, 96, 187.2, 1267.2},
    {kKIRP, 64, 64, 124.8, 422.4},      {kTESTBEAM, 64, 64, 124.8, 422.4},
    {kMOLVTEST, 16, 32, 62.4, 105.6},   {kJYXDAQ, 8, 32, 62.4, 52.8}};

TEST(Geometry, SizesOfEveryDetector) {
  for (auto const& d : kDetectors) {
    geo::Geometry const geometry(d.id);
    EXPECT_EQ(geometry.DetId(), d.id);
    EXPECT_EQ(geometry.NPlanes(), d.planes);
    EXPECT_NEAR(geometry.DetHalfWidth(), d.halfWidth, 1e-9);
    EXPECT_NEAR(geometry.DetHalfHeight(), d.halfWidth, 1e-9);
    EXPECT_NEAR(geometry.DetLength(), d.length, 1e-9);
    EXPECT_EQ(geometry.Plane(0)->Ncells(), d.cells);
    // Every detector starts with an X plane followed by a Y plane.
    EXPECT_EQ(geometry.Plane(0)->View(), geo::kX);
    EXPECT_EQ(geometry.Plane(1)->View(), geo::kY);
    EXPECT_NEAR(geometry.TarvBeamDirection().Mag(), 1.0, 1e-12);
  }
}

// Cells tile each plane from one detector edge to the other, cell number growing with the
// measured coordinate; planes lie inside [0, length] with z growing, and planes of one view
// are more than a cell depth apart.
TEST(Geometry, CellsTileThePlanesInsideTheDetector) {
  for (auto const& d : kDetectors) {
    geo::Geometry const geometry(d.id);
    double lastZ = -1;
    for (unsigned int p = 0; p < geometry.NPlanes(); ++p) {
      geo::PlaneGeo const* plane = geometry.Plane(p);
      bool const isX = plane->View() == geo::kX;
      int const axis = isX ? 0 : 1;
      double const halfSpan = isX ? geometry.DetHalfWidth() : geometry.DetHalfHeight();
      double const halfAlong = isX ? geometry.DetHalfHeight() : geometry.DetHalfWidth();
      // Each cell's low edge must meet the previous cell's high edge, starting at the detector's
      // low side, so any gap or overlap fails.
      double expectedLowEdge = -halfSpan;
      for (unsigned int c = 0; c < plane->Ncells(); ++c) {
        geo::CellGeo const* cell = plane->Cell(static_cast<int>(c));
        ASSERT_NE(cell, nullptr);
        double xyz[3];
        // Position 0 along the fibre puts the along-fibre coordinate at 0.
        cell->GetCenter(xyz, 0);
        ASSERT_NEAR(xyz[axis] - cell->HalfW(), expectedLowEdge, 1e-9)
            << "plane " << p << " cell " << c;
        expectedLowEdge = xyz[axis] + cell->HalfW();
        ASSERT_NEAR(xyz[1 - axis], 0.0, 1e-12);
        ASSERT_NEAR(cell->HalfL(), halfAlong, 1e-9);
        ASSERT_NEAR(xyz[2], plane->Z(), 1e-12);
        ASSERT_GE(xyz[2] - cell->HalfD(), 0.0);
        ASSERT_LE(xyz[2] + cell->HalfD(), geometry.DetLength() + 1e-9);
      }
      // The last high edge must land on the far side of the detector.
      EXPECT_NEAR(expectedLowEdge, halfSpan, 1e-9) << "plane " << p;
      EXPECT_GT(plane->Z(), lastZ);
      lastZ = plane->Z();
      unsigned int const next = geometry.NextPlaneInView(p, +1);
      if (next != geo::kPLANE_NOT_FOUND) {
        // Same-view neighbours must be farther apart than one full cell depth.
        EXPECT_GT(geometry.Plane(next)->Z() - plane->Z(), 2 * plane->Cell(0)->HalfD());
      }
    }
  }
}

// Against a plain scan over the planes in both directions.
TEST(Geometry, NextPlaneInViewAgreesWithAPlaneScan) {
  for (auto const& d : kDetectors) {
    geo::Geometry const geometry(d.id);
    int const n = static_cast<int>(geometry.NPlanes());
    for (int p = 0; p < n; ++p) {
      for (int direction : {-1, +1}) {
        // 999000 stands for no plane, matching what NextPlaneInView returns when none is found.
        unsigned int expected = 999000;
        // Steps from p's neighbour in the given direction to the nearest plane of p's view.
        for (int q = p + direction; q >= 0 && q < n; q += direction) {
          if (geometry.Plane(static_cast<unsigned int>(q))->View() ==
              geometry.Plane(static_cast<unsigned int>(p))->View()) {
            expected = static_cast<unsigned int>(q);
            break;
          }
        }
        ASSERT_EQ(geometry.NextPlaneInView(static_cast<unsigned int>(p), direction), expected)
            << "plane " << p << " direction " << direction;
      }
    }
  }
  geo::Geometry const far(kFARDET);
  // On the far detector plane 0 finds plane 2; plane 1 is the first Y plane, so nothing lies
  // before it; plane 895 is the last and 896 does not exist.
  EXPECT_EQ(far.NextPlaneInView(0, +1), 2u);
  EXPECT_EQ(far.NextPlaneInView(1, -1), 999000u);
  EXPECT_EQ(far.NextPlaneInView(895, +1), 999000u);
  EXPECT_EQ(far.NextPlaneInView(896, +1), 999000u);
  EXPECT_THROW(far.NextPlaneInView(3, 0), cet::exception);
}

TEST(Geometry, OutOfRangePlanesThrowAndCellsAreNull) {
  geo::Geometry const far(kFARDET);
  // Plane throws past the last plane, while Cell answers null, for 384 as for -1.
  EXPECT_THROW(far.Plane(896), cet::exception);
  EXPECT_NE(far.Plane(895), nullptr);
  EXPECT_EQ(far.Plane(0)->Cell(-1), nullptr);
  EXPECT_EQ(far.Plane(0)->Cell(384), nullptr);
  EXPECT_NE(far.Plane(0)->Cell(383), nullptr);
}

TEST(Geometry, PositionsAlongAndAcrossCells) {
  geo::Geometry const nd(kNEARDET);
  // Plane 0 is an X plane: cell 0 is centred at -187.2 + 1.95 cm; its fibre runs along y.
  double xyz[3];
  // The second argument is the position along the fibre, so this centre has y = 10.
  nd.Plane(0)->Cell(0)->GetCenter(xyz, 10.0);
  EXPECT_NEAR(xyz[0], -185.25, 1e-9);
  EXPECT_NEAR(xyz[1], 10.0, 1e-9);
  // z = 3.3 is half the 6.6 cm pitch, the centre of plane 0.
  EXPECT_NEAR(xyz[2], 3.3, 1e-9);
  // Plane 1 is a Y plane: cell 95 at +187.2 - 1.95; its fibre runs along x.
  nd.Plane(1)->Cell(95)->GetCenter(xyz, -20.0);
  EXPECT_NEAR(xyz[0], -20.0, 1e-9);
  EXPECT_NEAR(xyz[1], 185.25, 1e-9);
  EXPECT_NEAR(xyz[2], 9.9, 1e-9);

  struct Case {
    unsigned int plane;
    double v;
    int cell;
  };
  // -183.3 is the edge between cells 0 and 1 (-187.2 + 3.9), so values just below and just above
  // it split; 187.2 is the upper edge and stays in cell 95, while 187.3, a Y value below -187.2
  // and the missing plane 192 all give -1.
  Case const cases[] = {{0, -187.2, 0},   {0, -183.3 - 1e-9, 0}, {0, -183.3 + 1e-9, 1},
                        {0, 0.0, 48},     {0, 187.2, 95},        {0, 187.3, -1},
                        {1, -187.21, -1}, {192, 0.0, -1}};
  for (auto const& c : cases)
    EXPECT_EQ(nd.CellAt(c.plane, c.v), c.cell) << c.plane << " " << c.v;
}

TEST(Geometry, ChangesDetectorBetweenRuns) {
  // The same object switches detector in place.
  geo::Geometry geometry(kFARDET);
  geometry.LoadDetector(kNEARDET);
  EXPECT_EQ(geometry.DetId(), kNEARDET);
  EXPECT_EQ(geometry.NPlanes(), 192u);
  EXPECT_THROW(geometry.Plane(200), cet::exception);
  // An unknown id throws std::invalid_argument, and the near detector stays loaded.
  EXPECT_THROW(geometry.LoadDetector(kUNKNOWN_DET), std::invalid_argument);
  EXPECT_EQ(geometry.DetId(), kNEARDET);
}

TEST(Geometry, EveryLoadHasItsOwnSerial) {
  geo::Geometry first(kFARDET);
  // The serial counts loads across all instances, so it tells apart two geometries of the same
  // detector and a reload of a detector seen before.
  geo::Geometry second(kFARDET);
  std::uint64_t const firstLoad = first.LoadSerial();
  EXPECT_NE(second.LoadSerial(), firstLoad); // same detector, another geometry
  first.LoadDetector(kNEARDET);
  std::uint64_t const nearLoad = first.LoadSerial();
  EXPECT_NE(nearLoad, firstLoad);
  EXPECT_NE(nearLoad, second.LoadSerial());
  first.LoadDetector(kFARDET); // back to the far detector: still a new load
  EXPECT_NE(first.LoadSerial(), firstLoad);
  EXPECT_NE(first.LoadSerial(), nearLoad);
  std::uint64_t const beforeFailure = first.LoadSerial();
  EXPECT_THROW(first.LoadDetector(kUNKNOWN_DET), std::invalid_argument);
  EXPECT_EQ(first.LoadSerial(), beforeFailure); // nothing was loaded
}

TEST(LiveGeometry, ReportsTheConfiguredEnds) {
  // Built directly with both ends, LiveGeometry needs no Geometry service.
  geo::LiveGeometry const live(12.5, 4000.0);
  double f1 = 0, b1 = 0, f2 = 0, b2 = 0;
  EXPECT_EQ(live.InstrumentedDetEnds(f1, b1, f2, b2), 1);
  EXPECT_DOUBLE_EQ(f1, 12.5);
  EXPECT_DOUBLE_EQ(b1, 4000.0);
  // An empty region and a NaN back are both refused at construction.
  EXPECT_THROW(geo::LiveGeometry(10, 10), std::invalid_argument);
  EXPECT_THROW(geo::LiveGeometry(0, NAN), std::invalid_argument);
}

TEST(Geometry, ServiceConfiguration) {
  art::ActivityRegistry registry;
  // An empty configuration falls back to the far detector.
  geo::Geometry const byDefault(fhicl::ParameterSet(), registry);
  EXPECT_EQ(byDefault.DetId(), kFARDET);
  geo::Geometry const near(fhicl::parse_document_string("Detector: \"nd\""), registry);
  EXPECT_EQ(near.NPlanes(), 192u);

  std::string const path = std::string(::testing::TempDir()) + "/stand.geo";
  // The file has first_view Y, so plane 0 has cells_y = 3 cells; the halves are 2 * 5 / 2 = 5 and
  // 3 * 5 / 2 = 7.5, and the length is 4 * 5 = 20.
  std::ofstream(path)
      << "name stand\ndetid 7\nplanes 4\nfirst_view Y\ncells_x 2\ncells_y 3\n"
         "cell_width 5\ncell_depth 4\nplane_pitch 5\nbeam_direction 1 0 0\nplanes_per_diblock 2\n";
  geo::Geometry const fromFile(fhicl::parse_document_string("DescriptionFile: \"" + path + "\""),
                               registry);
  EXPECT_EQ(fromFile.DetId(), kJYXDAQ);
  EXPECT_EQ(fromFile.Plane(0)->View(), geo::kY);
  EXPECT_EQ(fromFile.Plane(0)->Ncells(), 3u);
  EXPECT_NEAR(fromFile.DetHalfWidth(), 5.0, 1e-12);
  EXPECT_NEAR(fromFile.DetHalfHeight(), 7.5, 1e-12);

  geo::Geometry const direct(geo::DetectorDescription::ReadFile(path));
  EXPECT_EQ(direct.NPlanes(), 4u);
  EXPECT_NEAR(direct.DetLength(), 20.0, 1e-12);
  // A bad detector name and a missing file both reach the caller as cet::exception.
  EXPECT_THROW(geo::Geometry(fhicl::parse_document_string("Detector: \"moon\""), registry),
               cet::exception);
  EXPECT_THROW(geo::Geometry(fhicl::parse_document_string("DescriptionFile: \"/nonexistent.geo\""),
                             registry),
               cet::exception);
}

TEST(LiveGeometry, ServiceDefaultsToTheWholeDetector) {
  // The registry is cleared and given a near detector Geometry, which LiveGeometry reaches through
  // its service handle.
  art::ServiceRegistry::instance().reset();
  art::ServiceRegistry::instance().add(std::make_shared<geo::Geometry>(kNEARDET));
  art::ActivityRegistry registry;
  double f1 = 0, b1 = 0, f2 = 0, b2 = 0;
  geo::LiveGeometry const whole(fhicl::ParameterSet(), registry);
  whole.InstrumentedDetEnds(f1, b1, f2, b2);
  EXPECT_DOUBLE_EQ(f1, 0.0);
  // With no back configured, the back is the near detector length, 192 * 6.6 = 1267.2 cm.
  EXPECT_NEAR(b1, 1267.2, 1e-9);
  geo::LiveGeometry const part(
      fhicl::parse_document_string("InstrumentedFront: 20 InstrumentedBack: 800"), registry);
  part.InstrumentedDetEnds(f1, b1, f2, b2);
  EXPECT_DOUBLE_EQ(f1, 20.0);
  EXPECT_DOUBLE_EQ(b1, 800.0);
  // Nothing live: no region, and the caller's values stay as they were.
  geo::LiveGeometry const dead(fhicl::parse_document_string("Instrumented: false"), registry);
  f1 = -3.0;
  b1 = -4.0;
  EXPECT_EQ(dead.InstrumentedDetEnds(f1, b1, f2, b2), 0);
  EXPECT_DOUBLE_EQ(f1, -3.0);
  EXPECT_DOUBLE_EQ(b1, -4.0);
  // Clearing again keeps this Geometry out of later tests.
  art::ServiceRegistry::instance().reset();
}

TEST(LiveGeometry, ADefaultBackFollowsTheGeometrysCurrentDetector) {
  art::ServiceRegistry::instance().reset();
  // The test keeps the shared pointer so it can reload the very Geometry that the registry hands
  // to LiveGeometry.
  auto const geometry = std::make_shared<geo::Geometry>(kFARDET);
  art::ServiceRegistry::instance().add(geometry);
  art::ActivityRegistry registry;
  geo::LiveGeometry const whole(fhicl::parse_document_string("InstrumentedFront: 1000"), registry);
  geo::LiveGeometry const part(fhicl::parse_document_string("InstrumentedBack: 800"), registry);
  double f1 = 0, b1 = 0, f2 = 0, b2 = 0;
  whole.InstrumentedDetEnds(f1, b1, f2, b2);
  EXPECT_NEAR(b1, 5913.6, 1e-9);
  // A run of the near detector: 192 planes of 6.6 cm. A configured back stays as it is.
  geometry->LoadDetector(kNEARDET);
  EXPECT_EQ(whole.InstrumentedDetEnds(f1, b1, f2, b2), 1);
  EXPECT_DOUBLE_EQ(f1, 1000.0);
  EXPECT_NEAR(b1, 1267.2, 1e-9);
  EXPECT_NEAR(b2, 1267.2, 1e-9);
  part.InstrumentedDetEnds(f1, b1, f2, b2);
  EXPECT_DOUBLE_EQ(b1, 800.0);
  // The KIRP detector (422.4 cm) ends before the front at 1000 cm.
  geometry->LoadDetector(kKIRP);
  // A default back is checked at each query, so the failure shows here rather than at
  // construction.
  EXPECT_THROW(whole.InstrumentedDetEnds(f1, b1, f2, b2), cet::exception);
  art::ServiceRegistry::instance().reset();
}

} // namespace

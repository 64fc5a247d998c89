#include "Calibrator/LightModel.h"
#include "Geometry/Geometry.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Near detector: cell width 3.9 cm, 96 cells, so cell c is centred at -187.2 + 1.95 + 3.9 c;
// plane p is centred at z = 6.6 (p + 0.5); even planes measure x, odd planes y.
double CellCentre(int cell) {
  return -187.2 + 1.95 + 3.9 * cell;
}
double PlaneZ(int plane) {
  return 6.6 * (plane + 0.5);
}

class ClusterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    art::ServiceRegistry::instance().reset();
    art::ServiceRegistry::instance().add(std::make_shared<geo::Geometry>(veskdaq::cnv::kNEARDET));
  }
  static void TearDownTestSuite() { art::ServiceRegistry::instance().reset(); }

  // Keeps the hits at stable addresses; Ptrs refer to them by index.
  art::Ptr<rb::CellHit> Hit(int plane, int cell, float pe = 10, float tns = 0) {
    hits_.push_back(std::make_unique<rb::CellHit>(static_cast<std::uint16_t>(plane),
                                                  static_cast<std::uint16_t>(cell),
                                                  plane % 2 == 0 ? geo::kX : geo::kY, pe, 0, tns));
    return art::Ptr<rb::CellHit>(art::ProductID(7), hits_.back().get(), hits_.size() - 1);
  }

  std::vector<std::unique_ptr<rb::CellHit>> hits_;
};

TEST_F(ClusterTest, CellsCountXHitsFirstThenYHits) {
  auto const y0 = Hit(1, 10), x0 = Hit(0, 48), y1 = Hit(3, 20), x1 = Hit(2, 50);
  rb::Cluster cluster;
  for (auto const& hit : {y0, x0, y1, x1})
    cluster.Add(hit);

  struct Case {
    geo::View_t view;
    unsigned int index;
    art::Ptr<rb::CellHit> expected;
  };
  Case const cases[] = {{geo::kXorY, 0, x0}, {geo::kXorY, 1, x1}, {geo::kXorY, 2, y0},
                        {geo::kXorY, 3, y1}, {geo::kX, 1, x1},    {geo::kY, 0, y0}};
  for (auto const& c : cases)
    EXPECT_EQ(cluster.Cell(c.view, c.index), c.expected) << c.view << " " << c.index;
  EXPECT_EQ(cluster.Cell(2u), y0);
  EXPECT_EQ(cluster.NXCell(), 2u);
  EXPECT_EQ(cluster.NYCell(), 2u);
  EXPECT_EQ(cluster.NCell(), 4u);
  EXPECT_EQ(cluster.NCell(geo::kY), 2u);
  auto const all = cluster.AllCells();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], x0);
  EXPECT_EQ(all[3], y1);

  EXPECT_THROW(cluster.Cell(4u), cet::exception);
  EXPECT_THROW(cluster.XCell(2), cet::exception);
  EXPECT_THROW(cluster.Cell(geo::kY, 2), cet::exception);
}

TEST_F(ClusterTest, PlaneRangesAndEmptyViews) {
  rb::Cluster cluster(geo::kX, 3);
  cluster.Add(Hit(4, 1));
  cluster.Add(Hit(8, 1));
  EXPECT_EQ(cluster.ID(), 3);
  EXPECT_FALSE(cluster.Is3D());
  EXPECT_EQ(cluster.MinPlane(geo::kX), 4u);
  EXPECT_EQ(cluster.MaxPlane(geo::kX), 8u);
  EXPECT_EQ(cluster.MinPlane(geo::kY), rb::kNoPlane);
  EXPECT_EQ(cluster.MaxPlane(geo::kY), 0u);
  EXPECT_EQ(cluster.MinPlane(), 4u);
  // A 2-D cluster refuses a hit of the other view.
  EXPECT_THROW(cluster.Add(Hit(5, 1)), cet::exception);
  EXPECT_EQ(cluster.NCell(), 2u);

  rb::Cluster both;
  both.Add(Hit(7, 1));
  both.Add(Hit(2, 1));
  EXPECT_EQ(both.MinPlane(), 2u);
  EXPECT_EQ(both.MaxPlane(), 7u);
  EXPECT_EQ(both.MinPlane(geo::kY), 7u);
}

TEST_F(ClusterTest, MeansTakeEachCoordinateFromItsView) {
  rb::Cluster cluster;
  cluster.Add(Hit(0, 48, 10, 100), 1.0);
  cluster.Add(Hit(2, 50, 30, 200), 3.0);
  cluster.Add(Hit(1, 10, 20, 400), 1.0);
  // By weight: x = (1.95 + 3 * 9.75) / 4, y from the Y hit alone, z over all with weights 1, 3, 1.
  TVector3 const mean = cluster.MeanXYZ();
  EXPECT_NEAR(mean.X(), 7.8, 1e-9);
  EXPECT_NEAR(mean.Y(), CellCentre(10), 1e-9);
  EXPECT_NEAR(mean.Z(), (PlaneZ(0) + 3 * PlaneZ(2) + PlaneZ(1)) / 5, 1e-9);
  EXPECT_NEAR(cluster.MeanTNS(), (100 + 3 * 200 + 400) / 5.0, 1e-9);

  TVector3 const low = cluster.MinXYZ(), high = cluster.MaxXYZ();
  EXPECT_NEAR(low.X(), CellCentre(48), 1e-9);
  EXPECT_NEAR(high.X(), CellCentre(50), 1e-9);
  EXPECT_NEAR(low.Y(), CellCentre(10), 1e-9);
  EXPECT_NEAR(high.Y(), CellCentre(10), 1e-9);
  EXPECT_NEAR(low.Z(), PlaneZ(0), 1e-9);
  EXPECT_NEAR(high.Z(), PlaneZ(2), 1e-9);
}

TEST_F(ClusterTest, EnergyWeightingFollowsTheLight) {
  // One view only, so every hit sits at W = 0 with the same attenuation: energy weights are
  // proportional to the photo-electrons, 10 and 30.
  rb::Cluster cluster;
  cluster.Add(Hit(0, 48, 10, 100));
  cluster.Add(Hit(2, 50, 30, 200));
  EXPECT_NEAR(cluster.MeanXYZ(rb::kByEnergy).X(), (10 * CellCentre(48) + 30 * CellCentre(50)) / 40,
              1e-9);
  EXPECT_NEAR(cluster.MeanTNS(rb::kByEnergy), (10 * 100 + 30 * 200) / 40.0, 1e-9);
  EXPECT_NEAR(cluster.MeanXYZ(rb::kByEnergy).Y(), 0.0, 1e-12);
  // 40 photo-electrons that travelled the half length 187.2 cm with 1200 cm attenuation length.
  EXPECT_NEAR(cluster.TotalGeV(), 40.0 / (8000.0 * std::exp(-187.2 / 1200.0)), 1e-12);
  EXPECT_NEAR(cluster.TotalPE(), 40.0, 1e-12);
}

TEST_F(ClusterTest, NeverNaN) {
  rb::Cluster empty;
  EXPECT_EQ(empty.MeanXYZ(rb::kByEnergy), TVector3(0, 0, 0));
  EXPECT_EQ(empty.MeanXYZ(), TVector3(0, 0, 0));
  EXPECT_EQ(empty.MinXYZ(), TVector3(0, 0, 0));
  EXPECT_EQ(empty.MaxXYZ(), TVector3(0, 0, 0));
  EXPECT_EQ(empty.MeanTNS(rb::kByEnergy), 0.0);
  EXPECT_EQ(empty.TotalGeV(), 0.0);

  // Zero weights and zero light: plain means.
  rb::Cluster dark;
  dark.Add(Hit(0, 48, 0, 100), 0.0);
  dark.Add(Hit(2, 50, 0, 300), 0.0);
  EXPECT_NEAR(dark.MeanXYZ().X(), 5.85, 1e-9);
  EXPECT_NEAR(dark.MeanXYZ(rb::kByEnergy).X(), 5.85, 1e-9);
  EXPECT_NEAR(dark.MeanTNS(rb::kByEnergy), 200.0, 1e-9);
  EXPECT_EQ(dark.MeanXYZ().Y(), 0.0);
}

TEST_F(ClusterTest, PositionAlongTheCellComesFromTheOtherView) {
  rb::Cluster cluster;
  auto const x = Hit(2, 50);
  auto const farX = Hit(190, 50);
  cluster.Add(x);
  cluster.Add(farX);
  EXPECT_EQ(cluster.W(x.get()), 0.0); // no Y hits yet
  cluster.Add(Hit(1, 10));
  // One Y plane: its mean y, -146.25, measured from the X cell's centre at y = 0.
  EXPECT_NEAR(cluster.W(x.get()), CellCentre(10), 1e-9);
  cluster.Add(Hit(3, 20));
  // Y hits at (z 9.9, y -146.25) and (z 23.1, y -107.25); plane 2 lies half way.
  EXPECT_NEAR(cluster.W(x.get()), (CellCentre(10) + CellCentre(20)) / 2, 1e-9);
  // Far along the line the estimate leaves the detector and is clamped to the cell's end.
  EXPECT_NEAR(cluster.W(farX.get()), 187.2, 1e-9);
  // For a Y hit the estimate is an x, from the X hits (both in cell 50 at x = 9.75).
  auto const y = cluster.YCell(0);
  EXPECT_NEAR(cluster.W(y.get()), CellCentre(50), 1e-9);
}

} // namespace

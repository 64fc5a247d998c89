// The shower-identification stand-ins on hand-made showers in the MOLVTest stand (16 planes of
// 32 cells, 3.9 cm wide and 6.0 cm deep, plane centres at (p + 0.5) x 6.6 cm): energies and
// per-plane profiles compared with values worked out by hand.
#include "Geometry/Geometry.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Shower.h"
#include "ShowerLID/NuEEnergyAlg.h"
#include "ShowerLID/ParticleIDAlg.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Hits that outlive the showers pointing at them, and the showers made of them.
class ShowerAlgsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    art::ServiceRegistry::instance().add(std::make_shared<geo::Geometry>(veskdaq::cnv::kMOLVTEST));
  }
  static void TearDownTestSuite() { art::ServiceRegistry::instance().reset(); }

  /// A shower of hits {plane, cell, pe} (X view on even planes) from `start` along `dir`.
  rb::Shower MakeShower(std::vector<std::vector<double>> const& hits,
                        TVector3 const& start = {0, 0, 0}, TVector3 const& dir = {0, 0, 1}) {
    art::PtrVector<rb::CellHit> cells;
    for (auto const& h : hits) {
      auto const plane = static_cast<std::uint16_t>(h[0]);
      fHits.push_back(std::make_unique<rb::CellHit>(
          plane, static_cast<std::uint16_t>(h[1]), plane % 2 == 0 ? geo::kX : geo::kY,
          static_cast<float>(h[2]), std::int16_t{100}, 0.0f));
      cells.push_back(
          art::Ptr<rb::CellHit>(art::ProductID(11), fHits.back().get(), fHits.size() - 1));
    }
    return rb::Shower(cells, start, dir, start + 10 * dir);
  }

  static fhicl::ParameterSet Config(std::string const& key, double value) {
    fhicl::ParameterSet pset;
    pset.put(key, value);
    return pset;
  }

  std::vector<std::unique_ptr<rb::CellHit>> fHits;
  // An empty event: the algorithms take one but read nothing from it.
  art::ProductRegistry fRegistry{"TEST"};
  art::EventPrincipal fPrincipal{art::EventID{1, 0, 1}, art::Timestamp{}, false, fRegistry};
  art::ModuleDescription fModule{"lid", "Test", art::ModuleKind::Analyzer, "TEST"};
  art::Event const fEvent{fPrincipal, fModule};
};

TEST_F(ShowerAlgsTest, ShowerEnergyIsTheLightOverPEPerGeV) {
  slid::NuEEnergyAlg const energy(Config("PEPerGeV", 100));
  rb::Shower const shower = MakeShower({{2, 10, 50}, {3, 4, 150}});
  rb::Shower const other = MakeShower({{5, 1, 1000}});
  // The other showers of the slice do not change the energy: (50 + 150) / 100.
  EXPECT_DOUBLE_EQ(energy.ShowerEnergy(&shower, {&shower, &other}, fEvent), 2.0);
  EXPECT_DOUBLE_EQ(energy.HitEnergy(25), 0.25);
  rb::Shower const empty = MakeShower({});
  EXPECT_EQ(energy.ShowerEnergy(&empty, {}, fEvent), 0.0);
}

TEST_F(ShowerAlgsTest, EnergyConfigurationIsChecked) {
  EXPECT_THROW(slid::NuEEnergyAlg(Config("PEPerGeV", 0)), cet::exception);
  EXPECT_THROW(slid::NuEEnergyAlg(Config("PEPerGeV", -3)), cet::exception);
  EXPECT_THROW(slid::NuEEnergyAlg(fhicl::ParameterSet{}), fhicl::exception);
}

TEST_F(ShowerAlgsTest, PlaneProfilesOfAShower) {
  slid::NuEEnergyAlg energy(Config("PEPerGeV", 100));
  slid::ParticleIDAlg pid(Config("HitPEThreshold", 10), veskdaq::cnv::kMOLVTEST, &energy, false);
  // Planes 2 to 5: plane 2 cells 10 (40 PE, the core) and 12 (20 PE), plane 3 cell 5 (100 PE),
  // plane 4 nothing, plane 5 one hit at 8 PE, below the threshold.
  rb::Shower const shower =
      MakeShower({{2, 10, 40}, {3, 5, 100}, {2, 12, 20}, {5, 7, 8}}, {1, 2, 3}, {0.6, 0, 0.8});
  pid.SetShower(&shower, {&shower}, fEvent);
  ASSERT_EQ(pid.NPlanes(), 4u);

  // Radius: cells 10 to 12 cover 3 cells, half of 3 x 3.9 cm.
  EXPECT_DOUBLE_EQ(pid.PlaneRadius(0), 5.85);
  EXPECT_DOUBLE_EQ(pid.PlaneRadius(1), 1.95);
  EXPECT_EQ(pid.PlaneRadius(2), 0.0);
  EXPECT_EQ(pid.PlaneRadius(3), 0.0);
  EXPECT_EQ(pid.PlaneRadius(4), 0.0);

  // Longitudinal: plane energy over the 6 cm depth; -1 past the shower.
  EXPECT_DOUBLE_EQ(pid.PlaneLongDedx(0), 0.6 / 6.0);
  EXPECT_DOUBLE_EQ(pid.PlaneLongDedx(1), 1.0 / 6.0);
  EXPECT_EQ(pid.PlaneLongDedx(2), 0.0);
  EXPECT_EQ(pid.PlaneLongDedx(3), 0.0);
  EXPECT_EQ(pid.PlaneLongDedx(4), -1.0);

  // Transverse: the cores (cell 10 of plane 2, cell 5 of plane 3) at 0, cell 12 at 2 cells;
  // over the 3.9 cm cell width.
  EXPECT_DOUBLE_EQ(pid.PlaneTransDedx(0), 1.4 / 3.9);
  EXPECT_EQ(pid.PlaneTransDedx(1), 0.0);
  EXPECT_DOUBLE_EQ(pid.PlaneTransDedx(2), 0.2 / 3.9);
  EXPECT_EQ(pid.PlaneTransDedx(19), 0.0);

  // Plane index 1 is plane 3 at z = 3.5 x 6.6 = 23.1; the axis reaches it after t = 20.1 / 0.8.
  TVector3 const point = pid.PlaneHitXYZ(1);
  EXPECT_NEAR(point.X(), 1 + 0.6 * 20.1 / 0.8, 1e-12);
  EXPECT_NEAR(point.Y(), 2, 1e-12);
  EXPECT_NEAR(point.Z(), 23.1, 1e-12);
  EXPECT_THROW(pid.PlaneHitXYZ(4), cet::exception);
}

TEST_F(ShowerAlgsTest, ShowerWithoutHitsHasNoPlanes) {
  slid::NuEEnergyAlg energy(Config("PEPerGeV", 100));
  slid::ParticleIDAlg pid(fhicl::ParameterSet{}, veskdaq::cnv::kFARDET, &energy, true);
  EXPECT_EQ(pid.PlaneTransDedx(0), -1.0); // before any shower
  rb::Shower const empty = MakeShower({}, {0, 0, 50}, {1, 0, 0});
  pid.SetShower(&empty, {}, fEvent);
  EXPECT_EQ(pid.NPlanes(), 0u);
  EXPECT_EQ(pid.PlaneLongDedx(0), -1.0);
  EXPECT_EQ(pid.PlaneTransDedx(0), -1.0);
  EXPECT_EQ(pid.DetectorId(), veskdaq::cnv::kFARDET);
  EXPECT_TRUE(pid.UseTruth());
  EXPECT_EQ(pid.HitPEThreshold(), 0.0);
}

TEST_F(ShowerAlgsTest, ParticleIDNeedsAnEnergyAlgorithmAndAShower) {
  EXPECT_THROW(slid::ParticleIDAlg(fhicl::ParameterSet{}, veskdaq::cnv::kFARDET, nullptr, false),
               cet::exception);
  slid::NuEEnergyAlg energy(Config("PEPerGeV", 100));
  slid::ParticleIDAlg pid(fhicl::ParameterSet{}, veskdaq::cnv::kFARDET, &energy, false);
  EXPECT_THROW(pid.SetShower(nullptr, {}, fEvent), cet::exception);
}

} // namespace

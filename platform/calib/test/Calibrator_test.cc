/*
 * Tests the calibrator against a near-detector geometry that is registered once for the whole
 * suite. Each test builds a Calibrator from a configuration string. The tests check positions,
 * energies and times against the light-model formulas, the cases that return an uncalibrated hit,
 * and that settings which are not positive are rejected.
 */
#include "Calibrator/Calibrator.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class CalibratorTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Resetting first starts from an empty registry, so the geometry that MakeRecoHit's service
    // handle finds is the near detector added here.
    art::ServiceRegistry::instance().reset();
    art::ServiceRegistry::instance().add(std::make_shared<geo::Geometry>(veskdaq::cnv::kNEARDET));
  }
  static void TearDownTestSuite() { art::ServiceRegistry::instance().reset(); }

  art::ActivityRegistry registry_;
};

// Near detector: X cell 48 of plane 0 is centred at x = 1.95, z = 3.3, half length 187.2 cm;
// Y cell 10 of plane 1 at y = -146.25, z = 9.9.
TEST_F(CalibratorTest, CalibratesWithTheLightModel) {
  // An empty document gives all the defaults: 8000 PE/GeV, 1200 cm and 15.9 cm/ns.
  calib::Calibrator const calibrator(fhicl::parse_document_string(""), registry_);
  rb::RecoHit const hit =
      calibrator.MakeRecoHit(rb::CellHit(0, 48, geo::kX, 100.0f, 0, 500.0f), 50.0);
  ASSERT_TRUE(hit.IsCalibrated());
  EXPECT_NEAR(hit.X(), 1.95, 1e-9);
  // For an X-view cell, w lands on y, the direction of the readout end.
  EXPECT_NEAR(hit.Y(), 50.0, 1e-9);
  EXPECT_NEAR(hit.Z(), 3.3, 1e-9);
  double const attenuation = std::exp(-137.2 / 1200.0); // 187.2 - 50 cm of fibre
  EXPECT_NEAR(hit.GeV(), 100.0 / (8000.0 * attenuation), 1e-6);
  EXPECT_NEAR(hit.PECorr(), 100.0 / attenuation, 1e-3);
  EXPECT_NEAR(hit.T(), 500.0 - 137.2 / 15.9, 1e-4);

  // Beyond the readout end w is clamped to it: no attenuation, 100 / 8000 GeV.
  rb::RecoHit const atEnd =
      calibrator.MakeRecoHit(rb::CellHit(0, 48, geo::kX, 100.0f, 0, 500.0f), 1000.0);
  // 1000 cm is clamped to the half length of 187.2 cm.
  EXPECT_NEAR(atEnd.Y(), 187.2, 1e-9);
  // With no attenuation the energy is 100 / 8000 = 0.0125 GeV.
  EXPECT_NEAR(atEnd.GeV(), 0.0125, 1e-9);

  rb::RecoHit const yHit =
      calibrator.MakeRecoHit(rb::CellHit(1, 10, geo::kY, 10.0f, 0, 0.0f), -20.0);
  // For a Y-view cell, w lands on x instead.
  EXPECT_NEAR(yHit.X(), -20.0, 1e-9);
  EXPECT_NEAR(yHit.Y(), -146.25, 1e-9);
  EXPECT_NEAR(yHit.Z(), 9.9, 1e-9);
}

TEST_F(CalibratorTest, UncalibratedCases) {
  calib::Calibrator const calibrator(
      fhicl::parse_document_string("UncalibratedChannels: [[0, 48]]"), registry_);
  struct Case {
    const char* what;
    rb::CellHit hit;
    double w;
  };
  // Cell 96 and plane 192 lie beyond this geometry, and the NaN case stops at the finiteness
  // check.
  Case const cases[] = {
      {"configured channel", rb::CellHit(0, 48, geo::kX, 100.0f, 0, 0.0f), 0.0},
      {"cell outside the plane", rb::CellHit(0, 96, geo::kX, 100.0f, 0, 0.0f), 0.0},
      {"plane outside the detector", rb::CellHit(192, 3, geo::kX, 100.0f, 0, 0.0f), 0.0},
      {"position not a number", rb::CellHit(0, 47, geo::kX, 100.0f, 0, 0.0f), NAN}};
  for (auto const& c : cases) {
    rb::RecoHit const hit = calibrator.MakeRecoHit(c.hit, c.w);
    EXPECT_FALSE(hit.IsCalibrated()) << c.what;
    EXPECT_EQ(hit.GeV(), 0.0f) << c.what;
  }
  // The neighbouring cell 47 on the same plane calibrates, showing that only the listed channel is
  // excluded.
  EXPECT_TRUE(
      calibrator.MakeRecoHit(rb::CellHit(0, 47, geo::kX, 100.0f, 0, 0.0f), 0.0).IsCalibrated());
}

TEST_F(CalibratorTest, Configuration) {
  calib::Calibrator const halfLight(fhicl::parse_document_string("PEPerGeV: 4000"), registry_);
  // At w = 187.2 the attenuation is 1, so halving PEPerGeV doubles the energy: 100 / 4000 = 0.025.
  EXPECT_NEAR(halfLight.MakeRecoHit(rb::CellHit(0, 48, geo::kX, 100.0f, 0, 0.0f), 187.2).GeV(),
              0.025, 1e-9);
  // Zero and negative values each make LightFrom throw.
  for (const char* text : {"PEPerGeV: 0", "AttenuationLength: -3", "FibreSpeed: 0"})
    EXPECT_THROW(calib::Calibrator(fhicl::parse_document_string(text), registry_), cet::exception)
        << text;
}

} // namespace

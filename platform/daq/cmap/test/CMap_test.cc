// The channel-map service: the map of a configured detector, of the geometry's detector when no
// detector is configured, and refusal of identities without a map.
#include "CMap/CMap.h"

#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CMap, ConfiguredDetectorGivesItsMap) {
  art::ActivityRegistry activities;
  const cmap::CMap service(fhicl::parse_document_string("DetId: 4"), activities);
  EXPECT_EQ(service.DetId(), 4);
  ASSERT_NE(service.Map(), nullptr);
  EXPECT_EQ(service.Map()->getDetId(), 4);
  // MOLVTest: 16 planes in one diblock; 32 cells per view give one DCM per view.
  EXPECT_EQ(service.Map()->getTotalNumberOfDiblocks(), 1u);
  EXPECT_EQ(service.Map()->getNumberOfDCM(daqchannelmap::kMolvTestDiBlock), 2u);
}

TEST(CMap, WithoutDetIdTheGeometryDecides) {
  art::ServiceRegistry& registry = art::ServiceRegistry::instance();
  registry.reset();
  registry.add(std::make_shared<geo::Geometry>(veskdaq::cnv::kTESTBEAM));
  art::ActivityRegistry activities;
  const cmap::CMap service(fhicl::ParameterSet{}, activities);
  EXPECT_EQ(service.DetId(), 5);
  EXPECT_EQ(service.Map(), daqchannelmap::DAQChannelMap::getInstance(5));
  registry.reset();
}

TEST(CMap, IdentityWithoutMapIsAConfigurationError) {
  for (int detId : {0, 6, 7, -1}) {
    try {
      cmap::CMap service(detId);
      ADD_FAILURE() << "detector " << detId << " was accepted";
    } catch (art::Exception const& e) {
      EXPECT_EQ(e.categoryCode(), art::errors::Configuration) << detId;
    }
  }
}

} // namespace

/*
 * Tests art::ServiceRegistry, the process-wide registry that ServiceHandle reads from. Services
 * are either added as made objects or configured by name with a ServiceHelper and a parameter set.
 * Each type then has one shared instance, and a missing one is reported as ServiceNotFound. The
 * fixture resets the singleton after each test, so no service or signal watcher carries over into
 * the next test.
 */
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

namespace {

struct Calibration {
  double scale{1.0};
};

/// A service that uses another one while it is being made.
struct Geometry {
  // The constructor fetches Calibration through a ServiceHandle, so Calibration must already be
  // registered when Geometry is made. In the failing test it is added before makeAll, which leaves
  // the missing "Planes" key as the only cause of the error.
  Geometry(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
      : planes{pset.get<int>("Planes")}, scale{art::ServiceHandle<Calibration>()->scale} {}
  int planes;
  double scale;
};

struct Counter {
  Counter(fhicl::ParameterSet const&, art::ActivityRegistry& activities) {
    // The watcher captures this, so it has to go away together with the service. reset clears it,
    // as the last test checks.
    activities.sPostBeginJob.watch([this] { ++calls; });
  }
  int calls{0};
};

struct ServiceRegistryTest : ::testing::Test {
  // The reset runs in the destructor, so it happens even after a failed assertion ends the test
  // early.
  ~ServiceRegistryTest() override { art::ServiceRegistry::instance().reset(); }
  art::ServiceRegistry& registry = art::ServiceRegistry::instance();
};

TEST_F(ServiceRegistryTest, MissingServiceIsServiceNotFoundNamingIt) {
  try {
    art::ServiceHandle<Calibration> const handle;
    FAIL() << "no exception";
  } catch (art::Exception const& error) {
    EXPECT_EQ(error.category(), "ServiceNotFound");
    EXPECT_NE(std::string{error.what()}.find("Calibration"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(registry.isAvailable<Calibration>());
}

TEST_F(ServiceRegistryTest, AddedAndConfiguredServicesAreOneInstanceEach) {
  registry.add(std::make_shared<Calibration>(Calibration{2.0}));
  registry.configure("Geometry", std::make_shared<art::detail::ServiceHelper<Geometry>>(),
                     fhicl::parse_document_string("Planes: 12"));
  EXPECT_TRUE(registry.isAvailable<Geometry>());
  art::ServiceHandle<Geometry> const first;
  art::ServiceHandle<Geometry> const second;
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first->planes, 12);
  EXPECT_DOUBLE_EQ((*first).scale, 2.0);
  // A second service of an already registered type is refused.
  EXPECT_THROW(registry.add(std::make_shared<Calibration>()), art::Exception);
}

TEST_F(ServiceRegistryTest, ServicesWatchSignalsAndResetForgetsEverything) {
  registry.configure("Counter", std::make_shared<art::detail::ServiceHelper<Counter>>(),
                     fhicl::ParameterSet{});
  registry.makeAll();
  registry.activityRegistry().sPostBeginJob.invoke();
  EXPECT_EQ(art::ServiceHandle<Counter>()->calls, 1);
  registry.reset();
  EXPECT_FALSE(registry.isAvailable<Counter>());
  EXPECT_TRUE(registry.activityRegistry().sPostBeginJob.empty());
}

TEST_F(ServiceRegistryTest, FailingConstructionNamesTheService) {
  registry.configure("Geometry", std::make_shared<art::detail::ServiceHelper<Geometry>>(),
                     fhicl::ParameterSet{});
  registry.add(std::make_shared<Calibration>());
  try {
    registry.makeAll();
    FAIL() << "no exception";
  } catch (art::Exception const& error) {
    EXPECT_EQ(error.category(), "Configuration");
    std::string const text = error.what();
    EXPECT_NE(text.find("Geometry"), std::string::npos) << text;
    EXPECT_NE(text.find("Planes"), std::string::npos) << text; // the missing key
  }
}

} // namespace

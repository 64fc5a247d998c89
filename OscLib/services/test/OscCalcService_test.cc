// The oscillation service: its setters and getters, its cache flag, its digest, the plug-in's
// service helper, and one shared instance in a job run by `vesk`.
#include "OscLib/services/OscCalcService.h"

#include "TMD5.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "art/Framework/Services/Registry/ServiceScope.h"
#include "art/Framework/Services/Registry/detail/ServiceHelper.h"
#include "fhiclcpp/ParameterSet.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace {

// Each test gets a fresh service built from an empty parameter set, so it starts at the
// calculator's defaults and no test sees another test's changes.
struct ServiceFixture : testing::Test {
  fhicl::ParameterSet pset;
  art::ActivityRegistry activities;
  osc::OscCalcService service{pset, activities};
};

TEST_F(ServiceFixture, StartsWithTheCalculatorDefaults) {
  EXPECT_EQ(service.GetL(), 810.0);
  EXPECT_EQ(service.GetRho(), 2.75);
  EXPECT_EQ(service.GetDmsq21(), 7.5e-5);
  EXPECT_EQ(service.GetDmsq32(), 2.35e-3);
  EXPECT_EQ(service.GetTh12(), 0.59);
  EXPECT_EQ(service.GetTh13(), 0.15);
  EXPECT_EQ(service.GetTh23(), 0.785);
  EXPECT_EQ(service.GetdCP(), 0.0);
  // A freshly built calculator has no cached result until a probability is computed.
  EXPECT_FALSE(service.CacheValid());
  service.SetL(500.0);
  EXPECT_EQ(service.GetL(), 500.0);
}

TEST_F(ServiceFixture, ZeroDensityIsStoredAsATinyOne) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double in, stored;
  };
  // Both signs of zero are expected to be stored as 1e-10, while negative and tiny positive
  // densities come back exactly as given.
  for (Case const c : std::array<Case, 5>{
           {{0.0, 1e-10}, {-0.0, 1e-10}, {3.0, 3.0}, {-2.0, -2.0}, {1e-300, 1e-300}}}) {
    service.SetRho(c.in);
    EXPECT_EQ(service.GetRho(), c.stored) << c.in;
    // For a zero input the stored density must not carry a negative sign, so -0.0 cannot come back
    // as a negative value.
    EXPECT_FALSE(std::signbit(service.GetRho()) && c.in == 0.0) << "sign of " << c.in;
  }
  // NaN is expected back as NaN rather than replaced by the tiny density.
  service.SetRho(nan);
  EXPECT_TRUE(std::isnan(service.GetRho()));
}

using Setter = void (osc::OscCalcService::*)(double);
using Getter = double (osc::OscCalcService::*)() const;
struct Accessor {
  char const* name;
  Setter set;
  Getter get;
};
// Pairs every setter with its getter so the tests below can loop over all eight parameters.
std::array<Accessor, 8> const kAccessors{{
    {"L", &osc::OscCalcService::SetL, &osc::OscCalcService::GetL},
    {"Rho", &osc::OscCalcService::SetRho, &osc::OscCalcService::GetRho},
    {"Dmsq21", &osc::OscCalcService::SetDmsq21, &osc::OscCalcService::GetDmsq21},
    {"Dmsq32", &osc::OscCalcService::SetDmsq32, &osc::OscCalcService::GetDmsq32},
    {"Th12", &osc::OscCalcService::SetTh12, &osc::OscCalcService::GetTh12},
    {"Th13", &osc::OscCalcService::SetTh13, &osc::OscCalcService::GetTh13},
    {"Th23", &osc::OscCalcService::SetTh23, &osc::OscCalcService::GetTh23},
    {"dCP", &osc::OscCalcService::SetdCP, &osc::OscCalcService::GetdCP},
}};

TEST_F(ServiceFixture, SettingTheCurrentValueStillClearsTheCache) {
  for (Accessor const& accessor : kAccessors) {
    // Computing a probability makes the cache valid; each round recomputes first, because the
    // previous round's setter cleared the cache.
    double const before = service.P(14, 12, 2.0);
    ASSERT_TRUE(service.CacheValid()) << accessor.name;
    (service.*accessor.set)((service.*accessor.get)());
    // Writing back the current value must still invalidate the cache, and the recomputed
    // probability must equal the one computed before exactly.
    EXPECT_FALSE(service.CacheValid()) << accessor.name;
    EXPECT_EQ(service.P(14, 12, 2.0), before) << accessor.name;
  }
}

TEST_F(ServiceFixture, EachSetterChangesOnlyItsOwnParameter) {
  for (std::size_t i = 0; i != kAccessors.size(); ++i) {
    std::array<double, 8> before{};
    for (std::size_t j = 0; j != kAccessors.size(); ++j)
      before[j] = (service.*kAccessors[j].get)();
    // A distinct, never-zero value per setter, e.g. 1.25 for Rho at i = 1, so SetRho keeps it
    // unchanged and the exact equality check holds.
    double const value = 0.25 + static_cast<double>(i);
    (service.*kAccessors[i].set)(value);
    for (std::size_t j = 0; j != kAccessors.size(); ++j)
      EXPECT_EQ((service.*kAccessors[j].get)(), i == j ? value : before[j])
          << "set " << kAccessors[i].name << ", read " << kAccessors[j].name;
  }
}

// Reference digest from Python's hashlib over "OscCalc" and the eight default parameters as
// little-endian doubles (rho, L, Dmsq21, Dmsq32, th12, th13, th23, dCP).
TEST_F(ServiceFixture, ParamsHashIsTheDigestOfKindOscCalc) {
  // The test takes ownership of the returned digest and frees it at scope end.
  std::unique_ptr<TMD5> const hash{service.GetParamsHash()};
  EXPECT_STREQ(hash->AsString(), "53cb75f74629dbac922a47434453c66b");
  std::unique_ptr<TMD5> const direct{service.GetParamsHashDefault("OscCalc")};
  // GetParamsHash must give the same digest as the default hashing called directly with the kind
  // OscCalc.
  EXPECT_EQ(*hash, *direct);
}

TEST(OscCalcServicePlugin, HelperIsLegacyAndMakesADefaultService) {
  // RTLD_NOW resolves every symbol at load time so an unresolved one fails here, and RTLD_LOCAL
  // keeps the library's symbols out of later global lookups.
  void* library = dlopen(NETHBY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  using Factory = art::detail::ServiceHelperBase* (*)();
  // The helper factory is looked up by its exported name and called through a plain function
  // pointer.
  auto factory = reinterpret_cast<Factory>(dlsym(library, "create_service_helper"));
  ASSERT_NE(factory, nullptr) << dlerror();
  std::unique_ptr<art::detail::ServiceHelperBase> const helper{factory()};
  EXPECT_EQ(helper->scope(), art::ServiceScope::LEGACY);
  // The LEGACY enumerator must also have the underlying value 0.
  EXPECT_EQ(static_cast<int>(helper->scope()), 0);
  EXPECT_FALSE(helper->is_interface_impl());
  EXPECT_EQ(helper->get_typeid(), std::type_index{typeid(osc::OscCalcService)});

  fhicl::ParameterSet const pset;
  art::ActivityRegistry activities;
  {
    // The wrapper lives in this inner scope so the service is destroyed while the library holding
    // its code is still loaded.
    auto const wrapper = helper->make(pset, activities);
    ASSERT_EQ(wrapper->type(), std::type_index{typeid(osc::OscCalcService)});
    auto* service = static_cast<osc::OscCalcService*>(wrapper->address());
    EXPECT_EQ(service->GetL(), 810.0);
    EXPECT_EQ(service->GetRho(), 2.75);
  }
  dlclose(library);
}

// --- the service in a job ---

struct ProbeLine {
  std::string label;
  std::string service;
  std::map<std::string, double> values;
};

/// Runs `vesk -c <job>` and returns its exit status, its output and the probes' lines.
int RunJob(std::string const& job, std::string& output, std::vector<ProbeLine>& lines) {
  // The log is written to the current directory, named after the job file, and holds the program's
  // standard output and standard error together.
  std::string const log = job + ".log";
  std::string const command = std::string{VESK_PROGRAM} + " -c " + VESK_TEST_SOURCE_DIR "/test/" +
                              job + " > " + log + " 2>&1";
  // std::system returns a wait status rather than the exit code; it is decoded at the end.
  int const raw = std::system(command.c_str());
  std::ifstream in{log};
  std::ostringstream text;
  text << in.rdbuf();
  output = text.str();
  std::istringstream stream{output};
  for (std::string line; std::getline(stream, line);) {
    std::istringstream words{line};
    std::string word;
    words >> word;
    // Only lines printed by the probe module are parsed; the word after the tag is the module
    // label.
    if (word != "OscServiceProbe")
      continue;
    ProbeLine probe;
    words >> probe.label;
    std::string key;
    // The remaining words are key-value pairs: service keeps the printed address as text, and
    // every other key, event included, is read as a double.
    while (words >> key) {
      if (key == "service") {
        words >> probe.service;
      } else {
        double value = 0;
        words >> value;
        probe.values[key] = value;
      }
    }
    lines.push_back(probe);
  }
  // A job that did not exit normally reports -1 instead of an exit code.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(OscCalcServiceJob, ParametersSetByOneModuleAreSeenByAnother) {
  std::string output;
  std::vector<ProbeLine> lines;
  ASSERT_EQ(RunJob("oscservice_shared.fcl", output, lines), 0) << output;
  ASSERT_EQ(lines.size(), 4u) << output; // two probes, two events
  // Two-flavour vacuum oscillation (th13 = 0, Dmsq21 = 0 decouple the electron flavour) by
  // hand: 1 - sin^2(2 * 0.7) sin^2(1.26693 * 2.5e-3 * 500 / 2.0) = 1 - 0.98545^2 * 0.71147^2,
  // where 1.26693 = 1 / (4 hbar c) in eV^-2 GeV km^-1 (hbar c = 0.1973269804 GeV fm).
  double const s = std::sin(1.4) * std::sin(2.5e-3 * 500 / 2.0 / (4 * 0.1973269804));
  EXPECT_NEAR(1 - s * s, 0.5082, 1e-4);
  for (ProbeLine const& probe : lines) {
    SCOPED_TRACE(probe.label);
    // Every line must show the address from the first line, so both modules used one service
    // instance.
    EXPECT_EQ(probe.service, lines.front().service);
    EXPECT_EQ(probe.values.at("L"), 500.0);
    // 1e-10 is the value SetRho stores for a zero density.
    EXPECT_EQ(probe.values.at("Rho"), 1e-10);
    EXPECT_EQ(probe.values.at("Dmsq21"), 0.0);
    EXPECT_EQ(probe.values.at("Dmsq32"), 2.5e-3);
    EXPECT_EQ(probe.values.at("Th13"), 0.0);
    EXPECT_EQ(probe.values.at("Th23"), 0.7);
    EXPECT_EQ(probe.values.at("Th12"), 0.59); // not set: still the default
    EXPECT_NEAR(probe.values.at("Pmumu"), 1 - s * s, 1e-9);
    EXPECT_NEAR(probe.values.at("Pmue"), 0.0, 1e-12);
  }
  // The reader's line comes first yet carries the values another module set, because every
  // module's beginJob runs before any event.
  EXPECT_EQ(lines.front().label, "reader");
}

TEST(OscCalcServiceJob, AFreshServiceHasTheDefaultParameters) {
  std::string output;
  std::vector<ProbeLine> lines;
  ASSERT_EQ(RunJob("oscservice_defaults.fcl", output, lines), 0) << output;
  ASSERT_EQ(lines.size(), 1u) << output;
  auto const& values = lines.front().values;
  // These are the same defaults the fixture test checks on a directly built service.
  EXPECT_EQ(values.at("L"), 810.0);
  EXPECT_EQ(values.at("Rho"), 2.75);
  EXPECT_EQ(values.at("dCP"), 0.0);
  // At the first oscillation maximum of the default baseline and splitting nearly all muon
  // neutrinos have oscillated away, and a few percent appear as electron neutrinos.
  EXPECT_LT(values.at("Pmumu"), 0.02);
  EXPECT_GT(values.at("Pmue"), 0.02);
  EXPECT_LT(values.at("Pmue"), 0.1);
}

} // namespace

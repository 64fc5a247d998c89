// Product declarations of a module: one per (branch type, type, instance), in declaration order;
// a second identical declaration is refused, also among many (bench_framework times 100,000).
#include "art/Framework/Core/EDProducer.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A producer that declares, in order, a std::vector<int> per name of `eventInstances` in the
/// event and a double per name of `runInstances` in the run.
class Declaring : public art::EDProducer {
public:
  Declaring(std::vector<std::string> const& eventInstances,
            std::vector<std::string> const& runInstances) {
    for (std::string const& instance : eventInstances)
      produces<std::vector<int>>(instance);
    for (std::string const& instance : runInstances)
      produces<double, art::InRun>(instance);
  }
  void produce(art::Event&) override {}
};

std::vector<std::string> Numbered(std::string const& prefix, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back(prefix + std::to_string(i));
  return names;
}

TEST(ModuleBase, DeclarationsKeepTheirOrder) {
  Declaring const module{{"", "a"}, {"a"}};
  auto const& declared = module.productDeclarations();
  ASSERT_EQ(declared.size(), 3u);
  EXPECT_EQ(declared[0].instance, "");
  EXPECT_EQ(declared[0].typeName, art::typeName<std::vector<int>>());
  EXPECT_EQ(declared[1].instance, "a");
  // The same instance in another branch type, and of another type, is another product.
  EXPECT_EQ(declared[2].branchType, art::InRun);
  EXPECT_EQ(declared[2].typeName, art::typeName<double>());
}

TEST(ModuleBase, ADeclarationMadeTwiceIsRefused) {
  // The repeated declaration comes first, last, or among many others.
  std::vector<std::string> many = Numbered("block", 10000);
  many.push_back("block4711");
  std::vector<std::vector<std::string>> const cases = {{"x", "x"}, {"", "a", "b", ""}, many};
  for (auto const& instances : cases) {
    try {
      Declaring const module{instances, {}};
      ADD_FAILURE() << "accepted " << instances.size() << " declarations";
    } catch (art::Exception const& error) {
      EXPECT_EQ(error.categoryCode(), art::errors::ProductRegistrationFailure);
      EXPECT_NE(std::string(error.what()).find("\"" + instances.back() + "\") was declared twice"),
                std::string::npos)
          << error.what();
    }
  }
}

} // namespace

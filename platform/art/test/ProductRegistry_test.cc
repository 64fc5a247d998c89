// Product ids: every product of a job gets one of its own, whatever its branch type and however
// many products share the first candidate id; ids read from files are kept.
#include "art/Framework/Principal/ProductRegistry.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

art::BranchDescription Product(art::BranchType type, std::string const& instance,
                               std::string const& process = "TEST") {
  return art::BranchDescription{type, "int", "maker", instance, process, typeid(int)};
}

bool Contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

TEST(ProductRegistry, AProductOfOneNameInEachBranchTypeGetsAnIdOfItsOwn) {
  art::ProductRegistry registry{"TEST"};
  std::set<art::ProductID> ids;
  for (art::BranchType type : {art::InEvent, art::InSubRun, art::InRun}) {
    art::BranchDescription const& added = registry.add(Product(type, "x"));
    EXPECT_EQ(added.branchName(), "int_maker_x_TEST.");
    ids.insert(added.productID());
    EXPECT_EQ(registry.byProductID(added.productID()), &added);
  }
  EXPECT_EQ(ids.size(), 3u);
  // The first keeps the hash of its branch name, as a job with only that product would give it.
  EXPECT_EQ(registry.all().front().productID(), art::productIDForBranchName("int_maker_x_TEST."));
  // Registering a product again gives the same description.
  EXPECT_EQ(&registry.add(Product(art::InRun, "x")), &registry.all().back());
}

TEST(ProductRegistry, ProductsWhoseNamesHashAlikeGetDistinctIds) {
  // Two instance names whose branch names have the same FNV-1a hash (found by a search over
  // "i0", "i1", ... with an independent implementation of the hash).
  std::pair<std::string, std::string> const alike{"i772848", "i1250332"};
  ASSERT_EQ(art::productIDForBranchName("int_maker_i772848_TEST.").value(), 0x944eca44u);
  ASSERT_EQ(art::productIDForBranchName("int_maker_i1250332_TEST.").value(), 0x944eca44u);
  art::ProductRegistry registry{"TEST"};
  art::BranchDescription const& first = registry.add(Product(art::InEvent, alike.first));
  art::BranchDescription const& second = registry.add(Product(art::InEvent, alike.second));
  EXPECT_NE(first.productID(), second.productID());
  EXPECT_EQ(registry.byProductID(first.productID()), &first);
  EXPECT_EQ(registry.byProductID(second.productID()), &second);
}

TEST(ProductRegistry, StoredIdsAreKeptAndAConflictNamesBothSides) {
  art::ProductRegistry registry{"TEST"};
  art::BranchDescription const& stored =
      registry.addStored(Product(art::InSubRun, "old", "EARLIER"), art::ProductID{12345});
  EXPECT_EQ(stored.productID(), art::ProductID{12345});
  EXPECT_EQ(&registry.addStored(Product(art::InSubRun, "old", "EARLIER"), art::ProductID{12345}),
            &stored);

  struct Case {
    art::BranchDescription product;
    art::ProductID id;
    std::vector<std::string> mentions;
  };
  Case const cases[] = {
      // The same product stored with another id.
      {Product(art::InSubRun, "old", "EARLIER"),
       art::ProductID{777},
       {"int_maker_old_EARLIER.", "12345", "777"}},
      // Another product stored with an id already held.
      {Product(art::InRun, "new", "EARLIER"),
       art::ProductID{12345},
       {"int_maker_old_EARLIER.", "int_maker_new_EARLIER.", "12345"}},
  };
  for (Case const& c : cases) {
    try {
      registry.addStored(c.product, c.id);
      ADD_FAILURE() << c.product.branchName() << " was registered";
    } catch (art::Exception const& error) {
      EXPECT_EQ(error.categoryCode(), art::errors::ProductRegistrationFailure);
      for (std::string const& part : c.mentions)
        EXPECT_TRUE(Contains(error.what(), part)) << part << " in " << error.what();
    }
  }
  EXPECT_EQ(registry.size(), 1u);
}

} // namespace

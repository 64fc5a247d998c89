/*
 * Loads the dictionary library and checks what it registers: the result class with its version,
 * base and member layout, its vector, Ptr, both association directions and the product wrappers,
 * that the index lists just the registered types, and that two libraries are recorded as needed.
 */
#include "DictionaryTestHelpers.h"
#include "QEEventFinder/QePId.h"
#include "RecoBase/Cluster.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dictionary_test::Access;
using dictionary_test::ExpectRegistered;

// Each test of this fixture runs with the dictionary library loaded.
class QuasiElasticIDDictionaryTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

TEST_F(QuasiElasticIDDictionaryTest, ClassContainerAndPointer) {
  // The offsets follow the member order: two 4-byte ints at 16 and 20, then four 8-byte doubles at
  // 24, 32, 40 and 48, so the size is 48 + 8 = 56.
  const Access prot = Access::kProtected;
  // rb::PID (int, double) takes the first 16 bytes.
  ExpectRegistered({"qeef::QePId",
                    11,
                    {"rb::PID"},
                    {{"fMode", "int", prot, 16},
                     {"fNtrk", "int", prot, 20},
                     {"fOffTrkE", "double", prot, 24},
                     {"fEdiff", "double", prot, 32},
                     {"fEdiffZ", "double", prot, 40},
                     {"fDedx", "double", prot, 48}},
                    {},
                    56});
  ExpectRegistered(dictionary_test::Vector("qeef::QePId"));
  ExpectRegistered({"art::Ptr<qeef::QePId>", 10, {}, {}, {{"value_type", "qeef::QePId"}}});
}

TEST_F(QuasiElasticIDDictionaryTest, AssociationsBothWaysAndProducts) {
  dictionary_test::ExpectAssociationRegistered("rb::Cluster", "qeef::QePId");
  // The name spells out the default void third argument of Assns.
  EXPECT_EQ((art::typeName<art::Wrapper<art::Assns<rb::Cluster, qeef::QePId>>>()),
            "art::Wrapper<art::Assns<rb::Cluster,qeef::QePId,void> >");
  const std::string wrapper = art::typeName<art::Wrapper<std::vector<qeef::QePId>>>();
  EXPECT_EQ(wrapper, "art::Wrapper<std::vector<qeef::QePId> >");
  // The wrapper derives from the product base and holds the vector in its private obj member.
  ExpectRegistered({wrapper,
                    10,
                    {"art::EDProduct"},
                    {{"obj", "std::vector<qeef::QePId>", Access::kPrivate}},
                    {{"value_type", "std::vector<qeef::QePId>"}}});
}

TEST(QuasiElasticIDDictionaryIndexTest, IndexListsExactlyTheRegisteredTypes) {
  dictionary_test::ExpectIndexMatchesRegistrations(DICTIONARY_LIBRARY, PLATFORM_LIBRARY);
}

TEST(QuasiElasticIDDictionaryLinkTest, LinksTheLibrariesItNeedsInEveryBuild) {
  // Loading the dictionary loads them too: lumbrey names pennick and jasker as needed, even
  // when the optimised code calls nothing in them.
  dictionary_test::ExpectNeeds(DICTIONARY_LIBRARY, {"libpennick.so", "libjasker.so"});
}

} // namespace

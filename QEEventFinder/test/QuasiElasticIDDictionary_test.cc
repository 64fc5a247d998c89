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

class QuasiElasticIDDictionaryTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

TEST_F(QuasiElasticIDDictionaryTest, ClassContainerAndPointer) {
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
  for (const auto& [left, right] :
       {std::pair<std::string, std::string>{"rb::Cluster", "qeef::QePId"},
        std::pair<std::string, std::string>{"qeef::QePId", "rb::Cluster"}}) {
    const std::string assns = "art::Assns<" + left + "," + right + ",void>";
    const std::string ptrPair = "std::pair<art::Ptr<" + left + ">,art::Ptr<" + right + "> >";
    ExpectRegistered(
        {assns, 10, {}, {{"pairs_", "std::vector<" + ptrPair + " >", Access::kProtected}}});
    ExpectRegistered({"art::Wrapper<" + assns + " >",
                      10,
                      {"art::EDProduct"},
                      {{"obj", assns, Access::kPrivate}},
                      {{"value_type", assns}}});
    ExpectRegistered(
        {ptrPair,
         std::nullopt,
         {},
         {{"first", "art::Ptr<" + left + ">"}, {"second", "art::Ptr<" + right + ">"}}});
    ExpectRegistered(dictionary_test::Vector(ptrPair));
    ExpectRegistered({"std::pair<" + left + "," + right + ">",
                      std::nullopt,
                      {},
                      {{"first", left}, {"second", right}}});
  }
  EXPECT_EQ((art::typeName<art::Wrapper<art::Assns<rb::Cluster, qeef::QePId>>>()),
            "art::Wrapper<art::Assns<rb::Cluster,qeef::QePId,void> >");
  const std::string wrapper = art::typeName<art::Wrapper<std::vector<qeef::QePId>>>();
  EXPECT_EQ(wrapper, "art::Wrapper<std::vector<qeef::QePId> >");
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

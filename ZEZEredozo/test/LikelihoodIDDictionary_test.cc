/*
 * Checks that the loaded dictionary library registers the likelihood-ID classes, their vectors,
 * pointers, associations and product wrappers under the exact names, bases, member access and byte
 * offsets the framework expects. Each expectation goes through a dictionary_test helper, mostly
 * ExpectRegistered. The offsets test then reads a real object through a reported offset, so the
 * layout figures are checked against compiled code. Separate tests compare the dictionary index
 * with the registrations and check which libraries the dictionary needs.
 */
#include "DictionaryTestHelpers.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Shower.h"
#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

using dictionary_test::Access;
using dictionary_test::Class;
using dictionary_test::ExpectRegistered;

// Overriding Library makes the LoadedDictionary base load the library named by the
// DICTIONARY_LIBRARY macro before each test.
class LikelihoodIDDictionaryTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

TEST_F(LikelihoodIDDictionaryTest, Classes) {
  const Access prot = Access::kProtected, pub = Access::kPublic;
  // rb::PID (int, double) takes the first 16 bytes; the strings follow at 16 and 48.
  ExpectRegistered({"slid::LID",
                    16,
                    {"rb::PID"},
                    {{"fAlgName", "std::string", prot, 16},
                     {"fAlgDescription", "std::string", prot, 48},
                     {"fVtxE", "float", pub, 80},
                     {"fShwDepE", "float", pub, 84},
                     {"fShwE", "float", pub, 88},
                     {"fNueEnergy", "float", pub, 92},
                     {"fIsMuon", "bool", pub, 96}}});
  // The single private float starts at 16, right after the rb::PID base part.
  ExpectRegistered(
      {"slid::EventLID", 17, {"rb::PID"}, {{"fPIDWithE", "float", Access::kPrivate, 16}}, {}, 24});
  std::vector<dictionary_test::Member> showerMembers = {
      {"fAlgName", "std::string", prot, 16}, {"fAlgDescription", "std::string", prot, 48}};
  // The two strings sit at 16 and 48 and take 32 bytes each, so the first float starts at 48 + 32
  // = 80.
  std::size_t offset = 80;
  for (const char* name :
       {"fPIDWithE", "fEGLLL", "fEGLLT", "fEMuLLL", "fEMuLLT", "fEPi0LLL", "fEPi0LLT", "fEPLLL",
        "fEPLLT", "fENLLL", "fENLLT", "fEPiLLL", "fEPiLLT", "fInvGLLL"}) {
    // Fourteen floats at 4 bytes each run from 80 to 136, so fNMIP lands at 136.
    showerMembers.push_back({name, "float", pub, offset});
    offset += 4;
  }
  showerMembers.push_back({"fNMIP", "int", pub, offset});
  showerMembers.push_back({"fGap", "float", pub, offset + 4});
  showerMembers.push_back({"fPi0mass", "float", pub, offset + 8});
  showerMembers.push_back({"fPi0Id", "int", pub, offset + 12});
  showerMembers.push_back({"fRadius", "float", pub, offset + 16});
  showerMembers.push_back({"fIsMuon", "bool", pub, offset + 20});
  // With offset at 136, the bool fIsMuon is at 156, and adding 24 moves past it and its padding to
  // 160 for the next float.
  offset += 24;
  for (const char* name : {"fCosTheta", "fShwEFrac", "fVtxDoca", "fVtxE", "fShwDepE", "fShwE",
                           "fNueEnergy", "fHadE"}) {
    showerMembers.push_back({name, "float", pub, offset});
    offset += 4;
  }
  // Eight floats from 160 end at 192, so the first map is at 192 and the second at 192 + 48 = 240.
  showerMembers.push_back({"fPartLongLL", "std::map<int,float>", pub, offset});
  showerMembers.push_back({"fPartTransLL", "std::map<int,float>", pub, offset + 48});
  ExpectRegistered({"slid::ShowerLID", 20, {"rb::PID"}, showerMembers});

  // The pair is checked because the map container's value_type names it; std::nullopt goes where
  // the class tests pass a number.
  ExpectRegistered({"std::pair<int,float>",
                    std::nullopt,
                    {},
                    {{"first", "int", pub, 0}, {"second", "float", pub, 4}}});
}

TEST_F(LikelihoodIDDictionaryTest, ContainersAndPointers) {
  // Both each class and a pointer to it must have a vector registration.
  for (const char* element : {"slid::LID", "slid::EventLID", "slid::ShowerLID", "slid::LID*",
                              "slid::EventLID*", "slid::ShowerLID*"}) {
    ExpectRegistered(dictionary_test::Vector(element));
  }
  ExpectRegistered(
      dictionary_test::Container("std::map<int,float>", {{"collection", "map"},
                                                         {"key_type", "int"},
                                                         {"mapped_type", "float"},
                                                         {"value_type", "std::pair<int,float>"}}));
  for (const char* pointee :
       {"slid::LID", "slid::EventLID", "slid::ShowerLID", "std::map<int,float>"}) {
    const std::string name = std::string(pointee);
    // A pointee ending in '>' gets a space before the closing bracket, giving
    // "art::Ptr<std::map<int,float> >" but "art::Ptr<slid::LID>".
    ExpectRegistered({"art::Ptr<" + name + (name.back() == '>' ? " >" : ">"),
                      10,
                      {},
                      {},
                      {{"value_type", pointee}}});
  }
}

TEST_F(LikelihoodIDDictionaryTest, AssociationsBothWaysAndProducts) {
  const std::pair<std::string, std::string> associations[] = {{"rb::Cluster", "slid::LID"},
                                                              {"rb::Cluster", "slid::EventLID"},
                                                              {"rb::Cluster", "slid::ShowerLID"},
                                                              {"rb::Shower", "slid::ShowerLID"},
                                                              {"slid::LID", "slid::ShowerLID"}};
  for (const auto& [a, b] : associations)
    dictionary_test::ExpectAssociationRegistered(a, b);
  // These direct lookups use the framework's own spelling of the type, including the reversed
  // ShowerLID/LID order.
  EXPECT_NE(TClass::GetClass(art::typeName<art::Assns<rb::Shower, slid::ShowerLID>>()), nullptr);
  EXPECT_NE(TClass::GetClass(art::typeName<art::Assns<slid::ShowerLID, slid::LID>>()), nullptr);

  const std::pair<std::string, std::string> products[] = {
      {"std::vector<slid::LID>", art::typeName<art::Wrapper<std::vector<slid::LID>>>()},
      {"std::vector<slid::EventLID>", art::typeName<art::Wrapper<std::vector<slid::EventLID>>>()},
      {"std::vector<slid::ShowerLID>", art::typeName<art::Wrapper<std::vector<slid::ShowerLID>>>()},
      {"std::map<int,float>", art::typeName<art::Wrapper<std::map<int, float>>>()}};
  for (const auto& [product, frameworkName] : products) {
    // EXPECT_EQ then confirms that art::typeName gives this same spelling with the space, so
    // registration is checked under the name the framework asks for.
    const std::string wrapper = "art::Wrapper<" + product + " >";
    EXPECT_EQ(frameworkName, wrapper);
    ExpectRegistered({wrapper,
                      10,
                      {"art::EDProduct"},
                      {{"obj", product, Access::kPrivate}},
                      {{"value_type", product}}});
    // None of the wrappers may carry a compression property.
    EXPECT_FALSE(TClass::GetClass(wrapper)->GetProperty("compression").has_value());
  }
}

TEST_F(LikelihoodIDDictionaryTest, OffsetsReachTheMaps) {
  // Only fPartTransLL is filled; it is the last member, at the largest offset, so a wrong reported
  // offset reads a different map or other memory and the comparison fails.
  slid::ShowerLID lid;
  lid.fPartTransLL = {{3, -2.5f}};
  const TClass* showerClass = TClass::GetClass("slid::ShowerLID");
  ASSERT_NE(showerClass, nullptr);
  const auto& stored = *reinterpret_cast<const std::map<int, float>*>(
      reinterpret_cast<const char*>(&lid) +
      showerClass->GetDataMember("fPartTransLL")->GetOffset());
  EXPECT_EQ(stored, lid.fPartTransLL);
}

TEST(LikelihoodIDDictionaryIndexTest, IndexListsExactlyTheRegisteredTypes) {
  // Also passes PLATFORM_LIBRARY, so the index is compared against registrations in the context of
  // both libraries.
  dictionary_test::ExpectIndexMatchesRegistrations(DICTIONARY_LIBRARY, PLATFORM_LIBRARY);
}

TEST(LikelihoodIDDictionaryLinkTest, LinksTheLibrariesItNeedsInEveryBuild) {
  // Loading the dictionary loads them too: marrowin names pennick and jasker as needed, even
  // when the optimised code calls nothing in them.
  dictionary_test::ExpectNeeds(DICTIONARY_LIBRARY, {"libpennick.so", "libjasker.so"});
}

} // namespace

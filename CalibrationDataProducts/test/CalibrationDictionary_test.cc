/*
 * Loads the calibration dictionary library and checks ROOT's type information against the C++
 * types. It covers class members with their type, access and offset, and sizes where given. It
 * also covers the vectors, maps and art::Ptr of the products, their associations with rb::Track,
 * and each product's art::Wrapper with its compression property. Expected records are built as
 * Class values and checked by ExpectRegistered from DictionaryTestHelpers. One test reads
 * protected members of a live AttenProfilesMap through the offsets the dictionary reports, and the
 * last compares the library's index with what it registers.
 */
#include "CalibrationDataProducts/AttenHistsMap.h"
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "CalibrationDataProducts/DCMOffset.h"
#include "CalibrationDataProducts/DCMStat.h"
#include "CalibrationDataProducts/DCMSummary.h"
#include "CalibrationDataProducts/DriftResponse.h"
#include "CalibrationDataProducts/LiteProfile.h"
#include "CalibrationDataProducts/PCHit.h"
#include "CalibrationDataProducts/TCTrack.h"
#include "DictionaryTestHelpers.h"
#include "RecoBase/Track.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using dictionary_test::Access;
using dictionary_test::Class;
using dictionary_test::ExpectRegistered;

class CalibrationDictionaryTest : public dictionary_test::LoadedDictionary {
  // Supplies the library name that the LoadedDictionary fixture asks for through this override.
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

TEST_F(CalibrationDictionaryTest, Classes) {
  // Member entries list name, type, access and offset. For example, PCHit puts the bool goodTime
  // at 52 and pads three bytes so that flightLen is float-aligned at 56; its last float at 64 then
  // ends the 68-byte record.
  const Access prot = Access::kProtected, priv = Access::kPrivate, pub = Access::kPublic;
  // Written with a space before the final '>', as ROOT spells nested template names.
  const std::string hits = "std::vector<art::Ptr<caldp::PCHit> >";
  // Offsets worked out by hand for x86-64 where the layout is plain.
  const Class classes[] = {
      {"caldp::PCHit",
       4,
       {},
       {{"plane", "int", prot, 0},
        {"cell", "int", prot, 4},
        {"diblock", "int", prot, 8},
        {"dcm", "int", prot, 12},
        {"apd", "int", prot, 16},
        {"pixel", "int", prot, 20},
        {"view", "int", prot, 24},
        {"pe", "float", prot, 28},
        {"path", "float", prot, 32},
        {"w", "float", prot, 36},
        {"trueMeV", "float", prot, 40},
        {"truePE", "float", prot, 44},
        {"tns", "float", prot, 48},
        {"goodTime", "bool", prot, 52},
        {"flightLen", "float", prot, 56},
        {"readDist", "float", prot, 60},
        {"poissonLambda", "float", prot, 64}},
       {},
       68},
      {"caldp::TCTrack",
       4,
       {},
       {{"fXPCHits", hits, prot},
        {"fYPCHits", hits, prot},
        {"fDropPCHits", hits, prot},
        {"fStart", "TVector3", prot},
        {"fStop", "TVector3", prot},
        {"fTotalLength", "double", prot},
        {"fFiberVelocity", "double", prot}}},
      {"caldp::DCMTime",
       11,
       {},
       {{"dcmNum", "int", pub, 0},
        {"dcmHits", "int", pub, 4},
        {"dcmTime", "float", pub, 8},
        {"sigma", "float", pub, 12}},
       {},
       16},
      {"caldp::DCMStat", 11, {}, {{"dcmList", "std::vector<caldp::DCMTime>", pub, 8}}, {}, 32},
      {"caldp::DCMSummary",
       10,
       {},
       {{"sTime", "unsigned int", prot, 8},
        {"eTime", "unsigned int", prot, 12},
        {"dcmOffsetCount", "std::vector<std::vector<int> >", prot, 16},
        {"dcmOffsetSum", "std::vector<std::vector<float> >", prot, 40},
        {"dcmOffsetSumSquare", "std::vector<std::vector<float> >", prot, 64},
        {"dcmUse", "std::vector<int>", prot, 88}},
       {},
       112},
      {"caldp::DCMOffset",
       11,
       {},
       {{"dcm", "int", prot, 0},
        {"offset", "float", prot, 4},
        {"sigma", "float", prot, 8},
        {"stats", "float", prot, 12},
        {"sTime", "unsigned int", prot, 16},
        {"eTime", "unsigned int", prot, 20}},
       {},
       24},
      {"caldp::DriftResponse",
       2,
       {},
       {{"run", "int", priv, 0},
        {"startTime", "unsigned int", priv, 4},
        {"endTime", "unsigned int", priv, 8},
        {"meanMap", "std::map<int,caldp::MeanStruct>", priv, 16}}},
      {"caldp::MeanStruct",
       2,
       {},
       {{"mean", "double", pub, 0},
        {"meanerr", "double", pub, 8},
        {"rms", "double", pub, 16},
        {"nhits", "int", pub, 24}},
       {},
       32},
      {"caldp::AttenHists",
       10,
       {},
       {{"WPE", "TH2F*", pub, 0},
        {"WPE_corr", "TH2F*", pub, 8},
        {"WPE_corr_xy", "TH2F*", pub, 16},
        {"WPE_corr_z", "TH2F*", pub, 24},
        {"WPE_corr_xy_truth", "TH2F*", pub, 32}},
       {},
       40},
      {"caldp::AttenHistsMap",
       10,
       {},
       {{"fMap", "std::map<geo::OfflineChan,caldp::AttenHists>", prot, 0}}},
      {"caldp::LiteProfile",
       10,
       {},
       {{"fMinW", "float", prot, 0},
        {"fMaxW", "float", prot, 4},
        {"fCount", "int", prot, 8, 100},
        {"fSum", "float", prot, 408, 100},
        {"fSqSum", "float", prot, 808, 100}},
       {},
       1208},
      {"caldp::AttenProfiles",
       11,
       {},
       {{"WPE", "caldp::LiteProfile", pub, 0},
        {"WPE_corr", "caldp::LiteProfile", pub, 1208},
        {"WPE_corr_xy", "caldp::LiteProfile", pub, 2416},
        {"WPE_corr_z", "caldp::LiteProfile", pub, 3624},
        {"WPE_corr_xy_truth", "caldp::LiteProfile", pub, 4832}},
       {},
       6040},
      {"caldp::AttenProfilesMap",
       11,
       {},
       {{"fMinW", "float", prot, 0},
        {"fMaxW", "float", prot, 4},
        {"fMap", "std::map<geo::OfflineChan,caldp::AttenProfiles>", prot, 8}}},
      {"std::pair<geo::OfflineChan,caldp::AttenProfiles>",
       std::nullopt,
       {},
       {{"first", "geo::OfflineChan", pub, 0}, {"second", "caldp::AttenProfiles", pub, 4}}},
      {"std::pair<geo::OfflineChan,caldp::AttenHists>",
       std::nullopt,
       {},
       {{"first", "geo::OfflineChan", pub, 0}, {"second", "caldp::AttenHists", pub, 8}}},
      {"std::pair<int,caldp::MeanStruct>",
       std::nullopt,
       {},
       {{"first", "int", pub, 0}, {"second", "caldp::MeanStruct", pub, 8}}},
  };
  // Worked from the table: LiteProfile holds two floats and then three arrays of 100 four-byte
  // values, 8 + 3 × 400 = 1208 bytes. AttenProfiles is five of those back to back, 5 × 1208 =
  // 6040. The pair with AttenProfiles puts second at 4, while the pair with AttenHists puts it at
  // 8 to align its pointer members.
  for (const auto& expected : classes) {
    ExpectRegistered(expected);
  }
}

TEST_F(CalibrationDictionaryTest, ContainersAndPointers) {
  for (const char* element :
       {"caldp::PCHit", "caldp::TCTrack", "caldp::DCMTime", "caldp::DCMStat", "caldp::DCMSummary",
        "caldp::DCMOffset", "caldp::DriftResponse", "std::vector<float>", "std::vector<int>",
        "float", "int", "art::Ptr<caldp::PCHit>", "art::Ptr<caldp::DCMStat>",
        "art::Ptr<caldp::DCMSummary>", "art::Ptr<caldp::DriftResponse>"}) {
    // dictionary_test::Vector builds the expected record of std::vector over the element, so every
    // listed element type must have its vector registered.
    ExpectRegistered(dictionary_test::Vector(element));
  }
  // Each map is checked for its collection kind and its key, mapped and value types; the value
  // type is the pair checked in the Classes test.
  const struct {
    const char* name;
    const char* key;
    const char* mapped;
    const char* entry;
  } maps[] = {
      {"std::map<int,caldp::MeanStruct>", "int", "caldp::MeanStruct",
       "std::pair<int,caldp::MeanStruct>"},
      {"std::map<geo::OfflineChan,caldp::AttenProfiles>", "geo::OfflineChan",
       "caldp::AttenProfiles", "std::pair<geo::OfflineChan,caldp::AttenProfiles>"},
      {"std::map<geo::OfflineChan,caldp::AttenHists>", "geo::OfflineChan", "caldp::AttenHists",
       "std::pair<geo::OfflineChan,caldp::AttenHists>"},
  };
  for (const auto& m : maps) {
    ExpectRegistered(dictionary_test::Container(m.name, {{"collection", "map"},
                                                         {"key_type", m.key},
                                                         {"mapped_type", m.mapped},
                                                         {"value_type", m.entry}}));
  }
  // int32_t must resolve to the same TClass as int, so a vector spelled either way shares one
  // dictionary entry.
  EXPECT_EQ(TClass::GetClass("std::vector<int32_t>"), TClass::GetClass("std::vector<int>"));
  for (const char* pointee :
       {"caldp::PCHit", "caldp::DCMStat", "caldp::DCMSummary", "caldp::DriftResponse"}) {
    // Each art::Ptr is expected with a value_type property naming its pointee.
    ExpectRegistered(
        {std::string("art::Ptr<") + pointee + ">", 10, {}, {}, {{"value_type", pointee}}});
  }
}

TEST_F(CalibrationDictionaryTest, AssociationsWithTracksBothWays) {
  for (const char* product : {"caldp::PCHit", "caldp::TCTrack", "caldp::DCMStat"}) {
    // An association is stored as pairs of Ptrs: the product's Ptr must be storable as well.
    EXPECT_NE(TClass::GetClass(std::string("art::Ptr<") + product + ">"), nullptr) << product;
    // Checks the association registration between rb::Track and each product.
    dictionary_test::ExpectAssociationRegistered("rb::Track", product);
  }
  // The framework spells the association types the same way.
  EXPECT_NE(TClass::GetClass(art::typeName<art::Assns<rb::Track, caldp::PCHit>>()), nullptr);
  // The wrapped association of a product and a track is looked up under the name art generates for
  // it.
  EXPECT_NE(TClass::GetClass(art::typeName<art::Wrapper<art::Assns<caldp::DCMStat, rb::Track>>>()),
            nullptr);
}

TEST_F(CalibrationDictionaryTest, ProductWrappersAndCompression) {
  const struct {
    std::string product;
    std::string frameworkWrapperName;
  } products[] = {
      {"std::vector<caldp::PCHit>", art::typeName<art::Wrapper<std::vector<caldp::PCHit>>>()},
      {"std::vector<caldp::TCTrack>", art::typeName<art::Wrapper<std::vector<caldp::TCTrack>>>()},
      {"std::vector<caldp::DCMStat>", art::typeName<art::Wrapper<std::vector<caldp::DCMStat>>>()},
      {"std::vector<caldp::DCMSummary>",
       art::typeName<art::Wrapper<std::vector<caldp::DCMSummary>>>()},
      {"std::vector<caldp::DCMOffset>",
       art::typeName<art::Wrapper<std::vector<caldp::DCMOffset>>>()},
      {"std::vector<caldp::DriftResponse>",
       art::typeName<art::Wrapper<std::vector<caldp::DriftResponse>>>()},
      {"caldp::DCMSummary", art::typeName<art::Wrapper<caldp::DCMSummary>>()},
      {"caldp::AttenHistsMap", art::typeName<art::Wrapper<caldp::AttenHistsMap>>()},
      {"caldp::AttenProfilesMap", art::typeName<art::Wrapper<caldp::AttenProfilesMap>>()},
      {"caldp::LiteProfile", art::typeName<art::Wrapper<caldp::LiteProfile>>()},
      {"std::map<int,caldp::MeanStruct>",
       art::typeName<art::Wrapper<std::map<int, caldp::MeanStruct>>>()},
      {"std::map<geo::OfflineChan,caldp::AttenHists>",
       art::typeName<art::Wrapper<std::map<geo::OfflineChan, caldp::AttenHists>>>()},
      {"std::map<geo::OfflineChan,caldp::AttenProfiles>",
       art::typeName<art::Wrapper<std::map<geo::OfflineChan, caldp::AttenProfiles>>>()},
  };
  for (const auto& p : products) {
    // A space goes before the closing bracket only after an inner '>':
    // 'art::Wrapper<std::vector<caldp::PCHit> >' but 'art::Wrapper<caldp::DCMSummary>'.
    const std::string wrapper =
        "art::Wrapper<" + p.product + (p.product.back() == '>' ? " >" : ">");
    // art's own spelling of the wrapper name must agree with this rule.
    EXPECT_EQ(p.frameworkWrapperName, wrapper);
    // Each wrapper is expected to derive from art::EDProduct and to hold the product in a private
    // member named obj.
    ExpectRegistered({wrapper,
                      10,
                      {"art::EDProduct"},
                      {{"obj", p.product, Access::kPrivate}},
                      {{"value_type", p.product}}});
    // The compression property is absent on every wrapper except the drift responses', where it
    // reads "9".
    const auto compression = TClass::GetClass(wrapper)->GetProperty("compression");
    if (p.product == "std::vector<caldp::DriftResponse>") {
      EXPECT_EQ(compression, "9");
    } else {
      EXPECT_FALSE(compression.has_value()) << wrapper;
    }
  }
}

TEST_F(CalibrationDictionaryTest, OffsetsReachProtectedMembers) {
  caldp::AttenProfilesMap map(0, 400);
  // One channel with one WPE entry gives known values to find through the dictionary's offsets.
  map.GetProfiles(geo::OfflineChan(1, 2)).WPE.Fill(10, 3);
  const TClass* mapClass = TClass::GetClass("caldp::AttenProfilesMap");
  ASSERT_NE(mapClass, nullptr);
  float maxW = 0;
  // memcpy copies the four bytes at the reported offset without forming a float pointer into the
  // object.
  std::memcpy(&maxW,
              reinterpret_cast<const char*>(&map) + mapClass->GetDataMember("fMaxW")->GetOffset(),
              sizeof maxW);
  EXPECT_EQ(maxW, 400.0f);
  // Only a correct fMap offset yields a map with one channel whose WPE holds the single entry
  // filled above.
  const auto& stored = *reinterpret_cast<const std::map<geo::OfflineChan, caldp::AttenProfiles>*>(
      reinterpret_cast<const char*>(&map) + mapClass->GetDataMember("fMap")->GetOffset());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.begin()->second.WPE.TotalHits(), 1);
}

TEST(CalibrationDictionaryIndexTest, IndexListsExactlyTheRegisteredTypes) {
  // The library's index must list exactly the types the dictionary registers; PLATFORM_LIBRARY is
  // passed alongside it.
  dictionary_test::ExpectIndexMatchesRegistrations(DICTIONARY_LIBRARY, PLATFORM_LIBRARY);
}

} // namespace

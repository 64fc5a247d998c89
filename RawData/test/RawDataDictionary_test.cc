/*
 * Loads the raw-data dictionary library by path and checks what it registers: each class's
 * version, size, member names, types, offsets and access, plus vectors and product wrappers of
 * those classes, and type aliases. Further tests compare the dictionary index with the loaded
 * registrations, check the libraries the dictionary names as needed, and check that unloading
 * withdraws its classes. Registered offsets are also used to write and read private members of
 * real objects, so the registered layout must match the compiled one.
 */
#include "DictionaryTestHelpers.h"
#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"
#include "TClass.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace {

using Access = TDataMember::EAccess;

// One expected data member; the offset counts bytes from the start of the object.
struct ExpectedMember {
  const char* name;
  const char* type;
  std::size_t offset; // worked out by hand for x86-64
  Access access;
};

// One expected class: its version, its size in bytes and its members in declaration order.
struct ExpectedClass {
  const char* name;
  short version;
  std::size_t size;
  std::vector<ExpectedMember> members;
};

/// Loads the dictionary as the framework does, by path, for the lifetime of a test.
class RawDataDictionaryTest : public testing::Test {
protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails SetUp with dlerror's
    // text.
    fLibrary = dlopen(DICTIONARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fLibrary, nullptr) << dlerror();
  }
  void TearDown() override {
    // Only a handle that SetUp actually opened is closed; a failed dlopen leaves it null.
    if (fLibrary != nullptr) {
      dlclose(fLibrary);
    }
  }
  void* fLibrary = nullptr;
};

// Checks every member of each class in order, so adding, removing or reordering a member fails
// here.
TEST_F(RawDataDictionaryTest, ClassesWithVersionsAndMembers) {
  const Access pub = Access::kPublic, priv = Access::kPrivate;
  // RawDigit: a vtable pointer, then the members at their natural alignment.
  const std::vector<ExpectedClass> expected = {
      {"rawdata::RawDigit",
       15,
       80,
       {{"fFrameSequenceNumber", "unsigned char", 8, pub},
        {"fFEBStatus", "unsigned char", 9, pub},
        {"fDebugMode", "bool", 10, pub},
        {"fDataPresent", "bool", 11, pub},
        {"fLinkStatus", "bool", 12, pub},
        {"fReserved", "unsigned short", 14, pub},
        {"fADC", "std::vector<short>", 16, pub},
        {"fTDC", "std::vector<int>", 40, pub},
        {"fVersion", "unsigned char", 64, pub},
        {"fChannel", "unsigned int", 68, priv},
        {"fDaqChannel", "unsigned int", 72, priv},
        {"fMCBits", "unsigned int", 76, priv}}},
      {"rawdata::RawTrigger",
       10,
       72,
       {{"fTriggerHeader_Source", "unsigned char", 0, pub},
        {"fTriggerHeader_SourceID", "unsigned short", 2, pub},
        {"fTriggerHeader_SourceSubID", "unsigned char", 4, pub},
        {"fTriggerHeader_TriggerNumber", "ULong64_t", 8, pub},
        {"fTriggerHeader_MasterTriggerNumber", "ULong64_t", 16, pub},
        {"fTriggerTime_GenTime", "ULong64_t", 24, pub},
        {"fTriggerTime_ClockSource", "unsigned char", 32, pub},
        {"fTriggerTimingMarker_TimeStart", "ULong64_t", 40, pub},
        {"fTriggerTimingMarker_ExtractionStart", "ULong64_t", 48, pub},
        {"fTriggerRange_TriggerLength", "unsigned int", 56, pub},
        {"fTriggerMask_MCBit", "bool", 60, pub},
        {"fTriggerMask_TMod", "unsigned char", 61, pub},
        {"fTriggerMask_TriggerType", "unsigned char", 62, pub},
        {"fTriggerMask_Prescale", "unsigned int", 64, pub}}},
      {"rawdata::DAQHeader",
       11,
       8,
       {{"fStatus", "unsigned int", 0, priv}, {"fDetId", "int", 4, priv}}},
      {"rawdata::FlatDAQData", 10, 24, {{"fRawBuffer", "std::vector<char>", 0, pub}}},
  };
  // As a worked layout, RawTrigger's last member sits at 64 and takes 4 bytes, and 68 rounds up to
  // 72 for the alignment of its 8-byte members. RawDigit's fReserved lands at 14 because 13 is not
  // 2-aligned.
  for (const auto& cls : expected) {
    SCOPED_TRACE(cls.name);
    const TClass* description = TClass::GetClass(cls.name);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetClassVersion(), cls.version);
    EXPECT_EQ(description->GetProperty("ClassVersion"), std::to_string(cls.version));
    EXPECT_EQ(description->Size(), cls.size);
    // None of the four classes is registered with a base class.
    EXPECT_TRUE(description->GetListOfBases().empty());
    EXPECT_TRUE(description->HasFactory());
    const auto& members = description->GetListOfDataMembers();
    ASSERT_EQ(members.size(), cls.members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
      SCOPED_TRACE(cls.members[i].name);
      EXPECT_EQ(members[i].GetName(), cls.members[i].name);
      EXPECT_EQ(members[i].GetTypeName(), cls.members[i].type);
      EXPECT_EQ(members[i].GetOffset(), cls.members[i].offset);
      EXPECT_EQ(members[i].GetAccess(), cls.members[i].access);
      // No member is a fixed-size array.
      EXPECT_EQ(members[i].GetArrayDim(), 0);
    }
  }
}

// Writes private members through their registered offsets in an object the factory built, then
// reads them back through the public getters.
TEST_F(RawDataDictionaryTest, OffsetsReachThePrivateMembersOfFactoryObjects) {
  const TClass* digitClass = TClass::GetClass("rawdata::RawDigit");
  ASSERT_NE(digitClass, nullptr);
  void* object = digitClass->New();
  auto* digit = static_cast<rawdata::RawDigit*>(object);
  EXPECT_EQ(digit->fTDC.size(), 1u) << "the factory uses the default constructor";
  // Setting bit 31 of fMCBits must make IsMC true.
  const uint32_t channel = 123, daqChannel = 456, mcBits = 1u << 31;
  auto* bytes = static_cast<char*>(object);
  std::memcpy(bytes + digitClass->GetDataMember("fChannel")->GetOffset(), &channel, 4);
  std::memcpy(bytes + digitClass->GetDataMember("fDaqChannel")->GetOffset(), &daqChannel, 4);
  std::memcpy(bytes + digitClass->GetDataMember("fMCBits")->GetOffset(), &mcBits, 4);
  EXPECT_EQ(digit->Channel(), channel);
  EXPECT_EQ(digit->DaqChannel(), daqChannel);
  EXPECT_TRUE(digit->IsMC());
  // The object came from the factory, so the class's Destructor releases it.
  digitClass->Destructor(object);

  const TClass* headerClass = TClass::GetClass("rawdata::DAQHeader");
  ASSERT_NE(headerClass, nullptr);
  // The detector identity is the first constructor argument, so 3 must appear at fDetId's offset.
  const rawdata::DAQHeader header(3, 77);
  int detId = 0;
  std::memcpy(&detId,
              reinterpret_cast<const char*>(&header) +
                  headerClass->GetDataMember("fDetId")->GetOffset(),
              sizeof detId);
  EXPECT_EQ(detId, 3);
}

// Checks that vectors of each raw-data class and of int, short and char are registered as vector
// collections with the right element type.
TEST_F(RawDataDictionaryTest, ContainersAndAliases) {
  for (const char* element : {"rawdata::RawDigit", "rawdata::RawTrigger", "rawdata::DAQHeader",
                              "rawdata::FlatDAQData", "int", "short", "char"}) {
    dictionary_test::ExpectRegistered(dictionary_test::Vector(element));
  }
  // The fixed-width aliases must resolve to the very same description as the built-in type, not to
  // a second registration.
  EXPECT_EQ(TClass::GetClass("std::vector<int32_t>"), TClass::GetClass("std::vector<int>"));
  EXPECT_EQ(TClass::GetClass("std::vector<int16_t>"), TClass::GetClass("std::vector<short>"));
  // The registered size must agree with the compiler's size of the vector.
  EXPECT_EQ(TClass::GetClass("std::vector<short>")->Size(), sizeof(std::vector<short>));
}

TEST_F(RawDataDictionaryTest, ProductWrappers) {
  const struct {
    const char* wrapper;
    const char* product;
    std::string frameworkName; // how the framework spells the wrapper's type
  } products[] = {
      {"art::Wrapper<std::vector<rawdata::RawDigit> >", "std::vector<rawdata::RawDigit>",
       art::typeName<art::Wrapper<std::vector<rawdata::RawDigit>>>()},
      {"art::Wrapper<std::vector<rawdata::RawTrigger> >", "std::vector<rawdata::RawTrigger>",
       art::typeName<art::Wrapper<std::vector<rawdata::RawTrigger>>>()},
      {"art::Wrapper<std::vector<rawdata::DAQHeader> >", "std::vector<rawdata::DAQHeader>",
       art::typeName<art::Wrapper<std::vector<rawdata::DAQHeader>>>()},
      {"art::Wrapper<std::vector<rawdata::FlatDAQData> >", "std::vector<rawdata::FlatDAQData>",
       art::typeName<art::Wrapper<std::vector<rawdata::FlatDAQData>>>()},
      {"art::Wrapper<rawdata::DAQHeader>", "rawdata::DAQHeader",
       art::typeName<art::Wrapper<rawdata::DAQHeader>>()},
  };
  for (const auto& p : products) {
    // The name the framework builds must be spelled exactly as registered, including the space
    // before the closing bracket of a nested template.
    EXPECT_EQ(p.frameworkName, p.wrapper);
    dictionary_test::ExpectRegistered({p.wrapper,
                                       10,
                                       {"art::EDProduct"},
                                       {{"obj", p.product, dictionary_test::Access::kPrivate}},
                                       {{"value_type", p.product}}});
    // No wrapper carries a compression property.
    EXPECT_FALSE(TClass::GetClass(p.wrapper)->GetProperty("compression").has_value());
  }
  // Registered offsets compose: wrapper -> obj -> fDetId reaches the stored detector identity.
  art::Wrapper<rawdata::DAQHeader> wrapper;
  // A header with detector identity 3 is assigned into the wrapped object through fill().
  wrapper.fill() = rawdata::DAQHeader(3, 77);
  const std::size_t objOffset =
      TClass::GetClass("art::Wrapper<rawdata::DAQHeader>")->GetDataMember("obj")->GetOffset();
  const std::size_t detIdOffset =
      TClass::GetClass("rawdata::DAQHeader")->GetDataMember("fDetId")->GetOffset();
  int detId = 0;
  // Adding the two offsets reaches fDetId only if both are right: obj's offset in the wrapper and
  // fDetId's offset in the header.
  std::memcpy(&detId, reinterpret_cast<const char*>(&wrapper) + objOffset + detIdOffset,
              sizeof detId);
  EXPECT_EQ(detId, 3);
}

// Compares the types the dictionary index assigns to this library with what loading it registers,
// in both directions.
TEST(RawDataDictionaryIndexTest, IndexListsExactlyTheRegisteredTypes) {
  dictionary_test::ExpectIndexMatchesRegistrations(DICTIONARY_LIBRARY, PLATFORM_LIBRARY);
}

TEST(RawDataDictionaryLinkTest, LinksTheLibrariesItNeedsInEveryBuild) {
  // Loading the dictionary loads them too: pennick names jasker (the raw-data classes) as
  // needed, even when the optimised code calls nothing in them.
  dictionary_test::ExpectNeeds(DICTIONARY_LIBRARY, {"libjasker.so"});
}

// Loads the library once more outside the fixture, then checks that closing it withdraws both a
// class and a vector alias.
TEST(RawDataDictionaryUnloadTest, UnloadingRemovesTheRegistrations) {
  void* library = dlopen(DICTIONARY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  EXPECT_NE(TClass::GetClass("rawdata::RawDigit"), nullptr);
  ASSERT_EQ(dlclose(library), 0);
  EXPECT_EQ(TClass::GetClass("rawdata::RawDigit", false), nullptr);
  // The alias lookup must fail too, so an alias goes away together with its target.
  EXPECT_EQ(TClass::GetClass("std::vector<int16_t>", false), nullptr);
}

} // namespace

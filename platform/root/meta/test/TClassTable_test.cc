/*
 * Tests that build a description of Record with TClassBuilder, register it for the lifetime of a
 * TClassRegistrar, and query it through TClass::GetClass and TClassTable. They cover member
 * offsets and array shapes, aliases, stacked registrations of one name, the object factory,
 * rejection of inconsistent descriptions, and the resolver that the table asks on a miss. Each
 * registrar is scoped to its test, so no registration leaks into the next test.
 */
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TClassTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Momentum {
  int px = 0;
  double py = 0;
  int pz = 0;
};

struct Header {
  unsigned int run = 0;
};

struct Record : Header {
  short flags = 0;
  double p4[4] = {};
  float grid[2][3] = {};
  std::string label;
  Momentum momentum;
  // Counts constructions minus destructions, so the factory test can see that New and Destructor
  // run Record's real constructor and destructor.
  static int liveObjects;
  Record() { ++liveObjects; }
  ~Record() { --liveObjects; }
};
int Record::liveObjects = 0;

// Each call builds a fresh description; the version argument lets tests tell apart several
// registrations of the same name.
std::unique_ptr<TClass> DescribeRecord(short version) {
  return TClassBuilder<Record>("test::Record", version)
      .Alias("RecordAlias")
      .BaseClass<Header>("test::Header")
      .Member("flags", &Record::flags)
      .Member("p4", &Record::p4)
      .Member("grid", &Record::grid)
      .Member("label", &Record::label, {}, TDataMember::EAccess::kPrivate, "the label")
      .Member("momentum", &Record::momentum, "test::Momentum")
      .Property("compression", "9")
      .Build();
}

TEST(TClassTable, DescribesMembersInDeclarationOrderWithOffsets) {
  TClassRegistrar registrar(DescribeRecord(3));
  const TClass* description = TClass::GetClass("test::Record");
  ASSERT_NE(description, nullptr);
  // 120 is momentum's offset 96 plus its 24 bytes, which is already a multiple of the 8-byte
  // alignment.
  EXPECT_EQ(description->Size(), 120u);
  EXPECT_EQ(description->GetClassVersion(), 3);
  ASSERT_EQ(description->GetListOfBases().size(), 1u);
  EXPECT_EQ(description->GetListOfBases()[0].GetName(), "test::Header");
  // The delta is 0 because Header is the only base and sits at the start of the object.
  EXPECT_EQ(description->GetListOfBases()[0].GetDelta(), 0u);

  struct Expected {
    const char* name;
    const char* type;
    std::size_t offset;
    int dims;
    // The length is the product of the extents, e.g. grid: 2 * 3 = 6; dims is how many extents
    // there are.
    int length;
  };
  // Offsets worked out by hand for x86-64: the 4-byte base, then each member at its alignment
  // (std::string: 32 bytes, 8-aligned; Momentum: int, double, int = 24 bytes).
  const Expected expected[] = {
      {"flags", "short", 4, 0, 1},
      {"p4", "double", 8, 1, 4},
      {"grid", "float", 40, 2, 6},
      {"label", "std::string", 64, 0, 1},
      {"momentum", "test::Momentum", 96, 0, 1},
  };
  const auto& members = description->GetListOfDataMembers();
  ASSERT_EQ(members.size(), std::size(expected));
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(members[i].GetName(), expected[i].name);
    EXPECT_EQ(members[i].GetTypeName(), expected[i].type);
    EXPECT_EQ(members[i].GetOffset(), expected[i].offset);
    EXPECT_EQ(members[i].GetArrayDim(), expected[i].dims);
    EXPECT_EQ(members[i].GetArrayLength(), expected[i].length);
  }
  // GetMaxIndex(i) gives the extent of dimension i; grid has only indices 0 and 1, so index 2
  // throws.
  EXPECT_EQ(members[2].GetMaxIndex(0), 2);
  EXPECT_EQ(members[2].GetMaxIndex(1), 3);
  EXPECT_THROW(members[2].GetMaxIndex(2), std::out_of_range);
  EXPECT_EQ(description->GetDataMember("label")->GetAccess(), TDataMember::EAccess::kPrivate);
  EXPECT_EQ(description->GetDataMember("label")->GetTitle(), "the label");
  EXPECT_EQ(description->GetProperty("compression"), "9");
  // An absent property gives an empty optional, not an empty string.
  EXPECT_FALSE(description->GetProperty("missing").has_value());
}

// Both the name and the alias disappear when the registrar is destroyed.
TEST(TClassTable, FindsByAliasAndForgetsOnUnregister) {
  {
    TClassRegistrar registrar(DescribeRecord(1));
    EXPECT_EQ(TClass::GetClass("RecordAlias"), &registrar.GetClass());
    EXPECT_EQ(TClass::GetClass("test::Record"), &registrar.GetClass());
  }
  EXPECT_EQ(TClass::GetClass("RecordAlias"), nullptr);
  EXPECT_EQ(TClass::GetClass("test::Record"), nullptr);
}

// A second registration of a name hides the first without listing the name twice; destroying it
// brings the first back.
TEST(TClassTable, LatestRegistrationAnswersUntilRemoved) {
  TClassRegistrar first(DescribeRecord(1));
  {
    TClassRegistrar second(DescribeRecord(2));
    EXPECT_EQ(TClass::GetClass("test::Record")->GetClassVersion(), 2);
    auto names = TClassTable::Instance().GetClassNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "test::Record"), 1);
  }
  EXPECT_EQ(TClass::GetClass("test::Record")->GetClassVersion(), 1);
}

TEST(TClassTable, FactoryMakesAndDestroysObjects) {
  TClassRegistrar registrar(DescribeRecord(1));
  const int before = Record::liveObjects;
  void* object = registrar.GetClass().New();
  EXPECT_EQ(Record::liveObjects, before + 1);
  // A string this long needs a heap buffer, which only a real destructor releases.
  static_cast<Record*>(object)->label = "a string long enough to allocate on the heap";
  registrar.GetClass().Destructor(object);
  EXPECT_EQ(Record::liveObjects, before);

  // A TClass made directly has no factory, so New throws.
  TClass bare("Bare", 8, 1);
  EXPECT_THROW(bare.New(), std::logic_error);
}

TEST(TClassTable, RefusesInconsistentDescriptions) {
  TClass description("Small", 8, 1);
  description.AddDataMember(TDataMember("a", "int", 0));
  // A second member named "a" is refused even at a free offset.
  EXPECT_THROW(description.AddDataMember(TDataMember("a", "int", 4)), std::invalid_argument);
  // An int at offset 8 would end at byte 12, past the class size of 8.
  EXPECT_THROW(description.AddDataMember(TDataMember("b", "int", 8)), std::invalid_argument);
  // An array extent of 0 is refused.
  EXPECT_THROW(TDataMember("c", "int", 0, {0}), std::invalid_argument);
  // A class-typed member needs its registered type name; only fundamentals and std::string may
  // omit it.
  EXPECT_THROW(TClassBuilder<Record>("test::Record", 1).Member("momentum", &Record::momentum),
               std::invalid_argument);
}

/// Installs a resolver for one test and removes it afterwards.
class ResolverTest : public testing::Test {
protected:
  // Clears the resolver so later tests see plain misses.
  void TearDown() override { TClassTable::Instance().SetResolver({}); }
};

// The first lookup misses, asks the resolver, which registers version 4, and is retried; the
// second lookup finds it without asking; "test::Unknown" is asked once and stays null.
TEST_F(ResolverTest, AMissIsResolvedOnceAndLookedUpAgain) {
  std::vector<std::string> asked;
  std::unique_ptr<TClassRegistrar> loaded;
  TClassTable::Instance().SetResolver([&](std::string_view name) {
    asked.emplace_back(name);
    if (name != "test::Record")
      return false;
    // The test owns the registrar, so the registration lasts until the test ends.
    loaded = std::make_unique<TClassRegistrar>(DescribeRecord(4));
    return true;
  });
  const TClass* description = TClass::GetClass("test::Record");
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(description->GetClassVersion(), 4);
  EXPECT_EQ(TClass::GetClass("test::Record"), description);
  EXPECT_EQ(TClass::GetClass("test::Unknown"), nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"test::Record", "test::Unknown"}));
}

// Passing false, or asking the table directly, skips the resolver; only the loading lookup asks
// it.
TEST_F(ResolverTest, ALookupWithoutLoadingOrARegistryLookupNeverAsks) {
  int asked = 0;
  TClassTable::Instance().SetResolver([&](std::string_view) {
    ++asked;
    return true;
  });
  EXPECT_EQ(TClass::GetClass("test::Record", false), nullptr);
  EXPECT_EQ(TClassTable::Instance().GetClass("test::Record"), nullptr);
  EXPECT_EQ(asked, 0);
  // A resolver that claims a load which registered nothing leaves the class unknown.
  EXPECT_EQ(TClass::GetClass("test::Record"), nullptr);
  EXPECT_EQ(asked, 1);
}

} // namespace

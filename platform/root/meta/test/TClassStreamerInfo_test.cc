/*
 * Checks records built from registered descriptions against the values ROOT writes for the same
 * classes. Each test registers its classes through TClassRegistrar objects scoped to that test, so
 * the class registry holds them only while the test runs. Descriptions come from TClassBuilder,
 * except for the hand-built containers and the unregistered class with a negative version.
 */
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TClassStreamerInfo.h"
#include "root/StreamerInfoRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The classes of a genuine ROOT file (uproot-small-evnt-tree-fullsplit.root): its StreamerInfo
// for P3 is {Px int, Py double, Pz int}, version 1, checksum 0x64044917.
struct P3 {
  // Laid out as int, double, int: with the double aligned to 8 bytes the struct takes 24 bytes,
  // the embedded size checked later.
  int Px = 0;
  double Py = 0;
  int Pz = 0;
};

// The second test leaves the list member out, so its record has four elements.
struct Holder {
  P3 momentum;
  int values[10] = {};
  double grid[2][3] = {};
  std::string label;
  std::vector<int> list;
};

TEST(TClassStreamerInfo, MatchesGenuineRecordOfASimpleClass) {
  TClassRegistrar registrar(TClassBuilder<P3>("P3", 1)
                                .Member("Px", &P3::Px)
                                .Member("Py", &P3::Py)
                                .Member("Pz", &P3::Pz)
                                .Build());
  const root::StreamerInfo info = root::MakeStreamerInfo(registrar.GetClass());
  EXPECT_EQ(info.className, "P3");
  EXPECT_EQ(info.classVersion, 1);
  // Expected to equal the checksum ROOT recorded for this class.
  EXPECT_EQ(info.checksum, 0x64044917u);
  ASSERT_EQ(info.elements.size(), 3u);
  EXPECT_EQ(info.elements[0].type, 3);
  EXPECT_EQ(info.elements[0].typeName, "int");
  EXPECT_EQ(info.elements[1].type, 8);
  EXPECT_EQ(info.elements[1].typeName, "double");
  EXPECT_EQ(info.elements[1].size, 8);
}

TEST(TClassStreamerInfo, DescribesArraysStringsAndEmbeddedClasses) {
  TClassRegistrar p3(TClassBuilder<P3>("P3", 1)
                         .Member("Px", &P3::Px)
                         .Member("Py", &P3::Py)
                         .Member("Pz", &P3::Pz)
                         .Build());
  // The embedded member names its registered type, "P3", explicitly.
  TClassRegistrar holder(TClassBuilder<Holder>("Holder", 2)
                             .Member("momentum", &Holder::momentum, "P3")
                             .Member("values", &Holder::values)
                             .Member("grid", &Holder::grid)
                             .Member("label", &Holder::label)
                             .Build());
  // Registration also registers P3, which Holder embeds, before Holder itself.
  const root::StreamerInfo info = root::RegisterClassStreamerInfo(holder.GetClass());
  ASSERT_EQ(info.elements.size(), 4u);
  // As ROOT records them (streamerinfo-dump.txt: P3 in Event, ArrayI32[10]).
  EXPECT_EQ(info.elements[0].kind, root::StreamerElement::Kind::ObjectAny);
  EXPECT_EQ(info.elements[0].type, 62);
  EXPECT_EQ(info.elements[0].typeName, "P3");
  EXPECT_EQ(info.elements[0].size, 24);
  // 23 is the int code 3 plus the fixed-array offset 20; the size is 4 * 10 = 40 bytes.
  EXPECT_EQ(info.elements[1].type, 23);
  EXPECT_EQ(info.elements[1].size, 40);
  EXPECT_EQ(info.elements[1].arrayLength, 10);
  EXPECT_EQ(info.elements[1].arrayDim, 1);
  EXPECT_EQ(info.elements[1].maxIndex[0], 10);
  // 28 is the double code 8 plus 20; the length is 2 * 3 = 6.
  EXPECT_EQ(info.elements[2].type, 28);
  EXPECT_EQ(info.elements[2].arrayLength, 6);
  EXPECT_EQ(info.elements[2].arrayDim, 2);
  EXPECT_EQ(info.elements[2].maxIndex[0], 2);
  EXPECT_EQ(info.elements[2].maxIndex[1], 3);
  EXPECT_EQ(info.elements[3].kind, root::StreamerElement::Kind::STLString);
  EXPECT_EQ(info.elements[3].typeName, "string");
  // The embedded class was registered with the StreamerInfo registry too.
  EXPECT_EQ(root::StreamerInfoChecksum("P3"), 0x64044917u);
  EXPECT_TRUE(root::HasStreamerInfo("Holder"));
}

TEST(TClassStreamerInfo, RefusesMembersItCannotDescribe) {
  // No std::vector<int> description is registered in this test, so the builder does not know the
  // member's type and throws.
  TClassRegistrar holder(TClassBuilder<Holder>("HolderWithList", 1)
                             .Member("list", &Holder::list, "std::vector<int>")
                             .Build());
  EXPECT_THROW(root::MakeStreamerInfo(holder.GetClass()), std::invalid_argument);
  // Built directly and never registered; Make rejects the negative version before looking at
  // anything else.
  TClass negative("Negative", 8, -1);
  EXPECT_THROW(root::MakeStreamerInfo(negative), std::invalid_argument);
}

// Containers registered with their element type, as event files store them: STL elements like
// those of the genuine Event record (streamerinfo-dump.txt: StlVecI32 and StlVecF64 are type 500,
// size 24, STL type 1, content types 3 and 8); a pointer to a registered class is type 69.
struct Lists {
  std::vector<int> numbers;
  std::vector<double> values;
  P3* best = nullptr;
};

TEST(TClassStreamerInfo, DescribesContainersAndPointersAsRootRecordsThem) {
  TClassRegistrar p3(TClassBuilder<P3>("P3", 1).Member("Px", &P3::Px).Build());
  // Each container has version 0, its own size as the registered size, and the collection and
  // value_type properties that select an STL element.
  auto container = [](const char* name, const char* valueType) {
    auto description = std::make_unique<TClass>(name, sizeof(std::vector<int>), 0);
    description->SetProperty("collection", "vector");
    description->SetProperty("value_type", valueType);
    return description;
  };
  TClassRegistrar ints(container("std::vector<int>", "int"));
  TClassRegistrar doubles(container("std::vector<double>", "double"));
  TClassRegistrar lists(TClassBuilder<Lists>("Lists", 1)
                            .Member("numbers", &Lists::numbers, "std::vector<int>")
                            .Member("values", &Lists::values, "std::vector<double>")
                            .Member("best", &Lists::best, "P3*")
                            .Build());
  const root::StreamerInfo info = root::MakeStreamerInfo(lists.GetClass());
  ASSERT_EQ(info.elements.size(), 3u);
  struct Expected {
    const char* typeName;
    int contentType;
  };
  const Expected expected[] = {{"vector<int>", 3}, {"vector<double>", 8}};
  for (std::size_t i = 0; i < 2; ++i) {
    const root::StreamerElement& element = info.elements[i];
    EXPECT_EQ(element.kind, root::StreamerElement::Kind::STL);
    EXPECT_EQ(element.type, 500);
    // 24 is the registered size of the container description, sizeof(std::vector<int>).
    EXPECT_EQ(element.size, 24);
    EXPECT_EQ(element.typeName, expected[i].typeName);
    EXPECT_EQ(element.stlType, 1);
    // The content types come from TDataType: int is 3 and double is 8.
    EXPECT_EQ(element.contentType, expected[i].contentType);
  }
  EXPECT_EQ(info.elements[2].kind, root::StreamerElement::Kind::ObjectAnyPointer);
  // P3 is registered, so the pointer becomes an any-pointer element.
  EXPECT_EQ(info.elements[2].type, 69);
  EXPECT_EQ(info.elements[2].typeName, "P3*");
}

TEST(TClassStreamerInfo, ClassWithoutAVersionIsRecordedAsVersionOne) {
  TClassRegistrar p3(TClassBuilder<P3>("P3", 0)
                         .Member("Px", &P3::Px)
                         .Member("Py", &P3::Py)
                         .Member("Pz", &P3::Pz)
                         .Build());
  const root::StreamerInfo info = root::MakeStreamerInfo(p3.GetClass());
  EXPECT_EQ(info.classVersion, 1);
  // Version 0 is recorded as 1, and the checksum equals that of the version-1 record in the first
  // test.
  EXPECT_EQ(info.checksum, 0x64044917u);
}

} // namespace

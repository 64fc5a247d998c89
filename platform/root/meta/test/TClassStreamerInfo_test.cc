#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TClassStreamerInfo.h"
#include "root/StreamerInfoRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The classes of a genuine ROOT file (uproot-small-evnt-tree-fullsplit.root): its StreamerInfo
// for P3 is {Px int, Py double, Pz int}, version 1, checksum 0x64044917.
struct P3 {
  int Px = 0;
  double Py = 0;
  int Pz = 0;
};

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
  TClassRegistrar holder(TClassBuilder<Holder>("Holder", 2)
                             .Member("momentum", &Holder::momentum, "P3")
                             .Member("values", &Holder::values)
                             .Member("grid", &Holder::grid)
                             .Member("label", &Holder::label)
                             .Build());
  const root::StreamerInfo info = root::RegisterClassStreamerInfo(holder.GetClass());
  ASSERT_EQ(info.elements.size(), 4u);
  // As ROOT records them (streamerinfo-dump.txt: P3 in Event, ArrayI32[10]).
  EXPECT_EQ(info.elements[0].kind, root::StreamerElement::Kind::ObjectAny);
  EXPECT_EQ(info.elements[0].type, 62);
  EXPECT_EQ(info.elements[0].typeName, "P3");
  EXPECT_EQ(info.elements[0].size, 24);
  EXPECT_EQ(info.elements[1].type, 23);
  EXPECT_EQ(info.elements[1].size, 40);
  EXPECT_EQ(info.elements[1].arrayLength, 10);
  EXPECT_EQ(info.elements[1].arrayDim, 1);
  EXPECT_EQ(info.elements[1].maxIndex[0], 10);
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
  TClassRegistrar holder(TClassBuilder<Holder>("HolderWithList", 1)
                             .Member("list", &Holder::list, "std::vector<int>")
                             .Build());
  EXPECT_THROW(root::MakeStreamerInfo(holder.GetClass()), std::invalid_argument);
  TClass negative("Negative", 8, -1);
  EXPECT_THROW(root::MakeStreamerInfo(negative), std::invalid_argument);
}

TEST(TClassStreamerInfo, ClassWithoutAVersionIsRecordedAsVersionOne) {
  TClassRegistrar p3(TClassBuilder<P3>("P3", 0)
                         .Member("Px", &P3::Px)
                         .Member("Py", &P3::Py)
                         .Member("Pz", &P3::Pz)
                         .Build());
  const root::StreamerInfo info = root::MakeStreamerInfo(p3.GetClass());
  EXPECT_EQ(info.classVersion, 1);
  EXPECT_EQ(info.checksum, 0x64044917u);
}

}  // namespace

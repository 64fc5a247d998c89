/*
 * Exercises object branches (TBranchElement) built from classes registered at run time through
 * TClassBuilder and TClassRegistrar. The split tests check several things: each member, and each
 * member of a nested object, gets its own sub-branch with the element fields genuine files use;
 * values survive a write to a file that carries their StreamerInfo and are rebuilt both by this
 * reader and by jsroot; and some classes, split levels and layouts are refused. The unsplit tests
 * store whole objects through an ObjectCodec, whose write and read functions define the bytes. The
 * codec must be set again on a reopened branch before its entries can be read, and a hand-written
 * codec decodes the head of a genuine unsplit event.
 */
#include "TBranchElement.h"
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TClassStreamerInfo.h"
#include "TFile.h"
#include "TLeafElement.h"
#include "TTree.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Nested member of Hit; its int and double members become the momentum.* sub-branches.
struct Momentum {
  int px = 0;
  double py = 0;
  int pz = 0;
};

struct Hit {
  int plane = 0;
  double energy = 0;
  float pos[3] = {};
  Momentum momentum;
  unsigned short adc = 0;

  // Fills each member from the entry number, so any entry can be recomputed for comparison; e.g.
  // entry 2 gives plane 6, energy 0.25, pos {2, 12, 22}, momentum {-2, 3, 4} and adc 1002.
  void Set(int entry) {
    plane = entry * 3;
    energy = 0.125 * entry;
    for (int k = 0; k < 3; ++k)
      pos[k] = static_cast<float>(entry + 10 * k);
    momentum.px = -entry;
    momentum.py = entry * 1.5;
    momentum.pz = entry * entry;
    adc = static_cast<unsigned short>(1000 + entry);
  }
};

// Registers test::Momentum (version 1) and test::Hit (version 2) for the lifetime of each test.
// fMomentum is declared first, so it is constructed before fHit, whose momentum member names
// test::Momentum.
class TBranchElementTest : public ::testing::Test {
protected:
  TClassRegistrar fMomentum{TClassBuilder<Momentum>("test::Momentum", 1)
                                .Member("px", &Momentum::px)
                                .Member("py", &Momentum::py)
                                .Member("pz", &Momentum::pz)
                                .Build()};
  TClassRegistrar fHit{TClassBuilder<Hit>("test::Hit", 2)
                           .Member("plane", &Hit::plane)
                           .Member("energy", &Hit::energy)
                           .Member("pos", &Hit::pos)
                           .Member("momentum", &Hit::momentum, "test::Momentum")
                           .Member("adc", &Hit::adc)
                           .Build()};
};

TEST_F(TBranchElementTest, SplitsOneSubBranchPerMember) {
  // The tree is created with no current directory, so it belongs to no file.
  TDirectory::TContext noFile(nullptr);
  TTree tree("hits", "split");
  Hit hit;
  Hit* pointer = &hit;
  // Split level 99 splits the nested object too; the top branch carries the class name, its
  // version and the checksum of the registered class's StreamerInfo.
  auto* top = dynamic_cast<TBranchElement*>(tree.Branch("hit", "test::Hit", &pointer, 32000, 99));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->GetID(), -2);
  EXPECT_EQ(top->GetStreamerType(), -1);
  EXPECT_STREQ(top->GetClassName(), "test::Hit");
  EXPECT_EQ(top->GetClassVersion(), 2);
  EXPECT_EQ(top->GetCheckSum(), root::MakeStreamerInfo(fHit.GetClass()).checksum);

  struct Expected {
    const char* name;
    int id;
    int type;
    int streamerType;
    const char* className;
  };
  // Conventions of genuine split branches (split-branches-dump.txt): fID is the member's index,
  // fStreamerType its type code (+20 for a fixed array), a member object has fType 2 and 62.
  const Expected expected[] = {
      {"plane", 0, 0, 3, "test::Hit"},
      {"energy", 1, 0, 8, "test::Hit"},
      {"pos[3]", 2, 0, 25, "test::Hit"},
      {"momentum", 3, 2, 62, "test::Hit"},
      {"momentum.px", 0, 0, 3, "test::Momentum"},
      {"momentum.py", 1, 0, 8, "test::Momentum"},
      {"momentum.pz", 2, 0, 3, "test::Momentum"},
      {"adc", 4, 0, 12, "test::Hit"},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    auto* branch = dynamic_cast<TBranchElement*>(tree.GetBranch(e.name));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetID(), e.id);
    EXPECT_EQ(branch->GetType(), e.type);
    EXPECT_EQ(branch->GetStreamerType(), e.streamerType);
    EXPECT_STREQ(branch->GetClassName(), e.className);
  }
  // The fixed array keeps its dimension in the leaf title and its length of 3 in the leaf.
  auto* posLeaf = dynamic_cast<TLeafElement*>(tree.GetLeaf("pos"));
  ASSERT_NE(posLeaf, nullptr);
  EXPECT_STREQ(posLeaf->GetTitle(), "pos[3]");
  EXPECT_EQ(posLeaf->GetLenStatic(), 3);
  // The nested object's own branch has no leaves; its values live in the momentum.* sub-branches.
  EXPECT_EQ(tree.GetBranch("momentum")->GetListOfLeaves()->GetEntries(), 0);

  for (int entry = 0; entry < 4; ++entry) {
    hit.Set(entry);
    tree.Fill();
  }
  // pz is the entry squared, so entries 0 to 3 give 0, 1, 4 and 9; pos values come out flat, three
  // per entry, each entry + 10 * k.
  EXPECT_EQ(tree.GetLeaf("momentum.pz")->GetAllValues<int>(), (std::vector<int>{0, 1, 4, 9}));
  EXPECT_EQ(tree.GetLeaf("pos")->GetAllValues<float>(),
            (std::vector<float>{0, 10, 20, 1, 11, 21, 2, 12, 22, 3, 13, 23}));
}

TEST_F(TBranchElementTest, PrefixesSubBranchesOfANameEndingWithADot) {
  TDirectory::TContext noFile(nullptr);
  TTree tree("hits", "prefixed");
  Hit hit;
  Hit* pointer = &hit;
  // A trailing dot on the top name prefixes every sub-branch, nested ones included, e.g.
  // rec.momentum.py. Without the dot, as in SplitsOneSubBranchPerMember, members are named bare.
  tree.Branch("rec.", "test::Hit", &pointer);
  EXPECT_NE(tree.GetBranch("rec.plane"), nullptr);
  EXPECT_NE(tree.GetBranch("rec.momentum.py"), nullptr);
  EXPECT_EQ(tree.GetBranch("plane"), nullptr);
}

TEST_F(TBranchElementTest, ObjectsSurviveWriteAndReadWithTheirStreamerInfo) {
  // The file is made in the temp directory and removed at the end of the test.
  const std::string path =
      (std::filesystem::temp_directory_path() / "roottree_objects.root").string();
  constexpr int kEntries = 300;
  {
    TFile file(path.c_str(), "RECREATE");
    auto* tree = new TTree("hits", "split objects");
    Hit hit;
    Hit* pointer = &hit;
    // A 1000-byte basket size with 300 entries gives several baskets per branch, which
    // GetWriteBasket confirms below.
    tree->Branch("hit", "test::Hit", &pointer, 1000, 99);
    for (int entry = 0; entry < kEntries; ++entry) {
      hit.Set(entry);
      tree->Fill();
    }
    file.Write();
    file.Close();
  }
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  // The file stores the class's StreamerInfo with the registered checksum, alongside those of the
  // nested class and of the branch and leaf classes.
  const root::StreamerInfo* info = file.FindStreamerInfo("test::Hit");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->checksum, root::MakeStreamerInfo(fHit.GetClass()).checksum);
  EXPECT_NE(file.FindStreamerInfo("test::Momentum"), nullptr);
  EXPECT_NE(file.FindStreamerInfo("TBranchElement"), nullptr);
  EXPECT_NE(file.FindStreamerInfo("TLeafElement"), nullptr);

  auto* tree = file.Get<TTree>("hits");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetEntries(), kEntries);
  EXPECT_GT(tree->GetBranch("energy")->GetWriteBasket(), 1);
  // With a null pointer the reader allocates the object itself; it is freed through the class's
  // Destructor after the loop.
  Hit* read = nullptr;
  ASSERT_EQ(tree->SetBranchAddress("hit", &read), 0);
  for (int entry = 0; entry < kEntries; ++entry) {
    SCOPED_TRACE(entry);
    ASSERT_GT(tree->GetEntry(entry), 0);
    ASSERT_NE(read, nullptr);
    Hit want;
    want.Set(entry);
    EXPECT_EQ(read->plane, want.plane);
    EXPECT_EQ(read->energy, want.energy);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(read->pos[k], want.pos[k]);
    EXPECT_EQ(read->momentum.px, want.momentum.px);
    EXPECT_EQ(read->momentum.py, want.momentum.py);
    EXPECT_EQ(read->momentum.pz, want.momentum.pz);
    EXPECT_EQ(read->adc, want.adc);
  }
  fHit.GetClass().Destructor(read);
  file.Close();

  // jsroot rebuilds the objects from the StreamerInfo and the member branches we wrote.
  using root::testing::Json;
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"hits"}));
  const Json& seen = dump["objects"]["hits"];
  EXPECT_EQ(seen["branches"][0]["class"].String(), "TBranchElement");
  const auto& rows = seen["rows"].Elements();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  // Every 13th entry is checked against jsroot's rows, where each object is keyed by the branch
  // name.
  for (int entry = 0; entry < kEntries; entry += 13) {
    SCOPED_TRACE(entry);
    Hit want;
    want.Set(entry);
    const Json& object = rows[static_cast<std::size_t>(entry)]["hit"];
    EXPECT_EQ(object["plane"].Number(), want.plane);
    EXPECT_EQ(object["energy"].Number(), want.energy);
    EXPECT_EQ(object["pos"].Numbers(),
              (std::vector<double>{want.pos[0], want.pos[1], want.pos[2]}));
    EXPECT_EQ(object["momentum"]["px"].Number(), want.momentum.px);
    EXPECT_EQ(object["momentum"]["py"].Number(), want.momentum.py);
    EXPECT_EQ(object["momentum"]["pz"].Number(), want.momentum.pz);
    EXPECT_EQ(object["adc"].Number(), want.adc);
  }
  std::filesystem::remove(path);
}

TEST_F(TBranchElementTest, RefusesWhatItCannotSplit) {
  TDirectory::TContext noFile(nullptr);
  TTree tree("t", "refusals");
  Hit hit;
  Hit* pointer = &hit;
  // Split level 0 is refused for this branch form.
  EXPECT_THROW(tree.Branch("unsplit", "test::Hit", &pointer, 32000, 0), std::invalid_argument);
  struct Named {
    std::string label;
  };
  TClassRegistrar named(
      TClassBuilder<Named>("test::Named", 1).Member("label", &Named::label).Build());
  Named object;
  Named* namedPointer = &object;
  // A class with a std::string member cannot be split and is refused when the branch is made.
  EXPECT_THROW(tree.Branch("named", "test::Named", &namedPointer), std::invalid_argument);
  Hit* none = nullptr;
  // Branch accepts a null object pointer; only Fill refuses it.
  tree.Branch("empty", "test::Hit", &none);
  EXPECT_THROW(tree.Fill(), std::logic_error);
}

TEST_F(TBranchElementTest, RefusesToFillObjectsOfAnotherLayout) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "roottree_layout.root").string();
  {
    TFile file(path.c_str(), "RECREATE");
    auto* tree = new TTree("hits", "version 2");
    Hit hit;
    Hit* pointer = &hit;
    tree->Branch("hit", "test::Hit", &pointer);
    tree->Fill();
    file.Write();
    file.Close();
  }
  {
    // A later registration of the class (version 3, one member fewer) answers lookups now.
    TClassRegistrar changed(TClassBuilder<Hit>("test::Hit", 3)
                                .Member("plane", &Hit::plane)
                                .Member("energy", &Hit::energy)
                                .Build());
    TFile file(path.c_str());
    auto* tree = file.Get<TTree>("hits");
    ASSERT_NE(tree, nullptr);
    Hit* read = nullptr;
    tree->SetBranchAddress("hit", &read);
    // Reading into the version 2 layout fails with root::IOError, and the caller's pointer stays
    // null.
    EXPECT_THROW(tree->GetEntry(0), root::IOError);
    EXPECT_EQ(read, nullptr);
    // The stored values themselves stay readable.
    EXPECT_EQ(tree->GetLeaf("plane")->GetAllValues<int>().size(), 1u);
  }
  std::filesystem::remove(path);
}

// Object stored whole by FlatCodec; its members take 4 + 8 + 3 * 4 + 2 = 26 bytes.
struct Flat {
  int run = 0;
  double energy = 0;
  float pos[3] = {};
  short flags = 0;
};

// Stores a Flat as ROOT stores an unsplit object: its members, big-endian, no record header.
root::tree::ObjectCodec FlatCodec(const TClass& description) {
  // Registering the class yields the version and checksum stamped on the codec below.
  const root::StreamerInfo info = root::RegisterClassStreamerInfo(description);
  root::tree::ObjectCodec codec;
  // Members are written in declaration order, the same order read uses and the registration lists;
  // the jsroot check in the test below relies on that match.
  codec.write = [](root::WriteBuffer& buffer, const void* object) {
    const auto& flat = *static_cast<const Flat*>(object);
    buffer.WriteInt(flat.run);
    buffer.WriteDouble(flat.energy);
    for (float value : flat.pos)
      buffer.WriteFloat(value);
    buffer.WriteShort(flat.flags);
  };
  codec.read = [](root::ReadBuffer& buffer, void* object) {
    auto& flat = *static_cast<Flat*>(object);
    flat.run = buffer.ReadInt();
    flat.energy = buffer.ReadDouble();
    for (float& value : flat.pos)
      value = buffer.ReadFloat();
    flat.flags = buffer.ReadShort();
  };
  // Adds the class to the set of StreamerInfos written with the file.
  codec.collectStreamerInfos = [name = description.GetName()](root::StreamerInfoSet& infos) {
    infos.AddClass(name);
  };
  codec.classVersion = static_cast<std::int16_t>(info.classVersion);
  codec.checksum = info.checksum;
  return codec;
}

TEST(UnsplitBranch, ObjectsWrittenByACodecAreReadByUsAndByJsroot) {
  TClassRegistrar registrar(TClassBuilder<Flat>("test::Flat", 4)
                                .Member("run", &Flat::run)
                                .Member("energy", &Flat::energy)
                                .Member("pos", &Flat::pos)
                                .Member("flags", &Flat::flags)
                                .Build());
  const std::string path =
      (std::filesystem::temp_directory_path() / "roottree_unsplit.root").string();
  constexpr int kEntries = 500;
  // Entry e stores run 1000 + e, energy e / 8, pos {e, e - 1, e - 2} and flags -e; e.g. entry 8
  // gives 1008, 1.0, {8, 7, 6} and -8.
  auto expected = [](int entry) {
    Flat flat;
    flat.run = 1000 + entry;
    flat.energy = entry / 8.0;
    for (int k = 0; k < 3; ++k)
      flat.pos[k] = static_cast<float>(entry - k);
    flat.flags = static_cast<short>(-entry);
    return flat;
  };
  {
    TFile file(path.c_str(), "RECREATE");
    auto* tree = new TTree("flats", "unsplit");
    Flat flat;
    Flat* pointer = &flat;
    auto* branch = dynamic_cast<TBranchElement*>(
        tree->Branch("flat", "test::Flat", &pointer, FlatCodec(registrar.GetClass()), 2000));
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->GetID(), -1);
    for (int entry = 0; entry < kEntries; ++entry) {
      flat = expected(entry);
      tree->Fill();
    }
    EXPECT_GT(branch->GetWriteBasket(), 3);
    file.Write();
    file.Close();
  }
  {
    TFile file(path.c_str());
    auto* tree = file.Get<TTree>("flats");
    ASSERT_NE(tree, nullptr);
    auto* branch = dynamic_cast<TBranchElement*>(tree->GetBranch("flat"));
    ASSERT_NE(branch, nullptr);
    Flat* read = nullptr;
    tree->SetBranchAddress("flat", &read);
    EXPECT_THROW(tree->GetEntry(0), std::logic_error); // no codec yet
    // The codec is not stored in the file, so a reopened branch needs it set again before it can
    // be read.
    branch->SetObjectCodec(FlatCodec(registrar.GetClass()));
    for (int entry = 0; entry < kEntries; ++entry) {
      // Each entry reads back the 26 bytes the codec wrote.
      ASSERT_EQ(tree->GetEntry(entry), 26);
      const Flat want = expected(entry);
      EXPECT_EQ(read->run, want.run);
      EXPECT_EQ(read->energy, want.energy);
      // Of pos, only the last element is compared here; jsroot's check below compares all three.
      EXPECT_EQ(read->pos[2], want.pos[2]);
      EXPECT_EQ(read->flags, want.flags);
    }
    registrar.GetClass().Destructor(read);
  }
  using root::testing::Json;
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"flats"}));
  const auto& rows = dump["objects"]["flats"]["rows"].Elements();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  // Every 37th entry is checked against jsroot's rows.
  for (int entry = 0; entry < kEntries; entry += 37) {
    const Flat want = expected(entry);
    const Json& object = rows[static_cast<std::size_t>(entry)]["flat"];
    EXPECT_EQ(object["run"].Number(), want.run);
    EXPECT_EQ(object["energy"].Number(), want.energy);
    EXPECT_EQ(object["pos"].Numbers(),
              (std::vector<double>{want.pos[0], want.pos[1], want.pos[2]}));
    EXPECT_EQ(object["flags"].Number(), want.flags);
  }
  std::filesystem::remove(path);
}

// The leading members of the Event class of uproot-small-evnt-tree-nosplit.root.
struct EventHead {
  std::string beg;
  // The six integer members, widened to long long, in the order I16, I32, I64, U16, U32, U64.
  long long integers[6] = {};
  float f32 = 0;
  double f64 = 0;
  std::string str;
  int px = 0;
  double py = 0;
  int pz = 0;
};

TEST(UnsplitBranch, GenuineUnsplitObjectsAreReadThroughACodec) {
  const std::string path = root::testing::GenuineFile("uproot-small-evnt-tree-nosplit.root");
  TFile file(path.c_str());
  auto* tree = file.Get<TTree>("tree");
  ASSERT_NE(tree, nullptr);
  auto* branch = dynamic_cast<TBranchElement*>(tree->GetBranch("evt"));
  ASSERT_NE(branch, nullptr);
  EXPECT_EQ(branch->GetID(), -1);
  root::tree::ObjectCodec codec;
  // Members are read in their stored order, each at its own width; reading one at a wrong width
  // would shift every later value.
  codec.read = [](root::ReadBuffer& buffer, void* object) {
    auto& event = *static_cast<EventHead*>(object);
    event.beg = buffer.ReadTString();
    event.integers[0] = buffer.ReadShort();
    event.integers[1] = buffer.ReadInt();
    event.integers[2] = buffer.ReadLong64();
    event.integers[3] = buffer.ReadUShort();
    event.integers[4] = buffer.ReadUInt();
    // The unsigned 64-bit member is cast so that it fits the long long array.
    event.integers[5] = static_cast<long long>(buffer.ReadULong64());
    event.f32 = buffer.ReadFloat();
    event.f64 = buffer.ReadDouble();
    event.str = buffer.ReadTString();
    // P3 is stored as an embedded object with its own header, which EndObject closes after its
    // three members.
    const root::ObjectHeader header = buffer.ReadObjectHeader("P3");
    if (header.version == 0)
      buffer.ReadUInt(); // a class without a version: its checksum
    event.px = buffer.ReadInt();
    event.py = buffer.ReadDouble();
    event.pz = buffer.ReadInt();
    buffer.EndObject(header, "P3");
    buffer.SetOffset(buffer.Length()); // the arrays and containers that follow are not needed
  };
  branch->SetObjectCodec(codec);
  EventHead event;
  // SetBranchAddress gets the address of a pointer to the caller's object, so each GetEntry
  // decodes into event itself.
  void* pointer = &event;
  ASSERT_EQ(tree->SetBranchAddress("evt", &pointer), 0);

  using root::testing::Json;
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"tree"}));
  const auto& rows = dump["objects"]["tree"]["rows"].Elements();
  ASSERT_EQ(rows.size(), 100u);
  // jsroot keys for integers[0] to integers[5], in the order the codec reads them.
  const char* names[] = {"I16", "I32", "I64", "U16", "U32", "U64"};
  for (int entry = 0; entry < 100; ++entry) {
    SCOPED_TRACE(entry);
    ASSERT_GT(tree->GetEntry(entry), 0);
    const Json& want = rows[static_cast<std::size_t>(entry)]["evt"];
    EXPECT_EQ(event.beg, want["Beg"].String());
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(event.integers[k], want[names[k]].Number());
    EXPECT_EQ(event.f32, want["F32"].Number());
    EXPECT_EQ(event.f64, want["F64"].Number());
    EXPECT_EQ(event.str, want["Str"].String());
    EXPECT_EQ(event.px, want["P3"]["Px"].Number());
    EXPECT_EQ(event.py, want["P3"]["Py"].Number());
    EXPECT_EQ(event.pz, want["P3"]["Pz"].Number());
  }
}

} // namespace

/*
 * Tests ObjectStreamer together with the dictionary registrations it relies on. A file-level
 * Dictionary registers test classes, containers, a pair and a map. The tests compare written bytes
 * with hand-computed encodings and round-trip a class that exercises every plan kind. They also
 * compare generated StreamerInfo records with the records genuine ROOT files hold, and check that
 * reads refuse mismatched stored records, versions, unregistered types and truncated buffers.
 */
#include "TClass.h"
#include "TClassStreamerInfo.h"
#include "TFile.h"
#include "TH1D.h"
#include "TH2F.h"
#include "TVector3.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"
#include "root/persist/ClassAccess.h"
#include "root/persist/Dictionary.h"
#include "root/persist/ObjectStreamer.h"
#include "root/persist/PersistError.h"
#include "root/testing/GenuineFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using root::persist::DictionaryEntry;
using root::persist::ObjectStreamer;
using root::persist::PersistError;

// Backed by int; its member is registered with the type name "int".
enum class Colour : int { kRed = 1, kBlue = 7 };

struct Simple {
  int a = 0;
  double b = 0;
  std::string s;
  friend bool operator==(const Simple&, const Simple&) = default;
};

struct Base {
  virtual ~Base() = default;
  short id = 0;
  friend bool operator==(const Base&, const Base&) = default;
};

// Covers every kind of member: a base placed after a virtual table pointer, fundamentals, an enum,
// a 2-D array, a nested class, nested vectors, vectors of classes and of pointers, a map, a ROOT
// class and a pointer to a ROOT object.
struct Shapes : Base {
  Shapes() = default;
  // Makes a deep copy: owned Simple objects and the histogram are cloned so that each copy deletes
  // only its own. grid is copied as its 6 floats.
  Shapes(const Shapes& other)
      : Base(other), flag(other.flag), colour(other.colour), grid(), nested(other.nested),
        counts(other.counts), table(other.table), byKey(other.byKey), where(other.where) {
    std::copy(&other.grid[0][0], &other.grid[0][0] + 6, &grid[0][0]);
    for (const Simple* p : other.owned)
      owned.push_back(p ? new Simple(*p) : nullptr);
    if (other.histogram)
      histogram = static_cast<TH2F*>(other.histogram->Clone());
  }
  // Assignment is deleted; a member-wise one would leave two objects owning the same pointers.
  Shapes& operator=(const Shapes&) = delete;
  ~Shapes() override {
    // Shapes owns every non-null pointer in owned and the histogram.
    for (Simple* p : owned)
      delete p;
    delete histogram;
  }
  bool flag = false;
  Colour colour = Colour::kRed;
  float grid[2][3] = {};
  Simple nested;
  std::vector<std::vector<float>> counts;
  std::vector<Simple> table;
  std::map<int, Simple> byKey;
  std::vector<Simple*> owned;
  TVector3 where;
  // Owned, stored as a nullable pointer to a ROOT object.
  TH2F* histogram = nullptr;
};

// An independent comparison of every member, pointers compared by what they point to.
bool SameShapes(const Shapes& x, const Shapes& y) {
  // Compares the base part through Base's defaulted equality.
  if (!(static_cast<const Base&>(x) == static_cast<const Base&>(y)))
    return false;
  if (x.flag != y.flag || x.colour != y.colour || !(x.nested == y.nested))
    return false;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      if (x.grid[i][j] != y.grid[i][j])
        return false;
  if (x.counts != y.counts || x.table != y.table || x.byKey != y.byKey)
    return false;
  if (x.where != y.where)
    return false;
  if (x.owned.size() != y.owned.size())
    return false;
  // Pointers are compared by presence and then by the Simple they point to.
  for (std::size_t i = 0; i < x.owned.size(); ++i) {
    if ((x.owned[i] == nullptr) != (y.owned[i] == nullptr))
      return false;
    if (x.owned[i] != nullptr && !(*x.owned[i] == *y.owned[i]))
      return false;
  }
  if ((x.histogram == nullptr) != (y.histogram == nullptr))
    return false;
  if (x.histogram) {
    if (x.histogram->GetNbinsX() != y.histogram->GetNbinsX())
      return false;
    // Bins 0 and n+1 are underflow and overflow, so every stored bin content is compared.
    for (int bx = 0; bx <= x.histogram->GetNbinsX() + 1; ++bx)
      for (int by = 0; by <= x.histogram->GetNbinsY() + 1; ++by)
        if (x.histogram->GetBinContent(bx, by) != y.histogram->GetBinContent(bx, by))
          return false;
  }
  return true;
}

/// Containers and pointers only: described alike by the class registry's builder alone.
struct Listing {
  std::vector<int> numbers;
  std::map<int, Simple> byKey;
  std::vector<Simple*> borrowed;
  TH2F* histogram = nullptr;
};

/// Holds a histogram through a pointer to its base class.
struct Holder {
  Holder() = default;
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  // Holder owns whatever object any points to.
  ~Holder() { delete any; }
  TH1* any = nullptr;
};

// Classes of the layouts that genuine ROOT files in platform/root/testdata describe: "P3" and
// the standard-library members of "Event" (the event trees, ROOT 6.08), "ND::TSHAHashValue"
// (the ND280 file), "DivHist" (jsroot's file, ROOT 6.29).
struct P3 {
  int Px = 0;
  double Py = 0;
  int Pz = 0;
};

struct HashValue {
  unsigned int fHash[5] = {};
};

// Derives from TObject, so its registration declares TObject as a base and its plan sets
// tobjectBase.
struct DivHist : TObject {
  TH1D* fNum = nullptr;
  TH1D* fDen = nullptr;
};

struct EventLibraryMembers {
  std::string StdStr;
  std::vector<short> StlVecI16;
  std::vector<int> StlVecI32;
  std::vector<long> StlVecI64;
  std::vector<unsigned short> StlVecU16;
  std::vector<unsigned int> StlVecU32;
  std::vector<unsigned long> StlVecU64;
  std::vector<float> StlVecF32;
  std::vector<double> StlVecF64;
  std::vector<std::string> StlVecStr;
};

using root::persist::Class;
using root::persist::Map;
using root::persist::Pair;
using root::persist::Vector;
constexpr auto kProtected = TDataMember::EAccess::kProtected;

// Built once during static initialisation by an immediately invoked lambda. Class<T>(name,
// version) lists members by pointer to member, with an optional type name and access. Vector, Map
// and Pair register containers and pairs with the element access that BuildPlan looks up in
// ClassAccessTable.
const root::persist::Dictionary gDictionary([] {
  std::vector<DictionaryEntry> all;
  all.push_back(Class<Simple>("test::Simple", 2)
                    .Member("a", &Simple::a)
                    .Member("b", &Simple::b)
                    .Member("s", &Simple::s)
                    .Entry());
  // id is registered as protected; the Dictionary test reads that access back.
  all.push_back(Class<Base>("test::Base", 4).Member("id", &Base::id, "", kProtected).Entry());
  all.push_back(Class<Shapes>("test::Shapes", 9)
                    .BaseClass<Base>("test::Base")
                    .Member("flag", &Shapes::flag)
                    .Member("colour", &Shapes::colour, "int")
                    .Member("grid", &Shapes::grid)
                    .Member("nested", &Shapes::nested, "test::Simple")
                    .Member("counts", &Shapes::counts, "std::vector<std::vector<float> >")
                    .Member("table", &Shapes::table, "std::vector<test::Simple>")
                    .Member("byKey", &Shapes::byKey, "std::map<int,test::Simple>")
                    .Member("owned", &Shapes::owned, "std::vector<test::Simple*>")
                    .Member("where", &Shapes::where, "TVector3")
                    .Member("histogram", &Shapes::histogram, "TH2F*")
                    .Entry());
  all.push_back(Class<Listing>("test::Listing", 1)
                    .Member("numbers", &Listing::numbers, "std::vector<int>")
                    .Member("byKey", &Listing::byKey, "std::map<int,test::Simple>")
                    .Member("borrowed", &Listing::borrowed, "std::vector<test::Simple*>")
                    .Member("histogram", &Listing::histogram, "TH2F*")
                    .Entry());
  all.push_back(
      Class<P3>("P3", 1).Member("Px", &P3::Px).Member("Py", &P3::Py).Member("Pz", &P3::Pz).Entry());
  all.push_back(
      Class<HashValue>("ND::TSHAHashValue", 1).Member("fHash", &HashValue::fHash).Entry());
  all.push_back(Class<DivHist>("DivHist", 1)
                    .BaseClass<TObject>("TObject")
                    .Member("fNum", &DivHist::fNum, "TH1D*")
                    .Member("fDen", &DivHist::fDen, "TH1D*")
                    .Entry());
  using E = EventLibraryMembers;
  all.push_back(Class<E>("test::EventLibraryMembers", 1)
                    .Member("StdStr", &E::StdStr)
                    .Member("StlVecI16", &E::StlVecI16, "std::vector<short>")
                    .Member("StlVecI32", &E::StlVecI32, "std::vector<int>")
                    .Member("StlVecI64", &E::StlVecI64, "std::vector<long>")
                    .Member("StlVecU16", &E::StlVecU16, "std::vector<unsigned short>")
                    .Member("StlVecU32", &E::StlVecU32, "std::vector<unsigned int>")
                    .Member("StlVecU64", &E::StlVecU64, "std::vector<unsigned long>")
                    .Member("StlVecF32", &E::StlVecF32, "std::vector<float>")
                    .Member("StlVecF64", &E::StlVecF64, "std::vector<double>")
                    .Member("StlVecStr", &E::StlVecStr, "std::vector<std::string>")
                    .Entry());
  // Containers that members use are registered here with their element types, which BuildPlan
  // needs to plan a Collection.
  all.push_back(Vector<std::vector<short>>("std::vector<short>", "short"));
  all.push_back(Vector<std::vector<long>>("std::vector<long>", "long"));
  all.push_back(
      Vector<std::vector<unsigned short>>("std::vector<unsigned short>", "unsigned short"));
  all.push_back(Vector<std::vector<unsigned int>>("std::vector<unsigned int>", "unsigned int"));
  all.push_back(Vector<std::vector<unsigned long>>("std::vector<unsigned long>", "unsigned long"));
  all.push_back(Vector<std::vector<double>>("std::vector<double>", "double"));
  all.push_back(Vector<std::vector<std::string>>("std::vector<std::string>", "std::string"));
  all.push_back(root::persist::Described(
      TClassBuilder<Holder>("test::Holder", 1).Member("any", &Holder::any, "TH1*").Build()));
  all.push_back(Vector<std::vector<float>>("std::vector<float>", "float"));
  // The outer vector's element is itself a registered vector, which makes the nested Collection
  // plan of Shapes::counts.
  all.push_back(Vector<std::vector<std::vector<float>>>("std::vector<std::vector<float> >",
                                                        "std::vector<float>"));
  // The extra name registers std::vector<int32_t> as an alias; the alias test writes through it.
  all.push_back(Vector<std::vector<int>>("std::vector<int>", "int", {"std::vector<int32_t>"}));
  all.push_back(Vector<std::vector<Simple>>("std::vector<test::Simple>", "test::Simple"));
  all.push_back(Vector<std::vector<Simple*>>("std::vector<test::Simple*>", "test::Simple*"));
  all.push_back(Pair<int, Simple>("std::pair<int,test::Simple>", "int", "test::Simple"));
  // Entries are described by the registered pair, whose members are written without the pair's
  // record.
  all.push_back(Map<std::map<int, Simple>>("std::map<int,test::Simple>", "int", "test::Simple",
                                           "std::pair<int,test::Simple>"));
  return all;
}());

// Writes one top-level value into a fresh buffer and returns its bytes.
std::vector<std::uint8_t> Write(ObjectStreamer& streamer, const std::string& type,
                                const void* object) {
  root::WriteBuffer buffer;
  streamer.WriteObject(buffer, type, object);
  return buffer.Release();
}

// Hand-computed bytes of test::Simple{1, 0.5, "hi"}: byte count 23 (2 version + 4 + 8 + 9),
// version 2, the int, the double 0.5 (0x3FE0...), the string member as a record (byte count 5,
// version 6) around the TString.
TEST(ObjectStreamer, WritesAClassRecordInRootsEncoding) {
  ObjectStreamer streamer;
  const Simple simple{1, 0.5, "hi"};
  const std::vector<std::uint8_t> expected = {0x40, 0x00, 0x00, 0x17, 0x00, 0x02, 0x00, 0x00, 0x00,
                                              0x01, 0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                              0x40, 0x00, 0x00, 0x05, 0x00, 0x06, 0x02, 'h',  'i'};
  EXPECT_EQ(Write(streamer, "test::Simple", &simple), expected);
}

// A vector<int> through its alias: record of version 6, count, big-endian values.
TEST(ObjectStreamer, WritesAVectorThroughItsAlias) {
  ObjectStreamer streamer;
  const std::vector<int> values{1, -2};
  const std::vector<std::uint8_t> expected = {0x40, 0x00, 0x00, 0x0E, 0x00, 0x06, 0x00, 0x00, 0x00,
                                              0x02, 0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(Write(streamer, "std::vector<int32_t>", &values), expected);
}

// Gives every member a non-default value and adds edge cases: a 300-character string, an empty
// inner vector, an empty string, a null among the owned pointers, a map entry holding a default
// Simple, and a filled histogram.
Shapes FullShapes() {
  Shapes shapes;
  shapes.id = -12;
  shapes.flag = true;
  shapes.colour = Colour::kBlue;
  shapes.grid[1][2] = 2.5f;
  shapes.grid[0][0] = -1.0f;
  shapes.nested = {7, 1e300, std::string(300, 'x')};
  shapes.counts = {{1.0f, 2.0f}, {}, {3.5f}};
  shapes.table = {{1, 2.0, "one"}, {2, -3.0, ""}};
  shapes.byKey = {{-5, {5, 5.5, "five"}}, {9, {}}};
  shapes.owned = {new Simple{3, 3.0, "three"}, nullptr, new Simple{}};
  shapes.where = TVector3(1.0, -2.0, 3.25);
  shapes.histogram = new TH2F("h", "title", 3, 0.0, 3.0, 2, 0.0, 1.0);
  // Keeps the histogram out of ROOT's current directory, so that only Shapes owns and deletes it.
  shapes.histogram->SetDirectory(nullptr);
  shapes.histogram->Fill(1.5, 0.25, 4.0);
  return shapes;
}

// Each case uses a fresh writer and a fresh reader, so no plan cache is shared. Remaining() of 0
// shows that the read consumed exactly the bytes written.
TEST(ObjectStreamer, RoundTripsEveryShapeMemberByMember) {
  struct Case {
    const char* what;
    Shapes value;
  };
  std::vector<Case> cases;
  cases.push_back({"default", Shapes()});
  cases.push_back({"full", FullShapes()});
  // A deep copy of the full case whose histogram is then deleted and set to null, to cover writing
  // and reading a null pointer.
  cases.push_back({"null histogram", FullShapes()});
  delete cases.back().value.histogram;
  cases.back().value.histogram = nullptr;
  for (const Case& c : cases) {
    ObjectStreamer writer;
    const std::vector<std::uint8_t> bytes = Write(writer, "test::Shapes", &c.value);
    root::ReadBuffer buffer(bytes, 0, "memory");
    ObjectStreamer reader;
    Shapes back;
    reader.ReadObject(buffer, "test::Shapes", &back);
    EXPECT_EQ(buffer.Remaining(), 0u) << c.what;
    EXPECT_TRUE(SameShapes(c.value, back)) << c.what;
  }
}

// The comparator must see a difference in any member (so a member left out of a registration
// would be caught by the round trip above).
TEST(ObjectStreamer, ComparatorSeesEveryMember) {
  const Shapes reference = FullShapes();
  // Each change alters one member of a deep copy of the full Shapes, so the reference stays as it
  // was, even for owned and histogram.
  std::vector<std::function<void(Shapes&)>> changes = {
      [](Shapes& s) { s.id = 1; },
      [](Shapes& s) { s.flag = false; },
      [](Shapes& s) { s.colour = Colour::kRed; },
      [](Shapes& s) { s.grid[1][2] = 0; },
      [](Shapes& s) { s.nested.s = "y"; },
      [](Shapes& s) { s.counts[2][0] = 0; },
      [](Shapes& s) { s.table[1].a = 0; },
      [](Shapes& s) { s.byKey[9].b = 1; },
      [](Shapes& s) { s.owned[0]->a = 0; },
      [](Shapes& s) { s.where.SetZ(0); },
      [](Shapes& s) { s.histogram->Fill(0.5, 0.5); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    Shapes changed(reference);
    changes[i](changed);
    EXPECT_FALSE(SameShapes(reference, changed)) << "change " << i;
  }
}

// What the registry and its side table give a reader besides members: aliases, properties,
// allocation and release, copy construction, and element access of containers.
TEST(Dictionary, RegistersEverythingAReaderNeeds) {
  // An alias resolves to the class of the canonical name. The properties carry the collection
  // kind, the element type and the class version as strings.
  const TClass* vector = TClass::GetClass("std::vector<int32_t>");
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(vector->GetName(), "std::vector<int>");
  EXPECT_EQ(vector->GetProperty("collection"), "vector");
  EXPECT_EQ(vector->GetProperty("value_type"), "int");
  const TClass* shapes = TClass::GetClass("test::Shapes");
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->GetProperty("ClassVersion"), "9");
  ASSERT_EQ(shapes->GetListOfBases().size(), 1u);
  EXPECT_EQ(shapes->GetListOfBases()[0].GetName(), "test::Base");
  // Shapes is polymorphic: its Base part follows the virtual table pointer.
  const Shapes probe;
  EXPECT_EQ(
      shapes->GetListOfBases()[0].GetDelta(),
      static_cast<std::size_t>(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                               reinterpret_cast<const char*>(&probe)));
  const TClass* base = TClass::GetClass("test::Base");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->GetDataMember("id")->GetAccess(), TDataMember::EAccess::kProtected);

  const auto* access = root::persist::ClassAccessTable::Instance().Find("test::Shapes");
  ASSERT_NE(access, nullptr);
  const Shapes original = FullShapes();
  // New makes an object, destruct ends its lifetime in place, and copyConstruct builds a copy in
  // the same storage; Destructor then releases it.
  void* made = shapes->New();
  access->destruct(made);
  access->copyConstruct(made, &original);
  EXPECT_TRUE(SameShapes(original, *static_cast<Shapes*>(made)));
  shapes->Destructor(made);

  const auto* map = root::persist::ClassAccessTable::Instance().Find("std::map<int,test::Simple>");
  ASSERT_NE(map, nullptr);
  ASSERT_TRUE(map->collection);
  std::map<int, Simple> entries;
  // append hands over two default pairs. The first gets key 10 and a = 0, the second key 9 and a =
  // 1; the map orders them, so forEach yields 9 then 10.
  map->collection->append(&entries, 2, [n = 0](void* pair) mutable {
    auto& entry = *static_cast<std::pair<int, Simple>*>(pair);
    entry.first = 10 - n;
    entry.second.a = n++;
  });
  EXPECT_EQ(map->collection->size(&entries), 2u);
  std::vector<int> keys;
  map->collection->forEach(&entries, [&keys](const void* pair) {
    keys.push_back(static_cast<const std::pair<const int, Simple>*>(pair)->first);
  });
  EXPECT_EQ(keys, (std::vector<int>{9, 10}));
  map->collection->clear(&entries);
  EXPECT_TRUE(entries.empty());
}

// A TH1* holding a TH2F is stored with the dynamic class, whose StreamerInfo the file then needs,
// and read back as a TH2F.
TEST(ObjectStreamer, StoresObjectPointersWithTheirDynamicClass) {
  Holder holder;
  auto* histogram = new TH2F("h2", "", 2, 0.0, 1.0, 2, 0.0, 1.0);
  histogram->SetDirectory(nullptr);
  histogram->Fill(0.25, 0.75, 3.0);
  holder.any = histogram;
  ObjectStreamer writer;
  const std::vector<std::uint8_t> bytes = Write(writer, "test::Holder", &holder);
  root::StreamerInfoSet infos;
  // Called after the write: TH2F comes only from the dynamic classes recorded while writing, and
  // TH1 from the declared pointer type.
  writer.CollectStreamerInfos("test::Holder", infos);
  EXPECT_TRUE(infos.Contains("TH2F"));
  EXPECT_TRUE(infos.Contains("TH1"));

  ObjectStreamer reader;
  root::ReadBuffer buffer(bytes, 0, "memory");
  Holder back;
  reader.ReadObject(buffer, "test::Holder", &back);
  ASSERT_NE(back.any, nullptr);
  EXPECT_STREQ(back.any->ClassName(), "TH2F");
  // Fill(0.25, 0.75, 3.0) on 2 by 2 bins over [0, 1] lands in x bin 1 and y bin 2, so that bin
  // must read back as 3.
  EXPECT_EQ(back.any->GetBinContent(1, 2), 3.0);
}

// Multiplies by 3 and adds each byte; for example, Hash(0, "ab") = (0*3 + 97)*3 + 98 = 389. The
// test chains it over the class name and then over each member's name and type name to predict the
// checksum.
std::uint32_t Hash(std::uint32_t id, const std::string& text) {
  for (unsigned char c : text)
    id = id * 3 + c;
  return id;
}

TEST(ObjectStreamer, StreamerInfoHasRootsElementsAndChecksum) {
  ObjectStreamer streamer;
  const root::StreamerInfo simple = streamer.MakeStreamerInfo("test::Simple");
  EXPECT_EQ(simple.className, "test::Simple");
  EXPECT_EQ(simple.classVersion, 2);
  ASSERT_EQ(simple.elements.size(), 3u);
  EXPECT_EQ(simple.elements[0].type, 3);
  EXPECT_EQ(simple.elements[1].type, 8);
  EXPECT_EQ(simple.elements[2].type, 500);
  EXPECT_EQ(simple.elements[2].stlType, 365);
  std::uint32_t id = Hash(0, "test::Simple");
  id = Hash(Hash(id, "a"), "int");
  id = Hash(Hash(id, "b"), "double");
  // The std::string member takes part in the checksum under the type name "string".
  id = Hash(Hash(id, "s"), "string");
  EXPECT_EQ(simple.checksum, id);

  const root::StreamerInfo shapes = streamer.MakeStreamerInfo("test::Shapes");
  struct Expected {
    const char* name;
    const char* typeName;
    int type;
  };
  // The base comes first, with the type name BASE, and the members follow in registration order;
  // container type names lose their std:: prefix.
  const Expected expected[] = {
      {"test::Base", "BASE", 0},
      {"flag", "bool", 18},
      {"colour", "int", 3},
      {"grid", "float", 25},
      {"nested", "test::Simple", 62},
      {"counts", "vector<vector<float> >", 500},
      {"table", "vector<test::Simple>", 500},
      {"byKey", "map<int,test::Simple>", 500},
      {"owned", "vector<test::Simple*>", 500},
      {"where", "TVector3", 61},
      {"histogram", "TH2F*", 64},
  };
  ASSERT_EQ(shapes.elements.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(shapes.elements[i].name, expected[i].name);
    EXPECT_EQ(shapes.elements[i].typeName, expected[i].typeName) << expected[i].name;
    EXPECT_EQ(shapes.elements[i].type, expected[i].type) << expected[i].name;
  }
  // grid's element counts 6 values and keeps 3 as the extent of its second dimension.
  EXPECT_EQ(shapes.elements[3].arrayLength, 6);
  EXPECT_EQ(shapes.elements[3].maxIndex[1], 3);
  EXPECT_EQ(shapes.elements[7].stlType, 4);
  EXPECT_EQ(shapes.elements[8].contentType, 69);
}

// Compares an element we make with the one genuine ROOT wrote for the same member or base:
// everything but the comment, which only ROOT's sources hold. ROOT 6 also keeps a base's
// checksum in fMaxIndex[1] of its element, which our records leave 0, as ROOT 5 did.
void ExpectSameElement(const root::StreamerElement& ours, const root::StreamerElement& theirs) {
  SCOPED_TRACE(theirs.name);
  EXPECT_EQ(ours.kind, theirs.kind);
  EXPECT_EQ(ours.name, theirs.name);
  EXPECT_EQ(ours.type, theirs.type);
  EXPECT_EQ(ours.size, theirs.size);
  EXPECT_EQ(ours.typeName, theirs.typeName);
  EXPECT_EQ(ours.arrayLength, theirs.arrayLength);
  EXPECT_EQ(ours.arrayDim, theirs.arrayDim);
  if (theirs.kind != root::StreamerElement::Kind::Base) {
    EXPECT_EQ(ours.maxIndex, theirs.maxIndex);
  }
  EXPECT_EQ(ours.baseVersion, theirs.baseVersion);
  EXPECT_EQ(ours.stlType, theirs.stlType);
  EXPECT_EQ(ours.contentType, theirs.contentType);
}

/// The StreamerInfo record of `className` in the genuine file `name`.
root::StreamerInfo GenuineRecord(const char* name, const char* className) {
  // When the record is missing, a failure is recorded and an empty StreamerInfo is returned, so
  // the caller's size assertion fails instead of dereferencing null.
  TFile file(root::testing::GenuineFile(name).c_str());
  EXPECT_FALSE(file.IsZombie()) << name;
  const root::StreamerInfo* record = file.FindStreamerInfo(className);
  EXPECT_NE(record, nullptr) << className << " in " << name;
  return record != nullptr ? *record : root::StreamerInfo{};
}

// Event files (this streamer) and split tree branches (the class registry's builder) describe a
// class by the record genuine ROOT writes for it: fundamental members, a fixed array, a TObject
// base and pointers to ROOT objects.
TEST(ObjectStreamer, StreamerInfoIsTheRecordGenuineRootWritesForTheSameLayout) {
  const struct {
    const char* file;
    const char* className;
  } cases[] = {
      {"uproot-small-evnt-tree-fullsplit.root", "P3"},
      {"uproot-issue443.root", "ND::TSHAHashValue"},
      {"jsroot-divhist.root", "DivHist"},
  };
  ObjectStreamer streamer;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.className);
    const root::StreamerInfo genuine = GenuineRecord(c.file, c.className);
    // Each class is described twice, once by this streamer and once by the registry's builder
    // alone, and both descriptions must match the genuine record.
    for (const root::StreamerInfo& made :
         {streamer.MakeStreamerInfo(c.className),
          root::MakeStreamerInfo(*TClass::GetClass(c.className))}) {
      EXPECT_EQ(made.className, genuine.className);
      EXPECT_EQ(made.classVersion, genuine.classVersion);
      EXPECT_EQ(made.checksum, genuine.checksum);
      ASSERT_EQ(made.elements.size(), genuine.elements.size());
      for (std::size_t i = 0; i < made.elements.size(); ++i)
        ExpectSameElement(made.elements[i], genuine.elements[i]);
    }
  }
}

// A std::string member and vectors of every integer width, of reals and of strings are
// described as ROOT 6 describes the members of the same names and types of class "Event".
TEST(ObjectStreamer, StandardLibraryMembersAreTheElementsGenuineRootWrites) {
  const root::StreamerInfo genuine =
      GenuineRecord("uproot-small-evnt-tree-fullsplit.root", "Event");
  ObjectStreamer streamer;
  for (const root::StreamerInfo& made :
       {streamer.MakeStreamerInfo("test::EventLibraryMembers"),
        root::MakeStreamerInfo(*TClass::GetClass("test::EventLibraryMembers"))}) {
    // Each of the ten members is looked up by name in Event's record, which also holds other
    // members, so their order is not compared.
    ASSERT_EQ(made.elements.size(), 10u);
    for (const root::StreamerElement& element : made.elements) {
      const root::StreamerElement* theirs = genuine.FindElement(element.name);
      ASSERT_NE(theirs, nullptr) << element.name;
      ExpectSameElement(element, *theirs);
    }
  }
}

TEST(ObjectStreamer, CollectsEveryStoredClassUsedFirst) {
  ObjectStreamer streamer;
  root::StreamerInfoSet infos;
  streamer.CollectStreamerInfos("test::Shapes", infos);
  std::vector<std::string> names;
  for (const auto& info : infos.Infos())
    names.push_back(info.className);
  // Returns names.size() for a class that is missing, so each EXPECT_LT that follows checks
  // presence. The last comparison checks that a member's class comes before the class that uses
  // it.
  auto position = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  // The pair is named without std::, the way it is stored.
  for (const char* needed : {"test::Base", "test::Simple", "pair<int,test::Simple>", "TVector3",
                             "TH2F", "test::Shapes"}) {
    EXPECT_LT(position(needed), static_cast<long>(names.size())) << needed;
  }
  EXPECT_LT(position("test::Simple"), position("test::Shapes"));
}

TEST(ObjectStreamer, RefusesStoredFormsThatDifferFromTheRegistry) {
  ObjectStreamer writer;
  const Simple simple{1, 2.0, "x"};
  const std::vector<std::uint8_t> bytes = Write(writer, "test::Simple", &simple);
  const root::StreamerInfo good = writer.MakeStreamerInfo("test::Simple");

  struct Case {
    const char* what;
    std::function<void(root::StreamerInfo&)> change;
    const char* mentions;
  };
  // Each case alters one field of a correct record. The read must then throw a PersistError that
  // names the class, the file and the altered detail.
  const Case cases[] = {
      {"version", [](root::StreamerInfo& i) { i.classVersion = 3; }, "class version 3"},
      {"renamed member", [](root::StreamerInfo& i) { i.elements[1].name = "c"; }, "c (double"},
      {"missing member", [](root::StreamerInfo& i) { i.elements.pop_back(); }, "stores 2 members"},
      {"retyped member", [](root::StreamerInfo& i) { i.elements[0].type = 16; }, "type 16"},
      {"no record", [](root::StreamerInfo& i) { i.className = "other"; }, "no StreamerInfo"},
  };
  for (const Case& c : cases) {
    std::vector<root::StreamerInfo> stored{good};
    c.change(stored[0]);
    // A fresh reader per case, because fChecked would otherwise skip a class that was already
    // checked.
    ObjectStreamer reader;
    reader.SetStoredStreamerInfos(&stored, "f.root");
    root::ReadBuffer buffer(bytes, 0, "memory");
    Simple back;
    try {
      reader.ReadObject(buffer, "test::Simple", &back);
      ADD_FAILURE() << c.what << ": read without error";
    } catch (const PersistError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("test::Simple"), std::string::npos) << message;
      EXPECT_NE(message.find("f.root"), std::string::npos) << message;
      EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
    }
  }
  // With the unaltered record the same bytes must read back equal, so the checks themselves do not
  // refuse a correct file.
  std::vector<root::StreamerInfo> stored{good};
  ObjectStreamer reader;
  reader.SetStoredStreamerInfos(&stored, "f.root");
  root::ReadBuffer buffer(bytes, 0, "memory");
  Simple back;
  reader.ReadObject(buffer, "test::Simple", &back);
  EXPECT_EQ(back, simple);
}

TEST(ObjectStreamer, RefusesAVersionInTheRecordThatDiffersFromTheRegistry) {
  ObjectStreamer writer;
  const Simple simple{1, 2.0, "x"};
  std::vector<std::uint8_t> bytes = Write(writer, "test::Simple", &simple);
  // No stored records are set, so only ReadRecord's comparison of the header version with the
  // dictionary's can catch this.
  bytes[5] = 5; // class version 2 -> 5
  root::ReadBuffer buffer(bytes, 0, "memory");
  ObjectStreamer reader;
  Simple back;
  try {
    reader.ReadObject(buffer, "test::Simple", &back);
    ADD_FAILURE() << "read a record of another version";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("class version 5"), std::string::npos) << error.what();
  }
}

TEST(ObjectStreamer, RefusesUnregisteredTypesAndTruncatedRecords) {
  ObjectStreamer streamer;
  const int value = 0;
  // test::Nothing is not in any registry, so Plan throws during the write and the message names
  // the type.
  try {
    Write(streamer, "test::Nothing", &value);
    ADD_FAILURE() << "wrote an unregistered type";
  } catch (const PersistError& error) {
    EXPECT_NE(std::string(error.what()).find("test::Nothing"), std::string::npos);
  }
  const Shapes shapes = FullShapes();
  const std::vector<std::uint8_t> bytes = Write(streamer, "test::Shapes", &shapes);
  // Cuts at 0 bytes, at 3 bytes (too short for a whole header), at half the record and at one byte
  // short must each throw. The same streamer reads them with the plans it cached while writing.
  for (std::size_t length : {std::size_t{0}, std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    root::ReadBuffer buffer(cut, 0, "memory");
    Shapes back;
    EXPECT_ANY_THROW(streamer.ReadObject(buffer, "test::Shapes", &back)) << length;
  }
}

} // namespace

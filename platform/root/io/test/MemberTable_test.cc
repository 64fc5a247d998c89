// Records read through a member table: members matched by name and kind in the stored record's
// order, converted to the member's type; members the file lacks keep their values; members nobody
// asks for are read past by their stored size; trailing ones are left to the record's byte count.
#include "TFile.h"
#include "TKey.h"
#include "TNamed.h"
#include "root/ClassFactory.h"
#include "root/IOError.h"
#include "root/MemberTable.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoRegistry.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Element = root::StreamerElement;

// What an older writer stored for class "LayoutProbe" (version 3), one element per member.
std::vector<Element> StoredElements(bool unreadableInTheMiddle) {
  // fSamples is a double array whose length is the stored value of fN in the same record, so
  // getting past it depends on fN; fN therefore comes just before it here and in the writer (2,
  // then two doubles).
  Element counted =
      Element::MakeBasicPointer("fSamples", root::kDouble, "double", "fN", "LayoutProbe", 3);
  std::vector<Element> elements = {
      Element::MakeBase("TObject", 1),
      Element::MakeBasic("fCount", root::kInt, "int"),
      Element::MakeBasic("fWidth", root::kInt, "int"), // an int then, a short now
      Element::MakeBasic("fSkipped", root::kDouble, "double"),
      Element::MakeBasic("fTriple", root::kInt, "int", 3),
      Element::MakeBasic("fN", root::kInt, "int"),
      counted,
      Element::MakeString("fLabel"),
      Element::MakeObject("fInner", "TNamed", true),
      Element::MakeObjectPointer("fOwned", "TNamed", true),
      Element::MakeObject("fEdges", "TArrayD", false),
      Element::MakeBasic("fSize", root::kFloat, "float"), // a float then, a double now
  };
  // fTracks is a loop element, whose element gives no size for its data; the reader can only leave
  // it alone when nothing it needs comes after it.
  Element loop;
  loop.kind = Element::Kind::Loop;
  loop.name = "fTracks";
  loop.type = root::kStreamLoop;
  loop.typeName = "Track*";
  if (unreadableInTheMiddle) {
    // Index 3 puts fTracks right after fWidth, ahead of fSkipped, fTriple and the other members
    // still wanted, so reading has to get past it and cannot.
    elements.insert(elements.begin() + 3, loop);
  } else {
    elements.push_back(loop); // after every member asked for: never parsed
  }
  return elements;
}

// Writes the members as the elements above say, with given values.
class LayoutProbe : public TObject {
public:
  // The flag must match the one CollectStreamerInfos passes to StoredElements, so the bytes
  // Streamer writes follow the record stored with them.
  explicit LayoutProbe(bool unreadableInTheMiddle = false)
      : fUnreadableInTheMiddle(unreadableInTheMiddle) {}
  const char* ClassName() const override { return "LayoutProbe"; }
  void Streamer(root::WriteBuffer& buffer) const override {
    // Version 3 is the classVersion of the record collected below; the file's record of that
    // version is what the reader follows.
    buffer.StartObject(3);
    TObject::Streamer(buffer);
    // fCount and fWidth, both stored as int; -7 fits a short, so narrowing fWidth on read keeps
    // the value.
    buffer.WriteInt(41);
    buffer.WriteInt(-7);
    if (fUnreadableInTheMiddle) {
      // The empty nested record sits where StoredElements inserted fTracks, between fWidth and
      // fSkipped.
      buffer.StartObject(1); // whatever the loop was
      buffer.EndObject();
    }
    // fSkipped has no entry in ReadProbe, so the reader moves past it by the stored size of a
    // double.
    buffer.WriteDouble(2.5);
    for (const std::int32_t value : {4, 5, 6})
      buffer.WriteInt(value);
    buffer.WriteInt(2);
    // One byte ahead of the fN-counted doubles, as the fSamples element is laid out here; 0.25 and
    // 0.75 are its two values.
    buffer.WriteUChar(1);
    buffer.WriteDouble(0.25);
    buffer.WriteDouble(0.75);
    buffer.WriteTString("stored label");
    // fInner is streamed in place and fOwned through WriteObjectPointer; neither has an entry in
    // ReadProbe, so both are read past.
    TNamed("inner", "embedded").Streamer(buffer);
    const TNamed owned("owned", "pointed to");
    buffer.WriteObjectPointer(&owned);
    // fEdges as a TArrayD: the count 2, then its two values.
    buffer.WriteInt(2);
    buffer.WriteDouble(1.0);
    buffer.WriteDouble(2.0);
    // 1.5 is exact as a float, so the widened fSize compares equal to 1.5.
    buffer.WriteFloat(1.5f);
    if (!fUnreadableInTheMiddle) {
      // fTracks at the end: the reader stops after the last wanted member and the record's byte
      // count carries it past this nested record, so the int inside is never parsed.
      buffer.StartObject(1);
      buffer.WriteInt(12345); // trailing bytes nobody parses
      buffer.EndObject();
    }
    buffer.EndObject();
  }
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override {
    root::StreamerInfo info;
    info.className = "LayoutProbe";
    info.classVersion = 3;
    info.elements = StoredElements(fUnreadableInTheMiddle);
    info.checksum = info.ComputeChecksum(root::StreamerInfoChecksum);
    infos.Add(info);
  }

  // Chooses where fTracks sits, both in the written bytes and in the collected record.
  bool fUnreadableInTheMiddle;
};

// Today's class (version 4, its record registered as a built-in one): some members renamed, one
// new.
struct ReadProbe : public TObject {
  int fCount = 0;
  // Stored as int in version 3; the member table converts it to short.
  short fWidth = 0;
  std::vector<int> fTriple;
  std::string fLabel;
  // Stored as float in version 3 and converted to double when read.
  double fSize = 0;
  int fAdded = 7; // not in the file

  const char* ClassName() const override { return "LayoutProbe"; }

  // The version-4 record registered for "LayoutProbe": it drops fSkipped, fN, fSamples, fInner,
  // fOwned, fEdges and fTracks and adds fAdded.
  static root::StreamerInfo TodaysRecord() {
    root::StreamerInfo info;
    info.className = "LayoutProbe";
    info.classVersion = 4;
    info.elements = {
        Element::MakeBase("TObject", 1),
        Element::MakeBasic("fCount", root::kInt, "int"),
        Element::MakeBasic("fWidth", root::kShort, "short"),
        Element::MakeBasic("fTriple", root::kInt, "int", 3),
        Element::MakeString("fLabel"),
        Element::MakeBasic("fSize", root::kDouble, "double"),
        Element::MakeBasic("fAdded", root::kInt, "int"),
    };
    info.checksum = info.ComputeChecksum(root::StreamerInfoChecksum);
    return info;
  }

  static const root::MemberTable<ReadProbe>& Members() {
    // Registration sits in a function-local static so it happens once and before the table below
    // is built, because building a MemberTable checks its entries against the registered record
    // and throws std::logic_error on a mismatch.
    static const bool registered = (root::RegisterStreamerInfo(TodaysRecord()), true);
    (void)registered;
    // Each entry pairs an element name of TodaysRecord with a member pointer, and every element,
    // fAdded included, has exactly one entry.
    static const root::MemberTable<ReadProbe> table(root::MemberList<ReadProbe>("LayoutProbe")
                                                        .ObjectBase()
                                                        .Number("fCount", &ReadProbe::fCount)
                                                        .Number("fWidth", &ReadProbe::fWidth)
                                                        .Values("fTriple", &ReadProbe::fTriple)
                                                        .Text("fLabel", &ReadProbe::fLabel)
                                                        .Number("fSize", &ReadProbe::fSize)
                                                        .Number("fAdded", &ReadProbe::fAdded));
    return table;
  }

  // version is the one stored in the record's header; ReadMembers reads through the record of that
  // version, here the file's version 3, and fills only members that record holds.
  static std::unique_ptr<TObject> Read(root::ReadBuffer& buffer, int version) {
    auto probe = std::make_unique<ReadProbe>();
    Members().ReadMembers(*probe, buffer, version);
    return probe;
  }
};

// ReadObject on a key of class "LayoutProbe" then calls ReadProbe::Read, so the object returned is
// a ReadProbe, not a LayoutProbe.
const root::ReaderRegistration kProbeReader("LayoutProbe", &ReadProbe::Read);

std::string WriteProbe(const std::string& name, bool unreadableInTheMiddle) {
  // The file goes in the working directory, and RECREATE replaces a file left by an earlier run.
  const std::string path = (std::filesystem::current_path() / name).string();
  TFile file(path.c_str(), "RECREATE");
  file.WriteObject(LayoutProbe(unreadableInTheMiddle), "probe");
  // Closed before the path is returned, so reopening it sees the object and its collected records.
  file.Close();
  return path;
}

TEST(MemberTable, ReadsMembersByNameInStoredOrder) {
  TFile file(WriteProbe("stored-layout.root", false).c_str());
  ASSERT_FALSE(file.IsZombie());
  // ReadObject dispatches on the key's class name to ReadProbe::Read.
  std::unique_ptr<TObject> object = file.GetKey("probe")->ReadObject();
  auto* probe = dynamic_cast<ReadProbe*>(object.get());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->fCount, 41);
  EXPECT_EQ(probe->fWidth, -7);
  EXPECT_EQ(probe->fTriple, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(probe->fLabel, "stored label");
  // fAdded keeps its initializer because version 3 has no element of that name.
  EXPECT_DOUBLE_EQ(probe->fSize, 1.5);
  EXPECT_EQ(probe->fAdded, 7);
}

TEST(MemberTable, MemberThatCannotBeReadPastIsRefused) {
  TFile file(WriteProbe("stored-layout-unreadable.root", true).c_str());
  ASSERT_FALSE(file.IsZombie());
  try {
    // With fTracks ahead of the wanted members, reading has to get past it, and this must throw.
    file.GetKey("probe")->ReadObject();
    FAIL() << "a member of unknown form was read past";
  } catch (const root::IOError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot read past member fTracks"), std::string::npos)
        << error.what();
  }
}

TEST(MemberTable, VersionTheFileDoesNotDescribeIsRefused) {
  root::WriteBuffer out;
  LayoutProbe().Streamer(out);
  // A buffer with no file behind it has no file StreamerInfo, so nothing it can use describes
  // version 3.
  root::ReadBuffer in(out.Data(), 0, "free-standing");
  try {
    in.ReadObjectOfClass("LayoutProbe");
    FAIL() << "read without a StreamerInfo";
  } catch (const root::IOError& error) {
    EXPECT_NE(std::string(error.what()).find("LayoutProbe class version 3 is not supported"),
              std::string::npos)
        << error.what();
  }
}

// A class whose record is registered by the test: a short, a double, a bool, a TString and an int
// array of two.
struct TableProbe : public TObject {
  short fA = 0;
  double fB = 0;
  bool fC = false;
  std::string fD;
  std::vector<int> fE;

  const char* ClassName() const override { return "TableProbe"; }

  // reordered swaps only fA and fB, keeping version 1 and the names; the checksum is computed
  // after the swap, so it follows the swapped order.
  static root::StreamerInfo Record(bool reordered) {
    root::StreamerInfo info;
    info.className = "TableProbe";
    info.classVersion = 1;
    info.elements = {
        Element::MakeBasic("fA", root::kShort, "short"),
        Element::MakeBasic("fB", root::kDouble, "double"),
        Element::MakeBasic("fC", root::kBool, "bool"),
        Element::MakeString("fD"),
        Element::MakeBasic("fE", root::kInt, "int", 2),
    };
    if (reordered)
      std::swap(info.elements[0], info.elements[1]);
    info.checksum = info.ComputeChecksum(root::StreamerInfoChecksum);
    return info;
  }

  // The entries in another order than the record's: the record orders what is written.
  static root::MemberList<TableProbe> Entries() {
    return root::MemberList<TableProbe>("TableProbe")
        .Text("fD", &TableProbe::fD)
        .Number("fC", &TableProbe::fC)
        .Values("fE", &TableProbe::fE)
        .Number("fB", &TableProbe::fB)
        .Number("fA", &TableProbe::fA);
  }

  static const root::MemberTable<TableProbe>& Members() {
    // As in ReadProbe, the record must be registered before the table is built, since building
    // checks entries against it.
    static const bool registered = (root::RegisterStreamerInfo(Record(false)), true);
    (void)registered;
    // Entries lists members out of record order, which the table accepts because it matches
    // entries to elements by name.
    static const root::MemberTable<TableProbe> table(Entries());
    return table;
  }

  static std::unique_ptr<TObject> Read(root::ReadBuffer& buffer, int version) {
    auto probe = std::make_unique<TableProbe>();
    Members().ReadMembers(*probe, buffer, version);
    return probe;
  }
  // Writing goes through the table, which follows the record's element order and types rather than
  // the order of Entries.
  void Streamer(root::WriteBuffer& buffer) const override { Members().Write(*this, buffer); }
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override {
    // The file receives the unswapped record, the same one registered as built-in.
    infos.Add(Record(false));
  }
};

const root::ReaderRegistration kTableProbeReader("TableProbe", &TableProbe::Read);

// The same values ReorderedTableProbe writes by hand, easy to find in the expected bytes of the
// write test.
TableProbe MakeTableProbe() {
  TableProbe probe;
  probe.fA = -2;
  probe.fB = 0.5;
  probe.fC = true;
  probe.fD = "ab";
  probe.fE = {7, 8};
  return probe;
}

TEST(MemberTable, WritesTheElementsOfItsRecordInTheRecordsOrderAndTypes) {
  root::WriteBuffer out;
  MakeTableProbe().Streamer(out);
  // Byte count (24 bytes follow it), version 1, then fA, fB, fC, fD, fE, big-endian.
  const std::vector<std::uint8_t> expected = {
      0x40, 0x00, 0x00, 0x18, 0x00, 0x01,              // byte count, version
      0xFF, 0xFE,                                      // fA = -2 (short)
      0x3F, 0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // fB = 0.5 (double)
      0x01,                                            // fC = true (bool)
      0x02, 'a',  'b',                                 // fD = "ab" (TString)
      0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x08}; // fE = {7, 8} (int[2])
  EXPECT_EQ(out.Data(), expected);
}

TEST(MemberTable, EveryElementOfTheRecordNeedsAnEntryAndEveryEntryAnElement) {
  TableProbe::Members(); // registers the record
  try {
    // Only fA has an entry, so fB to fE lack one and the error text must name fB.
    root::MemberTable<TableProbe> missing(
        root::MemberList<TableProbe>("TableProbe").Number("fA", &TableProbe::fA));
    FAIL() << "a table without entries for fB to fE was built";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("fB"), std::string::npos) << error.what();
  }
  try {
    // All five entries plus fZ, which no element of the record carries.
    root::MemberTable<TableProbe> extra(TableProbe::Entries().Number("fZ", &TableProbe::fA));
    FAIL() << "a table with an entry for no element was built";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("fZ"), std::string::npos) << error.what();
  }
}

// Writes the members of a TableProbe with fB before fA, as its record in the file says.
class ReorderedTableProbe : public TObject {
public:
  const char* ClassName() const override { return "TableProbe"; }
  void Streamer(root::WriteBuffer& buffer) const override {
    // Version 1, the same as the built-in record, so only the file's swapped record tells the
    // reader that fB comes first.
    buffer.StartObject(1);
    buffer.WriteDouble(0.5);
    buffer.WriteShort(-2);
    buffer.WriteBool(true);
    buffer.WriteTString("ab");
    buffer.WriteInt(7);
    buffer.WriteInt(8);
    buffer.EndObject();
  }
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override {
    // The file stores the swapped record under the same class name and version as the built-in
    // one.
    infos.Add(TableProbe::Record(true));
  }
};

TEST(MemberTable, ReadsThroughTheFilesRecordOfTheVersionItWritesToo) {
  // The built-in version-1 record must exist first, so this test shows the file's record of that
  // version is preferred over it.
  TableProbe::Members(); // registers the built-in record
  const std::string path = (std::filesystem::current_path() / "reordered-probe.root").string();
  {
    // Scoped so the writing TFile is closed and destroyed before the same path is opened for
    // reading.
    TFile file(path.c_str(), "RECREATE");
    file.WriteObject(ReorderedTableProbe(), "probe");
    file.Close();
  }
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  std::unique_ptr<TObject> object = file.GetKey("probe")->ReadObject();
  auto* probe = dynamic_cast<TableProbe*>(object.get());
  ASSERT_NE(probe, nullptr);
  // fA and fB come out right only if the reader followed the file's swapped order; with the
  // built-in order, fA would have been taken from the leading double's bytes.
  EXPECT_EQ(probe->fA, -2);
  EXPECT_EQ(probe->fB, 0.5);
  EXPECT_TRUE(probe->fC);
  EXPECT_EQ(probe->fD, "ab");
  EXPECT_EQ(probe->fE, (std::vector<int>{7, 8}));
}

} // namespace

// Records read through the file's StreamerInfo: members matched by name and kind in stored order,
// converted to the member's type; members the file lacks keep their values; members nobody asks
// for are read past by their stored size; trailing ones are left to the record's byte count.
#include "TFile.h"
#include "TKey.h"
#include "TNamed.h"
#include "root/ClassFactory.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/StoredLayout.h"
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
  // fSamples's length is fN's stored value, so getting past it depends on fN, which precedes it
  // both here and in the bytes written below.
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
  Element loop;
  loop.kind = Element::Kind::Loop;
  loop.name = "fTracks";
  loop.type = root::kStreamLoop;
  loop.typeName = "Track*";
  if (unreadableInTheMiddle) {
    // Index 3 puts fTracks right after fWidth, ahead of members the reader still needs, so reading
    // cannot stop before reaching it.
    elements.insert(elements.begin() + 3, loop);
  } else {
    elements.push_back(loop); // after every member asked for: never parsed
  }
  return elements;
}

// Writes the members as the elements above say, with given values.
class LayoutProbe : public TObject {
public:
  // Must match the flag given to StoredElements in CollectStreamerInfos so that the bytes and the
  // stored record agree.
  explicit LayoutProbe(bool unreadableInTheMiddle = false)
      : fUnreadableInTheMiddle(unreadableInTheMiddle) {}
  const char* ClassName() const override { return "LayoutProbe"; }
  void Streamer(root::WriteBuffer& buffer) const override {
    buffer.StartObject(3);
    TObject::Streamer(buffer);
    buffer.WriteInt(41);
    buffer.WriteInt(-7);
    if (fUnreadableInTheMiddle) {
      // Empty nested record in fTracks's middle position, between fWidth and fSkipped.
      buffer.StartObject(1); // whatever the loop was
      buffer.EndObject();
    }
    buffer.WriteDouble(2.5);
    for (const std::int32_t value : {4, 5, 6})
      buffer.WriteInt(value);
    buffer.WriteInt(2);
    // The byte before fSamples's two doubles, which the fN written just above counts.
    buffer.WriteUChar(1);
    buffer.WriteDouble(0.25);
    buffer.WriteDouble(0.75);
    buffer.WriteTString("stored label");
    TNamed("inner", "embedded").Streamer(buffer);
    const TNamed owned("owned", "pointed to");
    buffer.WriteObjectPointer(&owned);
    buffer.WriteInt(2);
    buffer.WriteDouble(1.0);
    buffer.WriteDouble(2.0);
    // 1.5 is exact as a float, so widening it to double gives exactly 1.5.
    buffer.WriteFloat(1.5f);
    // Trailing fTracks is left to the outer byte count; the int inside is never parsed.
    if (!fUnreadableInTheMiddle) {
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

  bool fUnreadableInTheMiddle;
};

// Today's class: some members renamed, one new, reading every record through the StreamerInfo.
struct ReadProbe : public TObject {
  int fCount = 0;
  short fWidth = 0;
  std::vector<int> fTriple;
  std::string fLabel;
  double fSize = 0;
  int fAdded = 7; // not in the file

  const char* ClassName() const override { return "LayoutProbe"; }

  static std::unique_ptr<TObject> Read(root::ReadBuffer& buffer, int version) {
    // Built once, on the first read, as a function-local static; each entry names a stored element
    // and fills the member from it, elements with no entry are read past, and the TObject base
    // entry hands the buffer to TObject's own reader.
    static const root::StoredLayout<ReadProbe> layout =
        root::StoredLayout<ReadProbe>()
            .Base("TObject",
                  [](ReadProbe& probe, root::ReadBuffer& in) { probe.TObject::ReadStreamer(in); })
            .Number("fCount", &ReadProbe::fCount)
            .Number("fWidth", &ReadProbe::fWidth)
            .Values("fTriple",
                    [](ReadProbe& probe, const root::StoredValues& values) {
                      // The stored int[3] arrives as StoredValues; AsVector<int> gives {4, 5, 6}
                      // for the bytes written above.
                      probe.fTriple = values.AsVector<int>();
                    })
            .Record("fLabel", "TString",
                    [](ReadProbe& probe, root::ReadBuffer& in, const Element&) {
                      // A Record entry reads the element's bytes itself, here the TString "stored
                      // label"; the element argument is not used.
                      probe.fLabel = in.ReadTString();
                    })
            .Number("fSize", &ReadProbe::fSize)
            .Number("fAdded", &ReadProbe::fAdded);
    auto probe = std::make_unique<ReadProbe>();
    // The class name and header version select the file's StreamerInfo, which decides element
    // order and types; unlike MemberTable, this ReadProbe registers no record of its own.
    layout.ReadMembers(buffer, *probe, "LayoutProbe", version);
    return probe;
  }
};

// Makes ReadObject on a "LayoutProbe" key return a ReadProbe built by ReadProbe::Read.
const root::ReaderRegistration kProbeReader("LayoutProbe", &ReadProbe::Read);

std::string WriteProbe(const std::string& name, bool unreadableInTheMiddle) {
  const std::string path = (std::filesystem::current_path() / name).string();
  TFile file(path.c_str(), "RECREATE");
  file.WriteObject(LayoutProbe(unreadableInTheMiddle), "probe");
  file.Close();
  return path;
}

TEST(StoredLayout, ReadsMembersByNameInStoredOrder) {
  TFile file(WriteProbe("stored-layout.root", false).c_str());
  ASSERT_FALSE(file.IsZombie());
  std::unique_ptr<TObject> object = file.GetKey("probe")->ReadObject();
  auto* probe = dynamic_cast<ReadProbe*>(object.get());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->fCount, 41);
  EXPECT_EQ(probe->fWidth, -7);
  EXPECT_EQ(probe->fTriple, (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(probe->fLabel, "stored label");
  // fSize was written as 1.5f and widened to double.
  EXPECT_DOUBLE_EQ(probe->fSize, 1.5);
  // fAdded keeps its initializer, since version 3 has no such element.
  EXPECT_EQ(probe->fAdded, 7);
}

TEST(StoredLayout, MemberThatCannotBeReadPastIsRefused) {
  TFile file(WriteProbe("stored-layout-unreadable.root", true).c_str());
  ASSERT_FALSE(file.IsZombie());
  try {
    // fTracks now sits before fSkipped and the members still needed, and a loop element gives no
    // size to skip by.
    file.GetKey("probe")->ReadObject();
    FAIL() << "a member of unknown form was read past";
  } catch (const root::IOError& error) {
    EXPECT_NE(std::string(error.what()).find("cannot read past member fTracks"), std::string::npos)
        << error.what();
  }
}

TEST(StoredLayout, VersionTheFileDoesNotDescribeIsRefused) {
  root::WriteBuffer out;
  LayoutProbe().Streamer(out);
  // No file means no StreamerInfo, and this ReadProbe registers none, so nothing describes version
  // 3.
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

} // namespace

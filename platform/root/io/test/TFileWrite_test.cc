/*
 * Tests that files written by this library are read back correctly by a jsroot dump and by the
 * library's own reader, for several compression settings and for the 64-bit layout, and decodes
 * header bytes by hand against the format. WriteSampleFile builds one fixed set of keys, cycles,
 * directories and objects, and ExpectSampleContents checks the jsroot dump of it. IoProbe needs
 * both its reader registration (kProbeReader) and its StreamerInfo (RegisterProbeInfo) before it
 * is written or read. Other tests cover the NEW and UPDATE modes, the records every closed file
 * carries, current-directory and ownership rules, Clone, and 64-bit seeks past 2 GB.
 */
#include "TDirectory.h"
#include "TFile.h"
#include "TKey.h"
#include "TList.h"
#include "TNamed.h"
#include "root/ClassFactory.h"
#include "root/ReadBuffer.h"
#include "root/StreamerInfoRegistry.h"
#include "root/StreamerInfoSet.h"
#include "root/WriteBuffer.h"
#include "root/detail/Endian.h"
#include "root/detail/FileWriter.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using root::testing::Json;
using Bytes = std::vector<std::uint8_t>;

// If the file cannot be opened, the stream buffer yields nothing and the result is an empty
// vector.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Decodes a big-endian T at offset. Callers keep offset + sizeof(T) within bytes, as the size
// assertions before each use do.
template <class T> T At(const Bytes& bytes, std::size_t offset) {
  return root::detail::LoadBigEndian<T>(bytes.data() + offset);
}

// A user class written member by member, with its StreamerInfo registered, so that an
// independent reader can decode it from the record alone.
class IoProbe : public TObject {
public:
  // These members follow the TObject base in the record. Their order must match Streamer, Read and
  // the elements in RegisterProbeInfo.
  std::int32_t fCount = 0;
  double fPair[2] = {0, 0};
  std::string fLabel;

  const char* ClassName() const override { return "IoProbe"; }
  // The 2 given to StartObject is the version that Read accepts and that RegisterProbeInfo
  // declares. Changing one means changing all three.
  void Streamer(root::WriteBuffer& buffer) const override {
    buffer.StartObject(2);
    TObject::Streamer(buffer);
    buffer.WriteInt(fCount);
    buffer.WriteArray(std::span<const double>(fPair));
    buffer.WriteTString(fLabel);
    buffer.EndObject();
  }
  // Adding the class name makes the closing file carry IoProbe's StreamerInfo, which
  // OurReaderReadsCyclesPathsAndStreamerInfo looks up.
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override {
    infos.AddClass("IoProbe");
  }

  // Reads the members back in the order Streamer wrote them. Any version other than 2 is reported
  // through buffer.Fail.
  static std::unique_ptr<TObject> Read(root::ReadBuffer& buffer, int version) {
    if (version != 2)
      buffer.Fail("IoProbe version " + std::to_string(version));
    auto probe = std::make_unique<IoProbe>();
    probe->TObject::ReadStreamer(buffer);
    probe->fCount = buffer.ReadInt();
    const auto pair = buffer.ReadArray<double>(2);
    probe->fPair[0] = pair[0];
    probe->fPair[1] = pair[1];
    probe->fLabel = buffer.ReadTString();
    return probe;
  }
};

// Maps the class name to Read, so that Get and Clone can rebuild an IoProbe from its record.
const root::ReaderRegistration kProbeReader("IoProbe", &IoProbe::Read);

// Describes the layout Streamer writes: a TObject base of version 1, an int, two doubles and a
// string. The checksum is computed from these elements, so editing them changes it.
void RegisterProbeInfo() {
  root::StreamerInfo info;
  info.className = "IoProbe";
  info.classVersion = 2;
  info.elements = {root::StreamerElement::MakeBase("TObject", 1),
                   root::StreamerElement::MakeBasic("fCount", root::kInt, "int"),
                   root::StreamerElement::MakeBasic("fPair", root::kDouble, "double", 2),
                   root::StreamerElement::MakeString("fLabel")};
  info.checksum = info.ComputeChecksum(root::StreamerInfoChecksum);
  root::RegisterStreamerInfo(info);
}

// Counts its destructions: shows who deletes attached objects.
class Tracked : public TNamed {
public:
  // The counter is static and outlives each test, so CurrentDirectoryAndOwnership resets it before
  // counting.
  static inline int fDestroyed = 0;
  using TNamed::TNamed;
  ~Tracked() override { ++fDestroyed; }
};

// Builds an absolute path in the working directory.
std::string Temp(const std::string& name) {
  return (std::filesystem::current_path() / name).string();
}

// compress goes straight to the file constructor, and large forces the 64-bit layout before
// anything is written. An ASSERT failure here returns from this function only, so callers still go
// on to check the file.
void WriteSampleFile(const std::string& path, int compress, bool large) {
  RegisterProbeInfo();
  TFile file(path.c_str(), "RECREATE", "sample title", compress);
  ASSERT_FALSE(file.IsZombie());
  if (large)
    file.SetForceLargeFile(true);
  // Two writes under one name give cycles 1 and 2. ExpectSampleContents lists both and reads
  // "named;1" as "cycle one".
  TNamed first("named", "cycle one");
  first.Write();
  TNamed second("named", "cycle two");
  second.Write();
  TList list;
  // The list owns its entries, so the two heap TNamed objects are deleted along with it.
  list.SetOwner(true);
  list.Add(new TNamed("a", "alpha"));
  list.Add(new TNamed("b", std::string(400, 'b').c_str()));
  file.WriteObject(list, "list");
  IoProbe probe;
  probe.fCount = -7;
  probe.fPair[0] = 0.25;
  probe.fPair[1] = -1e300;
  probe.fLabel = "probe label";
  file.WriteObject(probe, "probe", "a probe");
  // "sub" gets a title and a nested "deeper", while "empty" gets no keys; the dump checks both
  // shapes.
  TDirectory* sub = file.mkdir("sub", "sub title");
  ASSERT_NE(sub, nullptr);
  sub->WriteObject(TNamed("inner", "in sub"), nullptr);
  TDirectory* deeper = sub->mkdir("deeper");
  deeper->WriteObject(TNamed("deepest", "two levels down"), nullptr);
  ASSERT_NE(file.mkdir("empty"), nullptr);
  file.Close();
}

// The second argument names the objects jsroot should decode. "named" reaches the latest cycle and
// "named;1" the first.
void ExpectSampleContents(const std::string& path) {
  const Json dump = Json::Parse(root::testing::JsrootDump(
      path, {"named", "named;1", "list", "probe", "sub/inner", "sub/deeper/deepest"}));
  EXPECT_EQ(dump["title"].String(), "sample title");
  const Json& keys = dump["keys"];
  ASSERT_EQ(keys.Elements().size(), 6u);
  // Top keys are expected in the order they were written, with both cycles of "named" listed,
  // cycle 1 first.
  const char* expected[][3] = {{"named", "TNamed", "1"},   {"named", "TNamed", "2"},
                               {"list", "TList", "1"},     {"probe", "IoProbe", "1"},
                               {"sub", "TDirectory", "1"}, {"empty", "TDirectory", "1"}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(keys[i]["name"].String(), expected[i][0]);
    EXPECT_EQ(keys[i]["class"].String(), expected[i][1]);
    EXPECT_EQ(keys[i]["cycle"].Number(), std::stod(expected[i][2]));
  }
  EXPECT_EQ(keys[4]["title"].String(), "sub title");
  ASSERT_EQ(keys[4]["keys"].Elements().size(), 2u);
  EXPECT_EQ(keys[4]["keys"][0]["name"].String(), "inner");
  EXPECT_EQ(keys[4]["keys"][1]["keys"][0]["name"].String(), "deepest");
  EXPECT_TRUE(keys[5]["keys"].Elements().empty());

  const Json& objects = dump["objects"];
  EXPECT_EQ(objects["named;1"]["fTitle"].String(), "cycle one");
  // The list was written under the key name "list", but its own name was never set, so jsroot
  // reports it as empty.
  EXPECT_EQ(objects["list"]["name"].String(), "");
  ASSERT_EQ(objects["list"]["arr"].Elements().size(), 2u);
  EXPECT_EQ(objects["list"]["arr"][0]["fTitle"].String(), "alpha");
  EXPECT_EQ(objects["list"]["arr"][1]["fTitle"].String(), std::string(400, 'b'));
  EXPECT_EQ(objects["probe"]["fCount"].Number(), -7);
  // -1e300 checks that the double comes back at full precision and not as a float.
  EXPECT_EQ(objects["probe"]["fPair"].Numbers(), (std::vector<double>{0.25, -1e300}));
  EXPECT_EQ(objects["probe"]["fLabel"].String(), "probe label");
  EXPECT_EQ(objects["sub/inner"]["fTitle"].String(), "in sub");
  EXPECT_EQ(objects["sub/deeper/deepest"]["fTitle"].String(), "two levels down");
}

// Each parameter is the compression setting and whether to force the 64-bit layout.
class TFileWrite : public ::testing::TestWithParam<std::pair<int, bool>> {};

// jsroot reads back every key, cycle, directory and object, with every compression setting and
// with the 64-bit (large file) layout.
TEST_P(TFileWrite, JsrootReadsWhatWasWritten) {
  const auto [compress, large] = GetParam();
  // The path encodes the settings, e.g. 101 with large gives "write-101-large.root", so that no
  // two instances share a file.
  const std::string path =
      Temp("write-" + std::to_string(compress) + (large ? "-large" : "") + ".root");
  WriteSampleFile(path, compress, large);
  ExpectSampleContents(path);
}

// Covers the settings 101, 0 (uncompressed) and 209, plus 101 with the 64-bit layout.
INSTANTIATE_TEST_SUITE_P(Settings, TFileWrite,
                         ::testing::Values(std::pair{101, false}, std::pair{0, false},
                                           std::pair{209, false}, std::pair{101, true}));

// The header, decoded by hand from the format description: records in the documented order
// (objects, StreamerInfo, key list, free segments at the very end), the free segment starting
// at fEND, and the compression setting.
TEST(TFileWriteLayout, HeaderAndClosingRecords) {
  const std::string path = Temp("layout.root");
  WriteSampleFile(path, 101, false);
  const Bytes bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 200u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "root");
  // A header version below 1000000 marks 4-byte seeks. The fixed offsets used here depend on that.
  EXPECT_LT(At<std::int32_t>(bytes, 4), 1000000); // small layout
  EXPECT_EQ(At<std::int32_t>(bytes, 8), 100);
  const auto end = At<std::int32_t>(bytes, 12);
  const auto seekFree = At<std::int32_t>(bytes, 16);
  const auto nbytesFree = At<std::int32_t>(bytes, 20);
  // fEND equals the file size, so nothing follows the last record.
  EXPECT_EQ(static_cast<std::size_t>(end), bytes.size());
  // The free-segment record is the last one written and ends exactly at fEND.
  EXPECT_EQ(seekFree + nbytesFree, end);
  EXPECT_EQ(bytes[32], 4); // fUnits
  EXPECT_EQ(At<std::int32_t>(bytes, 33), 101);
  const auto seekInfo = At<std::int32_t>(bytes, 37);
  // The top directory record follows its key at 100: name, title, then TDirectory v5.
  const auto keylen = At<std::int16_t>(bytes, 100 + 14);
  std::size_t at = 100 + static_cast<std::size_t>(keylen);
  // Name and title are each a one-byte length followed by the characters, so a 10-character name
  // advances 11 bytes. This only holds for strings under 255 bytes.
  at += 1 + bytes[at];
  at += 1 + bytes[at];
  EXPECT_EQ(At<std::int16_t>(bytes, at), 5);
  // fSeekKeys is at 26: version 2 + ctime 4 + mtime 4 + nbyteskeys 4 + nbytesname 4 gives 18 for
  // fSeekDir, then 22 for fSeekParent and 26 for fSeekKeys.
  const auto seekKeys = At<std::int32_t>(bytes, at + 26);
  // The top directory points back at its own key at 100.
  EXPECT_EQ(At<std::int32_t>(bytes, at + 18), 100); // fSeekDir
  EXPECT_LT(seekInfo, seekKeys);
  EXPECT_LT(seekKeys, seekFree);
  // The free segment record: version 1, [fEND, 2000000000].
  const auto freeKeylen = At<std::int16_t>(bytes, static_cast<std::size_t>(seekFree) + 14);
  const std::size_t segment = static_cast<std::size_t>(seekFree + freeKeylen);
  EXPECT_EQ(At<std::int16_t>(bytes, segment), 1);
  EXPECT_EQ(At<std::int32_t>(bytes, segment + 2), end);
  EXPECT_EQ(At<std::int32_t>(bytes, segment + 6), 2000000000);
}

// With the 64-bit layout: header version + 1000000 with 8-byte seeks, keys of version 1004.
TEST(TFileWriteLayout, LargeLayoutUses64BitRecords) {
  const std::string path = Temp("layout-large.root");
  WriteSampleFile(path, 101, true);
  const Bytes bytes = ReadAll(path);
  // 1000000 or more in the header version marks the 64-bit layout, which moves fEND to an int64 at
  // 12.
  EXPECT_GE(At<std::int32_t>(bytes, 4), 1000000);
  EXPECT_EQ(static_cast<std::size_t>(At<std::int64_t>(bytes, 12)), bytes.size());
  EXPECT_EQ(bytes[40], 8); // fUnits after 4+4+4+8+8+4+4+4 bytes
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  EXPECT_TRUE(file.IsLarge());
  // 1004 is key version 4 plus the 1000 that marks 64-bit seeks inside the key.
  EXPECT_EQ(file.GetKey("probe")->GetVersion(), 1004);
  auto probe = std::unique_ptr<TObject>(file.Get("probe"));
  ASSERT_NE(probe, nullptr);
  // The cast is valid only because Get built the object through the registered IoProbe::Read.
  EXPECT_EQ(static_cast<IoProbe*>(probe.get())->fLabel, "probe label");
}

// The compression setting decides whether payloads are stored compressed.
TEST(TFileWriteLayout, CompressionSettingPerFile) {
  // 0 stores payloads raw and 101 compresses them. Either way ReadPayload must give back exactly
  // fObjlen bytes.
  for (const int compress : {0, 101}) {
    const std::string path = Temp("compress-" + std::to_string(compress) + ".root");
    {
      TFile file(path.c_str(), "RECREATE", "", compress);
      // The 5000-character title gives the payload enough repeated bytes to be stored compressed
      // under 101.
      file.WriteObject(TNamed("long", std::string(5000, 'x').c_str()), nullptr);
      file.Close();
    }
    TFile file(path.c_str());
    EXPECT_EQ(file.GetCompressionSettings(), compress);
    EXPECT_EQ(file.GetKey("long")->IsCompressed(), compress != 0);
    EXPECT_EQ(file.GetKey("long")->ReadPayload().size(),
              static_cast<std::size_t>(file.GetKey("long")->GetObjlen()));
  }
}

TEST(TFileWrite, OurReaderReadsCyclesPathsAndStreamerInfo) {
  const std::string path = Temp("reread.root");
  WriteSampleFile(path, 101, false);
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  EXPECT_STREQ(file.GetTitle(), "sample title");
  // Without a cycle, Get returns the highest cycle, which is "cycle two".
  auto latest = std::unique_ptr<TObject>(file.Get("named"));
  auto first = std::unique_ptr<TObject>(file.Get("named;1"));
  ASSERT_TRUE(latest && first);
  EXPECT_STREQ(latest->GetTitle(), "cycle two");
  EXPECT_STREQ(first->GetTitle(), "cycle one");
  auto deepest = std::unique_ptr<TObject>(file.Get("sub/deeper/deepest"));
  ASSERT_NE(deepest, nullptr);
  EXPECT_STREQ(deepest->GetTitle(), "two levels down");
  // Base classes and TString are expected alongside the classes written, because the records of
  // TNamed, TList and IoProbe refer to them.
  for (const char* name :
       {"TNamed", "TObject", "TList", "TCollection", "TSeqCollection", "TString", "IoProbe"})
    EXPECT_NE(file.FindStreamerInfo(name), nullptr) << name;
  EXPECT_EQ(file.FindStreamerInfo("IoProbe")->classVersion, 2);
}

TEST(TFileWrite, OverwriteAndDeleteReplaceKeys) {
  const std::string path = Temp("overwrite.root");
  {
    TFile file(path.c_str(), "RECREATE");
    file.WriteObject(TNamed("x", "old"), nullptr);
    file.WriteObject(TNamed("x", "older cycle 2"), nullptr);
    // kOverwrite leaves a single "x" key: the jsroot dump below sees one key, at cycle 1, titled
    // "new".
    file.WriteObject(TNamed("x", "new"), nullptr, nullptr, TObject::kOverwrite);
    file.WriteObject(TNamed("gone", ""), nullptr);
    // Deleting in the same session removes the key, so Get returns nullptr before and after Close.
    file.Delete("gone");
    // Keys written in this session can be read back before the file is closed.
    auto current = std::unique_ptr<TObject>(file.Get("x"));
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->GetTitle(), "new");
    EXPECT_EQ(file.Get("gone"), nullptr);
    file.Close();
  }
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"x"}));
  ASSERT_EQ(dump["keys"].Elements().size(), 1u);
  EXPECT_EQ(dump["keys"][0]["cycle"].Number(), 1);
  EXPECT_EQ(dump["objects"]["x"]["fTitle"].String(), "new");
}

TEST(TFileModes, NewRefusesAnExistingFileAndCreateIsItsSynonym) {
  const std::string path = Temp("exists.root");
  { TFile file(path.c_str(), "RECREATE"); }
  // NEW, CREATE and lowercase "new" are all refused on an existing file, so the option is matched
  // regardless of case.
  for (const char* option : {"NEW", "CREATE", "new"}) {
    TFile file(path.c_str(), option);
    EXPECT_TRUE(file.IsZombie()) << option;
  }
  std::filesystem::remove(path);
  // Once the file is removed, NEW succeeds.
  TFile file(path.c_str(), "NEW");
  EXPECT_FALSE(file.IsZombie());
}

// UPDATE keeps what was there (also in a genuine ROOT file) and adds keys, in the top directory
// and in an existing subdirectory; jsroot reads both old and new.
TEST(TFileModes, UpdateAddsKeysToAnExistingFile) {
  const std::string path = Temp("update.root");
  // The update works on a copy, so the genuine file stays intact for other tests.
  std::filesystem::copy_file(root::testing::GenuineFile("gohep-dirs-6.14.00.root"), path,
                             std::filesystem::copy_options::overwrite_existing);
  {
    TFile file(path.c_str(), "UPDATE");
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    file.WriteObject(TNamed("added", "at top"), nullptr);
    TDirectory* dir2 = file.GetDirectory("dir2");
    ASSERT_NE(dir2, nullptr);
    dir2->WriteObject(TNamed("added2", "in dir2"), nullptr);
    file.Close();
  }
  // Opening for update without writing leaves the file as it is.
  const auto sizeBefore = std::filesystem::file_size(path);
  { TFile unchanged(path.c_str(), "UPDATE"); }
  EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
  const Json dump =
      Json::Parse(root::testing::JsrootDump(path, {"dir1/dir11/h1", "added", "dir2/added2"}));
  const Json& keys = dump["keys"];
  // The genuine file has three top keys, and "added" is appended after them at index 3.
  ASSERT_EQ(keys.Elements().size(), 4u);
  EXPECT_EQ(keys[3]["name"].String(), "added");
  EXPECT_EQ(keys[1]["keys"][0]["name"].String(), "added2");
  EXPECT_EQ(dump["objects"]["dir1/dir11/h1"]["class"].String(), "TH1F");
  EXPECT_EQ(dump["objects"]["added"]["fTitle"].String(), "at top");
  EXPECT_EQ(dump["objects"]["dir2/added2"]["fTitle"].String(), "in dir2");
}

// Every closed file carries a StreamerInfo record, an empty list when no object was written, as
// genuine ROOT does: jsroot refuses a file without one. The header's fSeekInfo points at it.
struct ClosingCase {
  // name goes into the file name and the test name, make builds the file, and topKeys is the count
  // of top keys jsroot must report.
  const char* name;
  void (*make)(const std::string& path);
  std::size_t topKeys;
};

class TFileClosing : public ::testing::TestWithParam<ClosingCase> {};

TEST_P(TFileClosing, CarriesAStreamerInfoRecordJsrootAccepts) {
  const ClosingCase& c = GetParam();
  const std::string path = Temp(std::string("closing-") + c.name + ".root");
  c.make(path);
  const Bytes bytes = ReadAll(path);
  ASSERT_GT(bytes.size(), 41u);
  const auto seekInfo = At<std::int32_t>(bytes, 37);
  // fSeekInfo is the 4-byte field at 37, and it must point past the header at 100. A positive
  // fKeylen there shows a real key record.
  ASSERT_GT(seekInfo, 100);
  const auto keylen = At<std::int16_t>(bytes, static_cast<std::size_t>(seekInfo) + 14);
  ASSERT_GT(keylen, 0);
  const Json dump = Json::Parse(root::testing::JsrootDump(path));
  EXPECT_EQ(dump["keys"].Elements().size(), c.topKeys);
  TFile file(path.c_str());
  EXPECT_FALSE(file.IsZombie());
}

INSTANTIATE_TEST_SUITE_P(Files, TFileClosing,
                         ::testing::Values(ClosingCase{"empty",
                                                       [](const std::string& path) {
                                                         // Closed at once, with no objects, yet it still gets
                                                         // an empty StreamerInfo list.
                                                         TFile(path.c_str(), "RECREATE").Close();
                                                       },
                                                       0},
                                           ClosingCase{"directory-only",
                                                       [](const std::string& path) {
                                                         // Never closed explicitly: the destructor closes the
                                                         // file. Only "outer" is a top key, so the count is
                                                         // 1.
                                                         TFile file(path.c_str(), "RECREATE");
                                                         file.mkdir("outer")->mkdir("inner");
                                                       },
                                                       1},
                                           ClosingCase{"updated-empty",
                                                       [](const std::string& path) {
                                                         // The second session reopens an empty file and adds
                                                         // only a directory.
                                                         TFile(path.c_str(), "RECREATE").Close();
                                                         TFile file(path.c_str(), "UPDATE");
                                                         file.mkdir("added");
                                                       },
                                                       1},
                                           ClosingCase{"updated-same-classes",
                                                       [](const std::string& path) {
                                                         {
                                                           // The second session writes only TNamed, a class
                                                           // whose StreamerInfo the file already holds. "first"
                                                           // and "second" give 2 top keys.
                                                           TFile file(path.c_str(), "RECREATE");
                                                           file.WriteObject(TNamed("first", "one"),
                                                                            nullptr);
                                                         }
                                                         TFile file(path.c_str(), "UPDATE");
                                                         file.WriteObject(TNamed("second", "two"),
                                                                          nullptr);
                                                       },
                                                       2}),
                         [](const ::testing::TestParamInfo<ClosingCase>& param) {
                           std::string name = param.param.name;
                           // gtest accepts only letters, digits and underscores in parameter
                           // names, so "directory-only" becomes "directory_only".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// ROOT's current-directory rules: a new file becomes current, cd moves, objects attached to a
// directory are deleted when the file closes, detached ones are not, and closing the file
// leaves no current directory.
TEST(TDirectoryRules, CurrentDirectoryAndOwnership) {
  Tracked::fDestroyed = 0;
  const std::string path = Temp("current.root");
  // Attached to sub and then removed again, so the file must not delete it. The unique_ptr frees
  // it at the end of the test.
  auto kept = std::make_unique<Tracked>("kept", "");
  {
    TFile file(path.c_str(), "RECREATE");
    // A newly opened file becomes current. mkdir leaves it current, cd("sub") moves to sub, and a
    // failed cd leaves sub current.
    EXPECT_EQ(gDirectory, &file);
    TDirectory* sub = file.mkdir("sub");
    EXPECT_EQ(gDirectory, &file);
    ASSERT_TRUE(file.cd("sub"));
    EXPECT_EQ(gDirectory, sub);
    EXPECT_FALSE(file.cd("nowhere"));
    EXPECT_EQ(gDirectory, sub);
    {
      // TContext makes the file current for its scope and restores sub when destroyed.
      TDirectory::TContext context(&file);
      EXPECT_EQ(gDirectory, &file);
    }
    EXPECT_EQ(gDirectory, sub);
    // Heap object attached to sub: the close deletes it, which is the one destruction counted
    // below.
    sub->Append(new Tracked("owned", "by sub"));
    sub->Append(kept.get());
    // Remove returns the detached pointer, so kept is no longer deleted with the directory.
    EXPECT_EQ(sub->Remove(kept.get()), kept.get());
    EXPECT_EQ(sub->Get("owned"), sub->FindObject("owned"));
    // Writing the file stores the attached "owned" in sub, so its key appears in sub and not at
    // the top.
    EXPECT_GT(file.Write(), 0); // writes the attached object into sub
    file.Close();
    EXPECT_EQ(gDirectory, nullptr);
    EXPECT_EQ(Tracked::fDestroyed, 1);
  }
  // kept is still alive here, so the count remains 1.
  EXPECT_EQ(Tracked::fDestroyed, 1);
  TFile file(path.c_str());
  EXPECT_NE(file.GetDirectory("sub")->GetKey("owned"), nullptr);
  EXPECT_EQ(file.GetKey("owned"), nullptr);
}

// A saved directory that is deleted while saved (its file closed) is not restored.
TEST(TDirectoryRules, ContextOfAClosedFileRestoresNoDirectory) {
  // Held in a unique_ptr so the file, and with it sub, can be destroyed while a TContext still
  // holds sub.
  auto file = std::make_unique<TFile>(Temp("context.root").c_str(), "RECREATE");
  TDirectory* sub = file->mkdir("sub");
  sub->cd();
  {
    // The context saves sub as the current directory. Destroying the file clears the current
    // directory, and the context must not restore the deleted sub.
    TDirectory::TContext context;
    file.reset();
    EXPECT_EQ(gDirectory, nullptr);
  }
  EXPECT_EQ(gDirectory, nullptr);
}

TEST(TDirectoryRules, WritingNeedsAWritableDirectory) {
  // With no current directory, Write stores nothing and returns 0.
  TDirectory::SetCurrentDirectory(nullptr);
  EXPECT_EQ(TNamed("n", "").Write(), 0);
  // Opening the file makes it current, but it is opened read-only by default, so Write returns 0
  // and mkdir fails.
  TFile file(root::testing::GenuineFile("uproot-simple.root").c_str());
  EXPECT_EQ(TNamed("n", "").Write(), 0);
  EXPECT_EQ(file.mkdir("x"), nullptr);
}

TEST(TObjectClone, CopiesThroughTheRegisteredReader) {
  IoProbe probe;
  probe.fCount = 3;
  probe.fLabel = "original";
  // Clone rebuilds the copy through the reader registered by kProbeReader, so the static_cast
  // below is valid.
  auto copy = std::unique_ptr<TObject>(probe.Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<IoProbe*>(copy.get())->fCount, 3);
  EXPECT_EQ(static_cast<IoProbe*>(copy.get())->fLabel, "original");
  const TNamed named("n", "t");
  // Given a name, Clone renames the copy and keeps the title.
  auto renamed = std::unique_ptr<TObject>(named.Clone("m"));
  EXPECT_STREQ(renamed->GetName(), "m");
  EXPECT_STREQ(renamed->GetTitle(), "t");
}

} // namespace

namespace {

// Records placed beyond 2^31 bytes get 64-bit seeks without any forcing: the writer skips
// 3 GB (a sparse hole on disk) before writing, as a big file would be.
TEST(TFileWriteLayout, PositionsBeyondTwoGigabytesUse64BitSeeks) {
  const std::string path = Temp("sparse-large.root");
  // The destructor removes the 3 GB sparse file even when an ASSERT leaves the test early.
  struct RemoveAtEnd {
    std::string path;
    ~RemoveAtEnd() { std::filesystem::remove(path); }
  } removeAtEnd{path};
  {
    TFile file(path.c_str(), "RECREATE");
    file.WriteObject(TNamed("low", "before the hole"), nullptr);
    // Moves the write position to 3,000,000,000, past 2^31 = 2,147,483,648, so the next record
    // needs a 64-bit seek.
    file.GetWriter()->SetEnd(3'000'000'000LL);
    file.WriteObject(TNamed("high", "after the hole"), nullptr);
    TDirectory* sub = file.mkdir("far");
    sub->WriteObject(TNamed("inner", "far away"), nullptr);
    file.Close();
  }
  {
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    EXPECT_TRUE(file.IsLarge());
    EXPECT_GT(file.GetEND(), 3'000'000'000LL);
    // "low" was written before the jump and keeps version 4, while "high" gets 1004.
    EXPECT_EQ(file.GetKey("low")->GetVersion(), 4);
    EXPECT_EQ(file.GetKey("high")->GetVersion(), 1004);
    // "high" starts exactly where SetEnd put the end of the file.
    EXPECT_EQ(file.GetKey("high")->GetSeekKey(), 3'000'000'000LL);
    auto inner = std::unique_ptr<TObject>(file.Get("far/inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_STREQ(inner->GetTitle(), "far away");
  }
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"low", "high", "far/inner"}));
  EXPECT_EQ(dump["objects"]["low"]["fTitle"].String(), "before the hole");
  EXPECT_EQ(dump["objects"]["high"]["fTitle"].String(), "after the hole");
  EXPECT_EQ(dump["objects"]["far/inner"]["fTitle"].String(), "far away");
}

} // namespace

namespace {

// UPDATE of a file in the 64-bit layout, adding a key and a new subdirectory.
TEST(TFileModes, UpdateOfALargeLayoutFile) {
  const std::string path = Temp("update-large.root");
  // Starts from the sample file in the 64-bit layout, so the update must keep writing 8-byte
  // seeks.
  WriteSampleFile(path, 101, true);
  {
    TFile file(path.c_str(), "UPDATE");
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    EXPECT_TRUE(file.IsLarge());
    file.WriteObject(TNamed("later", "added by update"), nullptr);
    TDirectory* fresh = file.mkdir("fresh");
    ASSERT_NE(fresh, nullptr);
    fresh->WriteObject(TNamed("leaf", "in a new directory"), nullptr);
    file.Close();
  }
  {
    TFile file(path.c_str());
    EXPECT_TRUE(file.IsLarge());
    // 1062806 is 62806 plus the 1000000 that marks the 64-bit layout.
    EXPECT_EQ(file.GetVersion(), 1062806);
  }
  const Json dump = Json::Parse(
      root::testing::JsrootDump(path, {"probe", "later", "fresh/leaf", "sub/deeper/deepest"}));
  // The sample's 6 top keys plus "later" and "fresh" give 8.
  EXPECT_EQ(dump["keys"].Elements().size(), 8u);
  EXPECT_EQ(dump["objects"]["probe"]["fLabel"].String(), "probe label");
  EXPECT_EQ(dump["objects"]["later"]["fTitle"].String(), "added by update");
  EXPECT_EQ(dump["objects"]["fresh/leaf"]["fTitle"].String(), "in a new directory");
  EXPECT_EQ(dump["objects"]["sub/deeper/deepest"]["fTitle"].String(), "two levels down");
}

} // namespace

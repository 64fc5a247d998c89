/*
 * Runs complete framework jobs through RunJob and inspects the event files they write with the
 * file, tree and streamer-info classes. The EventFiles fixture runs the write job and then the
 * copy job once per suite, and most tests read first.root or second.root, asserting the producing
 * job's status before relying on the file. Other tests build files directly with OutputTree and
 * FileMetadata, flip or cut bytes of a good file, or register a changed dictionary, and require
 * the reading job to fail with a message and an exit status below 128. Checksums and product ids
 * are recomputed here with small local hash functions and compared with what the file stores.
 */
#include "TBranch.h"
#include "TClass.h"
#include "TFile.h"
#include "TH1F.h"
#include "TTree.h"
#include "art/testing/RunJob.h"
#include "art_root_io/Auxiliaries.h"
#include "art_root_io/FileMetadata.h"
#include "art_root_io/FrameworkDictionary.h"
#include "art_root_io/InputTree.h"
#include "art_root_io/OutputTree.h"
#include "artiotest/TestProducts.h"
#include "canvas/Persistency/Provenance/BranchDescription.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "root/detail/KeyHeader.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Result = art::testing::JobResult;
using art::testing::Contains;
using art::testing::RunJob;
using art::testing::Slurp;

// Four events at two per subrun give two subruns in one run; tests append dotted-path lines such
// as outputs.out.SelectEvents to this text to change one setting.
const char* kWriteJob = R"(
process_name: first
source: { module_type: EmptyEvent maxEvents: 4 numberEventsInSubRun: 2 }
physics: {
  producers: { make: { module_type: ShapesProducer } }
  p: [ make ]
  e: [ out ]
}
outputs: { out: { module_type: RootOutput fileName: "first.root" } }
)";

// Reads first.root, adds copier products under process "second", and checks the make products with
// ShapesChecker before out writes second.root on the same end path.
const char* kCopyJob = R"(
process_name: second
source: { module_type: RootInput fileNames: [ "first.root" ] }
physics: {
  producers: { copier: { module_type: RecordCopier source: make } }
  analyzers: { check: { module_type: ShapesChecker source: make } }
  p: [ copier ]
  e: [ check, out ]
}
outputs: { out: { module_type: RootOutput fileName: "second.root" } }
)";

// Checks the make products, the copier products and their copies; tests swap in another input with
// "-s", which takes the place of the fileNames listed here.
const char* kCheckJob = R"(
process_name: third
source: { module_type: RootInput fileNames: [ "second.root" ] }
physics: {
  analyzers: { check: { module_type: ShapesChecker source: make copier: copier checkCopies: true } }
  e: [ check ]
}
)";

/// Writes first.root and second.root once for the whole suite.
class EventFiles : public ::testing::Test {
protected:
  // Runs once before the first EventFiles test, and the order matters because the copy job reads
  // the first.root the write job leaves behind; the results are static so every test sees the same
  // two runs.
  static void SetUpTestSuite() {
    first = RunJob("write", kWriteJob);
    second = RunJob("copy", kCopyJob);
  }
  static Result first;
  static Result second;
};
Result EventFiles::first;
Result EventFiles::second;

TEST_F(EventFiles, ProductsSurviveTwoJobsMemberByMember) {
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_EQ(second.status, 0) << second.err;
  // Two subruns of two events each, in one run of four.
  EXPECT_TRUE(Contains(second.out, "ShapesChecker checked 4 events; subrun 2 subrun 2 run 4"))
      << second.out;
  // The third job reads the second job's file: the first job's products, the copies and the
  // associations made in the second job from Ptrs read in the first file.
  const Result third = RunJob("check", kCheckJob);
  // The third job runs in its own process and reads only second.root, so products written in the
  // first job must survive being read and written again by RootInput and RootOutput.
  ASSERT_EQ(third.status, 0) << third.err;
  EXPECT_TRUE(Contains(third.out, "ShapesChecker checked 4 events; subrun 2 subrun 2 run 4"))
      << third.out;
}

// Uses the stored file under the test source directory instead of second.root, so the copies and
// associations must resolve through the ids written in that file.
TEST(EventFileForms, AFileWrittenByAnEarlierVersionReadsWithItsProductIds) {
  // The copies and associations of the kept file refer to the first job's products by the ids
  // that file stores.
  const Result kept =
      RunJob("kept", kCheckJob, "-s " VESK_TEST_SOURCE_DIR "/testdata/shapes-copied-9d59e28.root");
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_TRUE(Contains(kept.out, "ShapesChecker checked 4 events; subrun 2 subrun 2 run 4"))
      << kept.out;
}

// The fileNames in the document is replaced by "-s". Expected counts: first.root twice gives 4 + 4
// = 8; skipping 2 of 4 leaves 2, below the limit of 3; second.root (4) then one event of
// first.root reaches the limit of 5.
TEST_F(EventFiles, ReadsSeveralFilesInSequenceWithLimits) {
  ASSERT_EQ(second.status, 0) << second.err;
  struct Case {
    const char* arguments;
    const char* expected;
  };
  const Case cases[] = {
      {"-s first.root first.root", "checked 8 events"},
      {"-s first.root -n 3 --nskip 2", "checked 2 events"},
      {"-s second.root first.root -n 5", "checked 5 events"},
  };
  for (const Case& c : cases) {
    const Result result = RunJob("sequence", R"(
process_name: fourth
source: { module_type: RootInput fileNames: [ "none.root" ] }
physics: { analyzers: { check: { module_type: ShapesChecker source: make } } e: [ check ] }
)",
                                 c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments << ": " << result.err;
    EXPECT_TRUE(Contains(result.out, c.expected)) << c.arguments << ": " << result.out;
  }
}

TEST_F(EventFiles, OutputFollowsTheCommandLineAndTheOutputCommands) {
  struct Case {
    const char* arguments;
    const char* file;
    bool packedKept;
  };
  const Case cases[] = {
      {"-o renamed.root", "renamed.root", true},
      {"-o dropped.root", "dropped.root", false},
  };
  // SelectEvents: with the even-event filter on a trigger path, only events 2 and 4 are written.
  {
    std::string document = kWriteJob;
    document += R"(
physics.filters: { even: { module_type: EvenEventFilter } }
physics.t: [ even ]
outputs.out.SelectEvents: [ t ]
)";
    // Events 1 and 3 fail the even filter, so the Events tree holds only the two selected entries
    // even though four events were processed.
    const Result selected = RunJob("selected", document, "-o selected.root");
    ASSERT_EQ(selected.status, 0) << selected.err;
    TFile file("selected.root");
    auto* events = file.Get<TTree>("Events");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->GetEntries(), 2);
    // With only event 1, none is selected: the file is an event file without events.
    const Result none = RunJob("noneselected", document, "-o noneselected.root -n 1");
    ASSERT_EQ(none.status, 0) << none.err;
    // The second job processed one odd event and wrote nothing, so this read works only because
    // closing the output still writes Events, SubRuns and Runs trees with no entries.
    const Result read = RunJob("readnone", kCheckJob, "-s noneselected.root");
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(Contains(read.out, "ShapesChecker checked 0 events")) << read.out;
  }
  // Both cases use "-o", so the file appears under the command-line name and not under first.root;
  // only the second case drops the Packeds product.
  for (const Case& c : cases) {
    std::string document = kWriteJob;
    if (!c.packedKept) {
      // The rules apply in order and the last match decides: "keep *" keeps everything, then the
      // drop matches the friendly type arttestPackeds with any label, instance and process.
      document += "outputs.out.outputCommands: [ \"keep *\", \"drop arttestPackeds_*_*_*\" ]\n";
    }
    const Result result = RunJob("options", document, c.arguments);
    ASSERT_EQ(result.status, 0) << result.err;
    TFile file(c.file);
    ASSERT_FALSE(file.IsZombie()) << c.file;
    auto* events = file.Get<TTree>("Events");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->GetEntries(), 4);
    // Branch names are friendly type, module label, instance and process joined by '_' and ended
    // by '.'; the empty instance name gives the double underscore.
    EXPECT_NE(events->GetBranch("arttestRecords_make__first."), nullptr) << c.file;
    EXPECT_EQ(events->GetBranch("arttestPackeds_make__first.") != nullptr, c.packedKept) << c.file;
  }
}

// Reading first.root then second.root: the copies of the second file appear after the output's
// first entry; they are reported as not stored, and the rest is written.
TEST_F(EventFiles, ReportProductsThatAppearAfterTheFirstEntry) {
  // The output's Events tree gets its branches when its first entry, from first.root, is written;
  // the copier products only enter the registry when second.root opens, so they get no branch.
  ASSERT_EQ(second.status, 0) << second.err;
  const Result merged = RunJob("merge", R"(
process_name: merge
source: { module_type: RootInput fileNames: [ "first.root", "second.root" ] }
physics: { e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "merged.root" } }
)");
  ASSERT_EQ(merged.status, 0) << merged.err;
  // The warning may go to either stream, so both are searched together.
  EXPECT_TRUE(Contains(merged.out + merged.err,
                       "product arttestRecords_copier_copy_second. appeared after the first entry"))
      << merged.out << merged.err;
  const Result check = RunJob("mergecheck", kCheckJob, "-s merged.root");
  // kCheckJob asks for the copier products, which merged.root lacks, so this job has to fail.
  EXPECT_GT(check.status, 0) << "the copies were not stored, the check must miss them";
  const Result plain = RunJob("mergeplain", R"(
process_name: fourth
source: { module_type: RootInput fileNames: [ "merged.root" ] }
physics: { analyzers: { check: { module_type: ShapesChecker source: make } } e: [ check ] }
)");
  ASSERT_EQ(plain.status, 0) << plain.err;
  // The make products from both inputs were stored, so a check of only those reads all 4 + 4
  // events.
  EXPECT_TRUE(Contains(plain.out, "ShapesChecker checked 8 events")) << plain.out;
}

// Requires that no library in this process has registered these names yet; opening the dictionary
// library registers them with both TClass and ClassAccessTable, and closing it must remove them
// again.
TEST(Dictionaries, RegisterWhenLoadedAndUnregisterWhenUnloaded) {
  const char* names[] = {"arttest::Shapes", "std::map<arttest::Key,arttest::Record>",
                         "art::Wrapper<std::vector<arttest::Packed> >"};
  for (const char* name : names)
    EXPECT_EQ(TClass::GetClass(name), nullptr) << name;
  void* library = ::dlopen(TEST_DICTIONARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  for (const char* name : names) {
    const TClass* description = TClass::GetClass(name);
    ASSERT_NE(description, nullptr) << name;
    EXPECT_NE(root::persist::ClassAccessTable::Instance().Find(name), nullptr) << name;
  }
  // The stored properties are strings; the Packeds wrapper's compression "9" is what makes its
  // branch use 109 in CompressionOf.
  EXPECT_EQ(TClass::GetClass("arttest::Shapes")->GetProperty("ClassVersion"), "7");
  EXPECT_EQ(
      TClass::GetClass("art::Wrapper<std::vector<arttest::Packed> >")->GetProperty("compression"),
      "9");
  ASSERT_EQ(::dlclose(library), 0);
  for (const char* name : names) {
    EXPECT_EQ(TClass::GetClass(name), nullptr) << name;
    EXPECT_EQ(root::persist::ClassAccessTable::Instance().Find(name), nullptr) << name;
  }
}

TEST(EventFileOutput, RefusesAProductTypeWithoutDictionary) {
  // NumberProducer (the framework's test plug-in) puts std::vector<int> first, whose wrapper no
  // dictionary registers.
  const Result result = RunJob("nodictionary", R"(
process_name: first
source: { module_type: EmptyEvent maxEvents: 1 }
physics: { producers: { numbers: { module_type: NumberProducer } } p: [ numbers ] e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "nodictionary.root" } }
)");
  // A positive status below 128 is the range these tests accept as an ordinary error exit rather
  // than a crash; the message must name both the error kind and the offending type.
  EXPECT_GT(result.status, 0) << result.err;
  EXPECT_LT(result.status, 128);
  EXPECT_TRUE(Contains(result.err, "DictionaryNotFound")) << result.err;
  EXPECT_TRUE(Contains(result.err, "std::vector<int>")) << result.err;
}

// Multiplies by 3 and adds each byte, wrapping at 32 bits; for example Hash(0, "ab") = (0*3 +
// 97)*3 + 98 = 389. Checksums chain it over the class name and then each member's name and type.
std::uint32_t Hash(std::uint32_t id, const std::string& text) {
  for (unsigned char c : text)
    id = id * 3 + c;
  return id;
}

TEST_F(EventFiles, StoreTheDictionaryVersionsAndChecksums) {
  ASSERT_EQ(first.status, 0) << first.err;
  TFile file("first.root");
  ASSERT_FALSE(file.IsZombie());
  const root::StreamerInfo* record = file.FindStreamerInfo("arttest::Record");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->classVersion, 3);
  // The Record checksum folds the class name and then the name and type of a, b and name in member
  // order, so renaming, retyping or reordering any member changes the expected value.
  std::uint32_t id = Hash(0, "arttest::Record");
  id = Hash(Hash(id, "a"), "int");
  id = Hash(Hash(id, "b"), "float");
  id = Hash(Hash(id, "name"), "string");
  EXPECT_EQ(record->checksum, id);

  const root::StreamerInfo* wrapper =
      file.FindStreamerInfo("art::Wrapper<vector<arttest::Record> >");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->classVersion, 10);
  ASSERT_EQ(wrapper->elements.size(), 3u);
  EXPECT_EQ(wrapper->elements[0].name, "art::EDProduct");
  EXPECT_EQ(wrapper->elements[1].name, "present");
  EXPECT_EQ(wrapper->elements[1].type, 18);
  EXPECT_EQ(wrapper->elements[2].name, "obj");
  EXPECT_EQ(wrapper->elements[2].typeName, "vector<arttest::Record>");
  // The base's checksum enters the wrapper's: EDProduct has no members.
  std::uint32_t base = Hash(0, "art::EDProduct");
  std::uint32_t expected =
      Hash(Hash(0, "art::Wrapper<vector<arttest::Record> >"), "art::EDProduct") * 3 + base;
  expected = Hash(Hash(expected, "present"), "bool");
  expected = Hash(Hash(expected, "obj"), "vector<arttest::Record>");
  EXPECT_EQ(wrapper->checksum, expected);

  const root::StreamerInfo* ptr = file.FindStreamerInfo("art::Ptr<arttest::Record>");
  ASSERT_NE(ptr, nullptr);
  EXPECT_EQ(ptr->classVersion, 10);
  ASSERT_EQ(ptr->elements.size(), 2u);
  EXPECT_EQ(ptr->elements[0].name, "productID");
  EXPECT_EQ(ptr->elements[1].name, "key");
  const root::StreamerInfo* shapes = file.FindStreamerInfo("arttest::Shapes");
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->classVersion, 7);
  EXPECT_NE(file.FindStreamerInfo("TVector3"), nullptr);
  EXPECT_NE(file.FindStreamerInfo("TH2F"), nullptr);
}

/// The second byte of the zlib stream of the first compressed block of the key at `seek`: its
/// FLEVEL bits say the level class (0x01 fastest, 0x9C default, 0xDA best).
int ZlibFlagByte(TFile& file, const std::string& path, long long seek, int nbytes) {
  // Compressed data starts keylen bytes past the key's seek position; the block must open with the
  // "ZL" tag, and the flag byte is read at a fixed offset from that tag.
  const root::detail::KeyRecord key = file.ReadKeyRecord(seek, nbytes);
  const std::string bytes = Slurp(path);
  const auto at = static_cast<std::size_t>(seek) + static_cast<std::size_t>(key.header.keylen);
  EXPECT_EQ(bytes.substr(at, 2), "ZL");
  return static_cast<unsigned char>(bytes[at + 10]);
}

// Settings are 100 plus the level: the Packeds wrapper declares compression 9, giving 109, while
// the other branches take the job default level 1, giving 101.
TEST_F(EventFiles, CompressEachBranchAtItsDictionarysLevel) {
  ASSERT_EQ(first.status, 0) << first.err;
  TFile file("first.root");
  auto* events = file.Get<TTree>("Events");
  ASSERT_NE(events, nullptr);
  struct Case {
    const char* branch;
    int settings;
    int flagByte;
  };
  const Case cases[] = {
      {"arttestPackeds_make__first.", 109, 0xDA},
      {"arttestRecords_make__first.", 101, 0x01},
      {"arttestShapess_make__first.", 101, 0x01},
  };
  for (const Case& c : cases) {
    TBranch* branch = events->GetBranch(c.branch);
    ASSERT_NE(branch, nullptr) << c.branch;
    EXPECT_EQ(branch->GetCompressionSettings(), c.settings) << c.branch;
    // At least one basket must have been written so that the first entries of GetBasketSeek and
    // GetBasketBytes refer to real data in the file.
    ASSERT_GE(branch->GetWriteBasket(), 1) << c.branch;
    EXPECT_EQ(
        ZlibFlagByte(file, "first.root", branch->GetBasketSeek()[0], branch->GetBasketBytes()[0]),
        c.flagByte)
        << c.branch;
  }
}

TEST_F(EventFiles, JsrootListsTheTreesAndDecodesAVectorOfRecords) {
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string dump =
      root::testing::JsrootDump("first.root", {"Events:arttestRecords_make__first."});
  // The four keys are the three branch-type trees and the product registry metadata written when
  // the file is closed.
  for (const char* key : {"\"Events\"", "\"SubRuns\"", "\"Runs\"", "\"ProductRegistry\""}) {
    EXPECT_TRUE(Contains(dump, key)) << key << "\n" << dump;
  }
  // Event 2 holds MakeRecords(2): a = 20 ... 23, b = 0, 0.5, 1, 1.5, names r2_0 ... r2_3.
  for (const char* value : {"\"present\": true", "\"name\": \"r1_0\"", "\"name\": \"r2_3\"",
                            "\"a\": 23", "\"b\": 1.5"}) {
    EXPECT_TRUE(Contains(dump, value)) << value << "\n" << dump.substr(0, 3000);
  }
}

/// FNV-1a (32 bit) of a branch name: the ProductID the framework gives it.
std::uint32_t Fnv1a(const std::string& text) {
  // With these offset and prime constants the loop is 32-bit FNV-1a: xor in each byte, then
  // multiply, wrapping at 32 bits.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

TEST_F(EventFiles, JsrootDecodesEveryShapeOfAClass) {
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string dump =
      root::testing::JsrootDump("first.root", {"Events:arttestShapess_make__first."});
  // Values of event 1 (FillShapes): span (-4, 0.25), an owned record "seven" then a null, the
  // histogram "occupancy", where = (1, -1, 0.001), best = Ptr to record 2 of the records product.
  const std::string recordsID = std::to_string(Fnv1a("arttestRecords_make__first."));
  // The last string must match the dump's exact line break and indentation between productID and
  // key, so it fails if the dump's layout changes.
  const std::string expected[] = {"\"first\": -4",
                                  "\"second\": 0.25",
                                  "\"name\": \"seven\"",
                                  "null",
                                  "\"fName\": \"occupancy\"",
                                  "\"fX\": 1",
                                  "\"fZ\": 0.001",
                                  "\"_typename\": \"pair<arttest::Key,arttest::Record>\"",
                                  "\"productID\": " + recordsID + ",\n         \"key\": 2"};
  for (const std::string& value : expected) {
    EXPECT_TRUE(Contains(dump, value)) << value;
  }
}

/// Writes an event file whose one event product has type `productType` (as the registry of this
/// test process describes it), with `fill` giving the product object.
void WriteCraftedFile(const std::string& path, const std::string& productType,
                      const void* product) {
  // When product is null the Events tree gets only the auxiliary branch, yet the metadata still
  // lists the product, so a reader meets a listed type with no branch behind it.
  TFile file(path.c_str(), "RECREATE");
  const std::string branchName = "crafted_make__first.";
  {
    art::root_io::OutputTree events(file, "Events", "");
    events.AddBranch("EventAuxiliary", "art::EventAuxiliary", 101);
    if (product != nullptr) {
      events.AddBranch(branchName, art::root_io::WrapperName(productType), 101);
    }
    art::root_io::EventAuxiliary auxiliary;
    auxiliary.run = 1;
    auxiliary.event = 1;
    std::vector<const void*> objects{&auxiliary};
    if (product != nullptr)
      objects.push_back(product);
    events.Fill(objects);
    events.Finish();
    for (const char* tree : {"SubRuns", "Runs"}) {
      art::root_io::OutputTree empty(file, tree, "");
      empty.Finish();
    }
  }
  art::root_io::FileMetadata metadata;
  art::root_io::StoredProduct stored;
  stored.className = productType;
  stored.moduleLabel = "make";
  stored.processName = "first";
  stored.branchName = art::friendlyName(productType) + "_make__first.";
  // The id is derived from the branch name the same way the framework derives it, so the crafted
  // metadata agrees with ids computed when the file is read.
  stored.productID = art::productIDForBranchName(stored.branchName).value();
  metadata.products.push_back(stored);
  metadata.processHistory = {"first"};
  metadata.Write(file);
  file.Close();
}

TEST_F(EventFiles, RefuseFilesTheyCannotReadWithAClearMessage) {
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string good = Slurp("first.root");
  auto writeBytes = [](const std::string& path, const std::string& bytes) {
    std::ofstream{path, std::ios::binary} << bytes;
  };
  // Damaged copies of a good file.
  writeBytes("cut_header.root", good.substr(0, 60));
  writeBytes("cut_half.root", good.substr(0, good.size() / 2));
  writeBytes("cut_end.root", good.substr(0, good.size() - 40));
  std::string scrambled = good;
  // XORs every 97th byte, starting at offset 400 and stopping 2000 bytes before the end, so the
  // start of the file and its tail stay intact.
  for (std::size_t i = 400; i < scrambled.size() - 2000; i += 97)
    scrambled[i] ^= 0x5A;
  writeBytes("scrambled.root", scrambled);
  // A ROOT file that is not an event file.
  {
    TFile histograms("histograms.root", "RECREATE");
    TH1F h("h", "h", 4, 0.0, 1.0);
    h.SetDirectory(nullptr);
    histograms.WriteObject(h);
    histograms.Close();
  }
  // An event file holding a product type without a dictionary.
  WriteCraftedFile("unknown.root", "arttest::Unknown", nullptr);

  struct Case {
    const char* file;
    const char* mentions;
  };
  // Damaged and missing files must be named in the message; a valid ROOT file without event trees
  // and a product type without a dictionary each need their own wording.
  const Case cases[] = {
      {"cut_header.root", "cut_header.root"}, {"cut_half.root", "cut_half.root"},
      {"cut_end.root", "cut_end.root"},       {"scrambled.root", "scrambled.root"},
      {"missing.root", "missing.root"},       {"histograms.root", "is not an event file"},
      {"unknown.root", "arttest::Unknown"},
  };
  for (const Case& c : cases) {
    const Result result = RunJob("refuse", kCheckJob, std::string("-s ") + c.file);
    EXPECT_GT(result.status, 0) << c.file << " (a status of -1 is a crash): " << result.err;
    EXPECT_LT(result.status, 128) << c.file;
    EXPECT_TRUE(Contains(result.err, c.mentions)) << c.file << ": " << result.err;
  }
}

/// Reads every product of every entry of `path` as RootInput does; throws on any refusal.
void ReadEverything(const std::string& path) {
  // Reads the metadata, then each branch type's tree, reading every entry of each listed product
  // into a wrapper built from its dictionary; any refusal reaches the caller as an exception.
  TFile file(path.c_str());
  if (file.IsZombie())
    throw std::runtime_error(file.GetErrorMessage());
  const auto metadata = art::root_io::FileMetadata::Read(file);
  root::persist::ObjectStreamer streamer;
  // Reads decode with the layouts stored in the file and not with those the loaded dictionaries
  // declare, so damage inside the stored streamer infos is exercised too.
  streamer.SetStoredStreamerInfos(&file.GetStreamerInfoList(), path);
  for (art::BranchType type : {art::InEvent, art::InSubRun, art::InRun}) {
    art::root_io::InputTree tree(file, art::root_io::TreeName(type));
    for (const auto& product : metadata.products) {
      if (product.branchType != type)
        continue;
      const TClass* wrapper = TClass::GetClass(art::root_io::WrapperName(product.className));
      if (wrapper == nullptr)
        throw std::runtime_error("no dictionary");
      for (long long entry = 0; entry < tree.GetEntries(); ++entry) {
        void* object = wrapper->New();
        // The object is destroyed whether the read fails or succeeds, and the failing exception is
        // rethrown unchanged.
        try {
          tree.ReadEntry(product.branchName, entry, wrapper->GetName(), streamer, object);
        } catch (...) {
          wrapper->Destructor(object);
          throw;
        }
        wrapper->Destructor(object);
      }
    }
  }
}

// Every damaged byte is either harmless or refused with an exception: never a crash, an endless
// loop or a read out of bounds (the sanitizers watch).
TEST_F(EventFiles, DamagedBytesAnywhereAreRefusedOrHarmless) {
  // The dictionary library is opened first so every product's wrapper class can be found, and the
  // undamaged file must read without any exception before bytes are flipped.
  ASSERT_EQ(first.status, 0) << first.err;
  void* library = ::dlopen(TEST_DICTIONARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  ASSERT_NO_THROW(ReadEverything("first.root"));
  const std::string good = Slurp("first.root");
  int refused = 0;
  // About 300 evenly spaced positions each get one flipped byte in a fresh copy; for a 30000-byte
  // file the step is 30000 / 300 + 1 = 101, giving positions 0 to 29997, 298 runs.
  const std::size_t step = good.size() / 300 + 1;
  for (std::size_t at = 0; at < good.size(); at += step) {
    std::string damaged = good;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    std::ofstream{"flipped.root", std::ios::binary} << damaged;
    try {
      ReadEverything("flipped.root");
    } catch (const std::exception&) {
      ++refused;
    }
  }
  // At least one flip has to be refused; any flip that is not refused must still read without
  // crashing.
  EXPECT_GT(refused, 0);
  ::dlclose(library);
}

// Each case registers a changed Record layout in this process and writes changed.root with it; the
// check job, a separate process using the real dictionary, must refuse the file and name the file
// and the difference.
TEST_F(EventFiles, RefuseClassesStoredDifferentlyFromTheirDictionary) {
  using arttest::Record;
  using root::persist::Class;
  struct Case {
    const char* what;
    std::function<root::persist::DictionaryEntry()> record;
    const char* mentions;
  };
  const Case cases[] = {
      {"newer version",
       [] {
         return Class<Record>("arttest::Record", 4)
             .Member("a", &Record::a)
             .Member("b", &Record::b)
             .Member("name", &Record::name)
             .Entry();
       },
       "class version 4"},
      {"member missing",
       [] {
         return Class<Record>("arttest::Record", 3)
             .Member("a", &Record::a)
             .Member("name", &Record::name)
             .Entry();
       },
       "arttest::Record"},
  };
  for (const Case& c : cases) {
    {
      // This process registers the changed layout (it answers before the real dictionary, which
      // this process never loads) and writes a file with it.
      std::vector<root::persist::DictionaryEntry> entries;
      // The entries cover the changed Record, its vector and the wrapper of that vector, which is
      // everything the crafted branch's type needs.
      entries.push_back(c.record());
      entries.push_back(root::persist::Vector<std::vector<Record>>("std::vector<arttest::Record>",
                                                                   "arttest::Record"));
      entries.push_back(art::root_io::Wrapper<std::vector<Record>>("std::vector<arttest::Record>"));
      const root::persist::Dictionary changed(std::move(entries));
      // The changed dictionary and the product end with this inner block, before the check job
      // runs.
      const art::Wrapper<std::vector<Record>> product(
          std::make_unique<std::vector<Record>>(arttest::MakeRecords(1)));
      WriteCraftedFile("changed.root", "std::vector<arttest::Record>", &product);
    }
    const Result result = RunJob("changed", kCheckJob, "-s changed.root");
    EXPECT_GT(result.status, 0) << c.what << ": " << result.err;
    EXPECT_LT(result.status, 128) << c.what;
    EXPECT_TRUE(Contains(result.err, c.mentions)) << c.what << ": " << result.err;
    EXPECT_TRUE(Contains(result.err, "changed.root")) << c.what << ": " << result.err;
  }
}

} // namespace

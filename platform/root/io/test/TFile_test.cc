/*
 * Tests that open the ROOT files in the genuine-file directory and check TFile against what those
 * files are known to hold: that every key's payload decompresses, how directories list their keys,
 * how paths and cycles resolve, and the header fields. KeyNames turns a directory's key list into
 * "name:class;cycle" strings, so a listing compares as one vector of strings. The payload test
 * walks every directory of every file with an explicit stack.
 */
#include "TDirectory.h"
#include "TFile.h"
#include "TKey.h"
#include "TList.h"
#include "TNamed.h"
#include "root/IOError.h"
#include "root/detail/Endian.h"
#include "root/testing/GenuineFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The directory string ends in "/", so a bare file name can be appended to it directly.
const std::string kRootFiles = root::testing::kGenuineFileDirectory;

// Keeps the order of GetListOfKeys; a key h1 of class TH1F at cycle 1 becomes "h1:TH1F;1".
std::vector<std::string> KeyNames(TDirectory* directory) {
  std::vector<std::string> names;
  for (TObject* object : *directory->GetListOfKeys()) {
    auto* key = static_cast<TKey*>(object);
    names.push_back(std::string(key->GetName()) + ":" + key->GetClassName() + ";" +
                    std::to_string(key->GetCycle()));
  }
  return names;
}

// Every genuine file opens, and every key's payload decompresses to fObjlen bytes that start
// with a record header whose byte count covers the whole payload (the layout of a streamed
// object), independently of any class reader.
TEST(TFileRead, EveryGenuineFileOpensAndEveryPayloadDecompresses) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kRootFiles)) {
    if (entry.path().extension() != ".root")
      continue;
    ++files;
    SCOPED_TRACE(entry.path().string());
    TFile file(entry.path().c_str());
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    // Directories still to visit; popping from the back makes the walk depth-first, and
    // subdirectories join it as their keys are met.
    std::vector<TDirectory*> pending{&file};
    while (!pending.empty()) {
      TDirectory* directory = pending.back();
      pending.pop_back();
      for (TObject* object : *directory->GetListOfKeys()) {
        auto* key = static_cast<TKey*>(object);
        const std::vector<std::uint8_t> payload = key->ReadPayload();
        // GetObjlen is the uncompressed length, so this checks that the whole payload was
        // decompressed.
        ASSERT_EQ(payload.size(), static_cast<std::size_t>(key->GetObjlen())) << key->GetName();
        // Directory keys get only the size check; the subdirectory is queued instead of having its
        // payload read as a record.
        if (std::string(key->GetClassName()) == "TDirectory") {
          pending.push_back(directory->GetDirectory(key->GetName()));
          ASSERT_NE(pending.back(), nullptr);
          continue;
        }
        // Room for at least the 4-byte byte count and a 2-byte version.
        ASSERT_GE(payload.size(), 6u);
        const auto count = root::detail::LoadBigEndian<std::uint32_t>(payload.data());
        // The count covers everything after its own 4 bytes and carries the 0x40000000 flag; a
        // 20-byte payload must start with 0x40000010.
        EXPECT_EQ(count, 0x40000000u | static_cast<std::uint32_t>(payload.size() - 4))
            << key->GetName();
      }
    }
  }
  // Requires at least 20 files, so a wrong or empty data directory fails instead of passing with
  // nothing checked.
  EXPECT_GE(files, 20);
}

// A file name relative to kRootFiles, a path as GetDirectory takes it, and the expected KeyNames
// output in order.
struct DirectoryCase {
  const char* file;
  const char* directory;
  std::vector<std::string> keys;
};

class TFileDirectories : public ::testing::TestWithParam<DirectoryCase> {};

// Key lists of (sub)directories as the files' descriptions give them.
TEST_P(TFileDirectories, ListsTheKeysOfEachDirectory) {
  const DirectoryCase& c = GetParam();
  TFile file((kRootFiles + c.file).c_str());
  ASSERT_FALSE(file.IsZombie());
  // The cases show that an empty path gives the top directory and that a leading "/" is accepted.
  TDirectory* directory = file.GetDirectory(c.directory);
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(KeyNames(directory), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    GenuineFiles, TFileDirectories,
    ::testing::Values(
        DirectoryCase{"gohep-dirs-6.14.00.root",
                      "",
                      {"dir1:TDirectory;1", "dir2:TDirectory;1", "dir3:TDirectory;1"}},
        DirectoryCase{"gohep-dirs-6.14.00.root", "dir1", {"dir11:TDirectory;1"}},
        DirectoryCase{"gohep-dirs-6.14.00.root", "dir1/dir11", {"h1:TH1F;1"}},
        DirectoryCase{"gohep-dirs-6.14.00.root", "/dir2", {}},
        DirectoryCase{"uproot-nesteddirs.root", "one/two", {"tree:TTree;1"}},
        DirectoryCase{"uproot-nesteddirs.root", "three", {"tree:TTree;1"}},
        DirectoryCase{
            "uproot-issue-tbranch-of-th2.root", "g4SimHits", {"tree:TTree;1", "h:TH2F;1"}},
        DirectoryCase{"uproot-histograms.root", "", {"one:TH1F;1", "two:TH1F;1", "three:TH1F;1"}}));

TEST(TFileRead, KeyLookupTakesPathsAndCycles) {
  TFile file((kRootFiles + "gohep-dirs-6.14.00.root").c_str());
  ASSERT_FALSE(file.IsZombie());
  TDirectory* dir11 = file.GetDirectory("dir1/dir11");
  ASSERT_NE(dir11, nullptr);
  // The path is the file path, a colon, then the directory's absolute path.
  EXPECT_EQ(dir11->GetPath(), kRootFiles + "gohep-dirs-6.14.00.root:/dir1/dir11");
  EXPECT_NE(dir11->GetKey("h1", 1), nullptr);
  // Only cycle 1 of h1 exists, so asking for cycle 2 gives null.
  EXPECT_EQ(dir11->GetKey("h1", 2), nullptr);
  // ".." goes up to the parent, and both spellings must return the same directory object.
  EXPECT_EQ(file.GetDirectory("dir1/../dir3"), file.GetDirectory("dir3"));
  EXPECT_EQ(file.GetDirectory("nodir"), nullptr);
  EXPECT_EQ(file.Get("dir1"), file.GetDirectory("dir1"));
  EXPECT_EQ(file.Get("dir1/nothing"), nullptr);
  // A cycle suffix that is not a number gives null instead of the default cycle.
  EXPECT_EQ(file.Get("dir1/dir11/h1;x"), nullptr);
}

TEST(TFileRead, HeaderFieldsOfSmallAndLargeLayouts) {
  TFile small((kRootFiles + "uproot-sample-6.20.04-zlib.root").c_str());
  ASSERT_FALSE(small.IsZombie());
  // The version encodes 6.20.04 as 6*10000 + 20*100 + 4.
  EXPECT_EQ(small.GetVersion(), 62004);
  EXPECT_EQ(small.GetCompressionSettings(), 104);
  EXPECT_FALSE(small.IsLarge());
  // Written with the 64-bit header layout (fVersion + 1000000).
  TFile large((kRootFiles + "uproot-issue261.root").c_str());
  ASSERT_FALSE(large.IsZombie()) << large.GetErrorMessage();
  EXPECT_TRUE(large.IsLarge());
  EXPECT_EQ(KeyNames(&large), std::vector<std::string>{"events:TTree;1"});
}

} // namespace

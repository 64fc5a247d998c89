// What this reader cannot read is named, never dropped in silence: a branch of a class without a
// reader (the tree keeps the others), an object of such a class inside another, a key of such a
// class; each message names the file and the class.
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TFile.h"
#include "TH1.h"
#include "TLeaf.h"
#include "TTree.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using root::testing::GenuineFile;
using root::testing::Json;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

void ExpectMentions(const std::string& messages, const std::vector<std::string>& parts) {
  for (const std::string& part : parts)
    EXPECT_TRUE(Contains(messages, part)) << part << " in: " << messages;
}

TEST(UnreadableObjects, AGenuineTreeNamesTheBranchItCannotRead) {
  // The tree's one branch is a TBranchObject holding a TH2F per entry (as jsroot lists it).
  const std::string path = GenuineFile("uproot-issue-tbranch-of-th2.root");
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"g4SimHits/tree"}));
  const Json& branches = dump["objects"]["g4SimHits/tree"]["branches"];
  ASSERT_EQ(branches.Elements().size(), 1u);
  EXPECT_EQ(branches[0]["name"].String(), "histogram");
  EXPECT_EQ(branches[0]["class"].String(), "TBranchObject");

  TFile file(path.c_str());
  ::testing::internal::CaptureStderr();
  auto* tree = file.Get<TTree>("g4SimHits/tree");
  const std::string reading = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetEntries(), 1);
  EXPECT_EQ(tree->GetListOfBranches()->GetEntries(), 0);
  ExpectMentions(reading, {"Warning", path, "tree 'tree'", "'histogram'", "TBranchObject"});

  ::testing::internal::CaptureStderr();
  TObject* histogram = nullptr;
  EXPECT_EQ(tree->SetBranchAddress("histogram", &histogram), -5);
  ExpectMentions(::testing::internal::GetCapturedStderr(), {"histogram", "TBranchObject"});
}

struct Pair {
  int a = 0;
  double b = 0;
};

TEST(UnreadableObjects, ATreeKeepsTheBranchesItCanRead) {
  const TClassRegistrar registered{TClassBuilder<Pair>("unreadable::Pair", 1)
                                       .Member("a", &Pair::a)
                                       .Member("b", &Pair::b)
                                       .Build()};
  // A tree of a leaf-list branch and a split object branch, written uncompressed; then the class
  // of the object branch is renamed in the tree record to one without a reader.
  const std::string path = "unreadable-branch.root";
  {
    TFile file(path.c_str(), "RECREATE", "", 0);
    auto* tree = new TTree("t", "two branches"); // owned by the file
    int x = 0;
    Pair pair;
    Pair* pointer = &pair;
    tree->Branch("x", &x, "x/I");
    tree->Branch("pair", "unreadable::Pair", &pointer, 32000, 99);
    for (x = 1; x <= 3; ++x) {
      pair.a = 10 * x;
      tree->Fill();
    }
    tree->Write();
  }
  std::string bytes;
  {
    std::ifstream in{path, std::ios::binary};
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string tag = std::string("\xff\xff\xff\xff") + "TBranchElement";
  const std::size_t at = bytes.find(tag);
  ASSERT_NE(at, std::string::npos);
  bytes[at + tag.size() - 1] = 'X'; // "TBranchElemenX"
  std::ofstream{path, std::ios::binary} << bytes;

  TFile file(path.c_str());
  ::testing::internal::CaptureStderr();
  auto* tree = file.Get<TTree>("t");
  const std::string reading = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(tree, nullptr);
  ExpectMentions(reading, {"Warning", path, "tree 't'", "'pair'", "TBranchElemenX"});
  ASSERT_EQ(tree->GetListOfBranches()->GetEntries(), 1);
  EXPECT_EQ(tree->GetLeaf("x")->GetAllValues<int>(), (std::vector<int>{1, 2, 3}));
}

TEST(UnreadableObjects, AnObjectInsideAnotherIsNamedOncePerFile) {
  // The histogram's list of functions holds a TPaveStats (as jsroot reads it), which this reader
  // does not read.
  const std::string path = GenuineFile("uproot-issue-222.root");
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"hist"}));
  ASSERT_EQ(dump["objects"]["hist"]["functions"].Elements().size(), 1u);
  EXPECT_EQ(dump["objects"]["hist"]["functions"][0].String(), "TPaveStats");

  TFile file(path.c_str());
  ::testing::internal::CaptureStderr();
  auto* histogram = file.Get<TH1>("hist");
  const std::string first = ::testing::internal::GetCapturedStderr();
  ASSERT_NE(histogram, nullptr);
  ExpectMentions(first, {"Warning", path, "TPaveStats", "left out"});
  delete histogram;
  ::testing::internal::CaptureStderr();
  EXPECT_NE(file.Get("hist"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(UnreadableObjects, AKeyOfAClassWithoutAReaderIsAnErrorNamingTheFileAndTheClass) {
  const std::string path = GenuineFile("uproot-hepdata-example.root");
  TFile file(path.c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(file.Get("hprof"), nullptr);
  ExpectMentions(::testing::internal::GetCapturedStderr(), {"Error", path, "TProfile", "hprof"});
}

} // namespace

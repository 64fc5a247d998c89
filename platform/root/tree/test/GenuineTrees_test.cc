/*
 * Checks this reader against genuine ROOT files by comparing it with jsroot, which runs as an
 * independent reader through JsrootDump. It adds targeted checks of basket layout, a damaged count
 * leaf, compression and reduced-precision leaves. For each parameterized GenuineCase,
 * ExpectReadsWhatJsrootReads opens the file once to build a jsroot request naming the readable
 * branches, then parses jsroot's JSON dump. It then reopens the file to compare entry and branch
 * counts, branch metadata through the recursive ExpectBranchesMatch, and each flat leaf's values,
 * which Flatten turns into doubles. Branches listed in a case's unreadable set are left out of
 * both the request and the value comparison.
 */
#include "TBranch.h"
#include "TBranchElement.h"
#include "TFile.h"
#include "TLeaf.h"
#include "TTree.h"
#include "root/IOError.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using root::testing::Json;

using root::testing::GenuineFile;

// The numbers of one jsroot value (number, bool, numeric string for 64-bit values, nested
// arrays), appended in order.
void Flatten(const Json& value, std::vector<double>& out) {
  // A null value adds nothing, so a null cell contributes no number to the flattened row.
  if (value.IsNull())
    return;
  // Each accessor throws std::runtime_error when the value is of another kind, so the kinds are
  // tried in turn: array, number, bool, then numeric string.
  try {
    // Arrays, nested or not, are flattened depth-first, so [[1,2],[3]] appends 1, 2 and 3.
    for (const Json& element : value.Elements())
      Flatten(element, out);
    return;
  } catch (const std::runtime_error&) {
  }
  try {
    out.push_back(value.Number());
    return;
  } catch (const std::runtime_error&) {
  }
  try {
    // Bools become 1 or 0 so they compare equal to the reader's numeric values.
    out.push_back(value.Bool() ? 1 : 0);
    return;
  } catch (const std::runtime_error&) {
  }
  // Last resort for 64-bit values given as strings, e.g. "123" becomes 123.0. A non-numeric string
  // makes std::stod throw, and a value of no kind above lets String() throw; either fails the
  // test.
  out.push_back(std::stod(value.String()));
}

// Our branches (names, titles, classes, leaves; for object branches the element fields and the
// sub-branches) as jsroot sees them.
void ExpectBranchesMatch(const TObjArray& ours, const Json& theirs) {
  // Branches are matched by position, so both lists must hold the same branches in the same order.
  const auto& branches = theirs.Elements();
  // A failed ASSERT here returns only from this call, at this recursion level, while still marking
  // the test failed.
  ASSERT_EQ(static_cast<std::size_t>(ours.GetEntries()), branches.size());
  for (std::size_t i = 0; i < branches.size(); ++i) {
    auto& branch = *static_cast<TBranch*>(ours.At(static_cast<int>(i)));
    const Json& expected = branches[i];
    SCOPED_TRACE(branch.GetName());
    EXPECT_EQ(expected["name"].String(), branch.GetName());
    EXPECT_EQ(expected["title"].String(), branch.GetTitle());
    EXPECT_EQ(expected["class"].String(), branch.ClassName());
    const auto& leaves = expected["leaves"].Elements();
    ASSERT_EQ(leaves.size(), static_cast<std::size_t>(branch.GetListOfLeaves()->GetEntries()));
    for (std::size_t l = 0; l < leaves.size(); ++l) {
      const auto& leaf =
          *static_cast<const TLeaf*>(branch.GetListOfLeaves()->At(static_cast<int>(l)));
      EXPECT_EQ(leaves[l]["name"].String(), leaf.GetName());
      EXPECT_EQ(leaves[l]["title"].String(), leaf.GetTitle());
      EXPECT_EQ(leaves[l]["class"].String(), leaf.ClassName());
    }
    // Only object branches carry the element fields. Their sub-branches are checked by recursing
    // under the same rules, e.g. the member branches of a split object.
    if (auto* element = dynamic_cast<TBranchElement*>(&branch)) {
      EXPECT_EQ(expected["className"].String(), element->GetClassName());
      EXPECT_EQ(expected["id"].Number(), element->GetID());
      EXPECT_EQ(expected["type"].Number(), element->GetType());
      EXPECT_EQ(expected["streamerType"].Number(), element->GetStreamerType());
      EXPECT_EQ(expected["classVersion"].Number(), element->GetClassVersion());
      EXPECT_EQ(expected["checksum"].Number(), element->GetCheckSum());
      ExpectBranchesMatch(*element->GetListOfBranches(), expected["branches"]);
    }
  }
}

// One genuine file to compare: the tree to open (a path such as one/two/tree for nested
// directories), its expected entry and top-level branch counts, and the branches left out of the
// jsroot comparison.
struct GenuineCase {
  const char* file;
  const char* tree;
  long long entries;
  int branches;
  std::set<std::string> unreadable; // branches jsroot does not decode (TLeafF16/D32)
};

// Our reader and jsroot (an independent reader) must see the same branches, leaves and values.
void ExpectReadsWhatJsrootReads(const std::string& path, const GenuineCase& c) {
  // The jsroot request is the tree path, a colon, then the comma-separated branch names, e.g.
  // "tree:a,b,c"; an unreadable branch is simply left out of the list.
  std::string request = std::string(c.tree) + ":";
  {
    // This first opening only collects branch names; the file is closed at the end of the block,
    // before jsroot runs.
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    auto* tree = file.Get<TTree>(c.tree);
    ASSERT_NE(tree, nullptr);
    for (TObject* object : *tree->GetListOfBranches()) {
      if (c.unreadable.count(object->GetName()) != 0)
        continue;
      // The comma is left off only for the first name, while the request still ends with the
      // colon.
      request += std::string(request.back() == ':' ? "" : ",") + object->GetName();
    }
  }
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {request}));
  // jsroot's result is keyed by the exact request string, so the same string is used to look it
  // up.
  const Json& theirs = dump["objects"][request];
  const auto& rows = theirs["rows"].Elements();
  // jsroot gives one row per entry; a tree with 0 entries yields no rows, so each value comparison
  // below compares empty vectors.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.entries));

  {
    TFile file(path.c_str());
    auto* tree = file.Get<TTree>(c.tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetEntries(), c.entries);
    ASSERT_EQ(tree->GetListOfBranches()->GetEntries(), c.branches);
    // Branch metadata is compared only when no branch was left out, so gohep-leaves.root is
    // checked on its values alone.
    if (c.unreadable.empty())
      ExpectBranchesMatch(*tree->GetListOfBranches(), theirs["branches"]);

    for (TObject* object : *tree->GetListOfBranches()) {
      auto* branch = static_cast<TBranch*>(object);
      const std::string name = branch->GetName();
      // Object branches (TBranchElement) are skipped here;
      // SplitObjectBranchNumericMembersMatchJsroot compares their numeric members.
      if (c.unreadable.count(name) != 0 || dynamic_cast<TBranchElement*>(branch) != nullptr)
        continue;
      // With several leaves, a row holds one object per branch, keyed by leaf name; with one leaf,
      // the branch's cell is the value itself.
      const int leaves = branch->GetListOfLeaves()->GetEntries();
      for (TObject* leafObject : *branch->GetListOfLeaves()) {
        auto* leaf = static_cast<TLeaf*>(leafObject);
        SCOPED_TRACE(name + "/" + leaf->GetName());
        // Character leaves are compared as strings, one per entry, not as numbers.
        if (leaf->GetTypeCode() == 'C') {
          const auto strings = leaf->GetAllStrings();
          ASSERT_EQ(strings.size(), rows.size());
          for (std::size_t i = 0; i < rows.size(); ++i) {
            const Json& value = leaves > 1 ? rows[i][name][leaf->GetName()] : rows[i][name];
            EXPECT_EQ(strings[i], value.String());
          }
          continue;
        }
        const char code = leaf->GetTypeCode();
        if ((code == 'B' || code == 'b') && leaf->GetLenStatic() > 1) {
          continue; // jsroot shows fixed char arrays as text; SampleFollowsItsFormulas covers them
        }
        // All entries' values of this leaf are laid end to end in entry order, matching the flat
        // vector GetAllValues returns; a variable-length leaf adds as many numbers per row as its
        // array holds.
        std::vector<double> expected;
        for (const Json& row : rows) {
          Flatten(leaves > 1 ? row[name][leaf->GetName()] : row[name], expected);
        }
        EXPECT_EQ(leaf->GetAllValues<double>(), expected);
      }
    }
  }
}

// "<file>_<tree>" with every character other than a letter or digit made '_'.
std::string CaseName(const ::testing::TestParamInfo<GenuineCase>& testCase) {
  // E.g. "uproot-nesteddirs.root" and "one/two/tree" give "uproot_nesteddirs_root_one_two_tree".
  // Adding the tree keeps the two cases from that file distinct, because gtest needs unique names
  // made only of letters, digits and underscores.
  std::string name = std::string(testCase.param.file) + "_" + testCase.param.tree;
  std::replace_if(
      name.begin(), name.end(),
      [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
  return name;
}

class GenuineTree : public ::testing::TestWithParam<GenuineCase> {};

TEST_P(GenuineTree, ReadsTheValuesJsrootReads) {
  ExpectReadsWhatJsrootReads(GenuineFile(GetParam().file), GetParam());
}

// These branches of gohep-leaves.root are left out of the jsroot comparison;
// ReducedPrecisionLeavesReadAsTheirFullPrecisionTwins checks them against their twins instead.
const std::set<std::string> kHalfPrecision = {"D16", "D32", "ArrD16", "ArrD32", "SliD16", "SliD32"};

// Each GenuineCase gives one test named by CaseName. The numbers are expected entries and
// top-level branches; e.g. uproot-empty.root has 3 branches and 0 entries, which runs every
// comparison on no rows.
INSTANTIATE_TEST_SUITE_P(
    Files, GenuineTree,
    ::testing::Values(GenuineCase{"uproot-simple.root", "tree", 4, 3, {}},
                      GenuineCase{"uproot-small-flat-tree.root", "tree", 100, 20, {}},
                      GenuineCase{"uproot-sample-6.20.04-zlib.root", "sample", 30, 35, {}},
                      GenuineCase{"uproot-sample-6.20.04-uncompressed.root", "sample", 30, 35, {}},
                      GenuineCase{"gohep-leaves.root", "tree", 10, 47, kHalfPrecision},
                      GenuineCase{"uproot-leaflist.root", "tree", 5, 1, {}},
                      GenuineCase{"uproot-empty.root", "tree", 0, 3, {}},
                      GenuineCase{"uproot-HZZ.root", "events", 2421, 51, {}},
                      GenuineCase{"uproot-nesteddirs.root", "one/tree", 4, 3, {}},
                      GenuineCase{"uproot-nesteddirs.root", "one/two/tree", 100, 20, {}}),
    CaseName);

// Trees written by older ROOT releases (platform/root/testdata): classes stored at versions
// without built-in records (TBranch 11, TBranchElement 9 with an int fClassVersion, TAttLine 1),
// read through the file's StreamerInfo.
class OlderReleaseTree : public ::testing::TestWithParam<GenuineCase> {};

TEST_P(OlderReleaseTree, ReadsTheValuesJsrootReads) {
  ExpectReadsWhatJsrootReads(GenuineFile(GetParam().file), GetParam());
}

// Both issue443 trees have 0 entries, so these cases check branch structure and counts rather than
// values.
INSTANTIATE_TEST_SUITE_P(
    Files, OlderReleaseTree,
    ::testing::Values(GenuineCase{"uproot-sample-5.23.02-zlib.root", "sample", 30, 35, {}},
                      GenuineCase{"uproot-issue443.root", "muonDataTree", 0, 57, {}},
                      GenuineCase{"uproot-issue443.root", "ND280Events", 0, 1, {}}),
    CaseName);

// Reads seven branches entry by entry through SetBranchAddress across all 30 entries, checking
// each value against the formula the file was filled with.
TEST(GenuineTrees, SampleFollowsItsFormulasInEveryBasket) {
  TFile file(GenuineFile("uproot-sample-6.20.04-zlib.root").c_str());
  auto* tree = file.Get<TTree>("sample");
  ASSERT_NE(tree, nullptr);
  // Basket layout from the decoded dump of this file (flat-baskets-dump.txt).
  EXPECT_EQ(tree->GetBranch("ai4")->GetWriteBasket(), 15);
  // n's basket boundaries fall at entries 7, 14, 21 and 28, so reading all 30 entries below
  // crosses each of them.
  EXPECT_EQ(tree->GetBranch("n")->GetBasketEntry(), (std::vector<long long>{0, 7, 14, 21, 28, 30}));
  int n = 0;
  // The buffers fit each branch: three elements for the fixed arrays, ten for Ai4 (n = i % 5 is at
  // most 4 here) and 32 chars for the string.
  int ai4[3];
  char ai1[3];
  unsigned char au1[3];
  int Ai4[10];
  char str[32];
  bool ab[3];
  ASSERT_EQ(tree->SetBranchAddress("n", &n), 0);
  ASSERT_EQ(tree->SetBranchAddress("ai4", ai4), 0);
  ASSERT_EQ(tree->SetBranchAddress("Ai4", Ai4), 0);
  ASSERT_EQ(tree->SetBranchAddress("str", str), 0);
  ASSERT_EQ(tree->SetBranchAddress("ab", ab), 0);
  ASSERT_EQ(tree->SetBranchAddress("ai1", ai1), 0);
  ASSERT_EQ(tree->SetBranchAddress("au1", au1), 0);
  for (int i = 0; i < 30; ++i) {
    SCOPED_TRACE(i);
    ASSERT_GT(tree->GetEntry(i), 0);
    EXPECT_EQ(n, i % 5);
    for (int j = 0; j < 3; ++j) {
      // E.g. entry 0 gives ai4 {-14, -13, -12}, au1 {1, 2, 3} and ab {false, true, false}.
      EXPECT_EQ(ai4[j], i + j - 14);
      EXPECT_EQ(ab[j], (i + j) % 2 == 1);
      EXPECT_EQ(ai1[j], i + j - 14);
      EXPECT_EQ(au1[j], i + j + 1);
    }
    // Ai4 holds n = i % 5 values; e.g. entry 7 has n = 2 and Ai4 {-10, -8}.
    for (int j = 0; j < n; ++j)
      EXPECT_EQ(Ai4[j], -15 + 5 * (i / 5) + 2 * j);
    // str is read as a null-terminated C string, e.g. "hey-7" at entry 7.
    EXPECT_EQ(std::string(str), "hey-" + std::to_string(i));
  }
}

// A count leaf that holds no value (its fLen damaged to 0) leaves the leaves it counts without a
// count: reading them is refused, not done from nothing.
TEST(GenuineTrees, CountLeafWithoutAValueIsRefused) {
  // The whole file is read into memory so that one byte can be changed and a damaged copy written.
  std::ifstream in(GenuineFile("uproot-sample-6.20.04-uncompressed.root"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Leaf "n" (title "n"): TNamed strings, then fLen 1 and fLenType 4.
  const std::string leaf("\x01n\x01n\x00\x00\x00\x01\x00\x00\x00\x04", 12);
  // find locates the first occurrence of the leaf's stored bytes; the test stops here if the file
  // does not hold them.
  const auto at = bytes.find(leaf);
  ASSERT_NE(at, std::string::npos);
  // Makes the damage the test's header describes, leaving fLen at 0 with the rest of the file
  // unchanged.
  bytes[at + 7] = 0;
  const std::string path = "count-leaf-without-value.root";
  std::ofstream(path, std::ios::binary) << bytes;
  TFile file(path.c_str());
  // Opening still succeeds: the damage is refused only once an entry is read.
  ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  auto* tree = file.Get<TTree>("sample");
  ASSERT_NE(tree, nullptr);
  try {
    tree->GetEntry(0);
    // Reached only if GetEntry returned instead of throwing root::IOError.
    FAIL() << "a counted leaf was read without its count";
  } catch (const root::IOError& error) {
    // The message must name the cause, matched by the substring "which holds no value".
    EXPECT_NE(std::string(error.what()).find("which holds no value"), std::string::npos)
        << error.what();
  }
}

TEST(GenuineTrees, CompressedAndUncompressedSamplesReadIdentically) {
  TFile zipped(GenuineFile("uproot-sample-6.20.04-zlib.root").c_str());
  TFile plain(GenuineFile("uproot-sample-6.20.04-uncompressed.root").c_str());
  auto* a = zipped.Get<TTree>("sample");
  auto* b = plain.Get<TTree>("sample");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The two files differ in their stored compression settings, so equal values below show that
  // decompression does not change what is read.
  EXPECT_EQ(a->GetBranch("f8")->GetCompressionSettings(), 104);
  EXPECT_EQ(b->GetBranch("f8")->GetCompressionSettings(), 100);
  // Each leaf of the compressed tree is looked up by name in the uncompressed one.
  for (TObject* object : *a->GetListOfLeaves()) {
    auto* leaf = static_cast<TLeaf*>(object);
    SCOPED_TRACE(leaf->GetName());
    TLeaf* other = b->GetLeaf(leaf->GetName());
    ASSERT_NE(other, nullptr);
    if (leaf->GetTypeCode() == 'C') {
      EXPECT_EQ(leaf->GetAllStrings(), other->GetAllStrings());
    } else {
      EXPECT_EQ(leaf->GetAllValues<double>(), other->GetAllValues<double>());
      // Per-entry lengths are compared as well, so the same values split differently across
      // entries would still fail.
      EXPECT_EQ(leaf->GetAllLengths(), other->GetAllLengths());
    }
  }
}

TEST(GenuineTrees, SplitObjectBranchNumericMembersMatchJsroot) {
  const std::string path = GenuineFile("uproot-small-evnt-tree-fullsplit.root");
  TFile file(path.c_str());
  auto* tree = file.Get<TTree>("tree");
  ASSERT_NE(tree, nullptr);
  // The whole tree is dumped; each row holds the event object under evt.
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"tree"}));
  const auto& rows = dump["objects"]["tree"]["rows"].Elements();
  ASSERT_EQ(rows.size(), 100u);
  // Maps a leaf of the split tree to where jsroot puts the same member: directly under evt, or
  // under evt's nested object P3.
  struct Member {
    const char* leaf;
    const char* object;
    const char* field;
  };
  const Member members[] = {
      {"I16", nullptr, "I16"},
      {"I32", nullptr, "I32"},
      {"I64", nullptr, "I64"},
      {"U16", nullptr, "U16"},
      {"U32", nullptr, "U32"},
      {"U64", nullptr, "U64"},
      {"F32", nullptr, "F32"},
      {"F64", nullptr, "F64"},
      {"P3.Px", "P3", "Px"},
      {"P3.Py", "P3", "Py"},
      {"P3.Pz", "P3", "Pz"},
      {"ArrayI32", nullptr, "ArrayI32"},
      {"ArrayF64", nullptr, "ArrayF64"},
      {"N", nullptr, "N"},
      {"SliceI16", nullptr, "SliceI16"},
      {"SliceU32", nullptr, "SliceU32"},
      {"SliceI64", nullptr, "SliceI64"},
      {"SliceF64", nullptr, "SliceF64"},
  };
  for (const Member& member : members) {
    SCOPED_TRACE(member.leaf);
    TLeaf* leaf = tree->GetLeaf(member.leaf);
    ASSERT_NE(leaf, nullptr);
    std::vector<double> expected;
    for (const Json& row : rows) {
      const Json& event = row["evt"];
      // E.g. P3.Px is looked up as evt.P3.Px in each row, then flattened as the flat branches are.
      Flatten(member.object != nullptr ? event[member.object][member.field] : event[member.field],
              expected);
    }
    EXPECT_EQ(leaf->GetAllValues<double>(), expected);
  }
  // Members of types this reader does not decode are refused when asked for, and skipped by a
  // whole-tree GetEntry.
  EXPECT_THROW(tree->GetLeaf("Beg")->GetAllValues<double>(), std::logic_error);
  EXPECT_GT(tree->GetEntry(3), 0);
}

TEST(GenuineTrees, ReducedPrecisionLeavesReadAsTheirFullPrecisionTwins) {
  // gohep-leaves.root fills each Float16_t / Double32_t branch with the values of its float /
  // double twin (0, 1, 2, ... per entry, as the basket bytes show): jsroot cannot decode these
  // two leaf classes, so the twins are the independent reference.
  TFile file(GenuineFile("gohep-leaves.root").c_str());
  auto* tree = file.Get<TTree>("tree");
  ASSERT_NE(tree, nullptr);
  const std::pair<const char*, const char*> twins[] = {{"D16", "F32"},       {"D32", "F64"},
                                                       {"ArrD16", "ArrF32"}, {"ArrD32", "ArrF64"},
                                                       {"SliD16", "SliF32"}, {"SliD32", "SliF64"}};
  for (const auto& [reduced, full] : twins) {
    SCOPED_TRACE(reduced);
    TLeaf* leaf = tree->GetLeaf(reduced);
    ASSERT_NE(leaf, nullptr);
    // Both reduced-precision leaf classes must report support, unlike the undecoded members
    // refused in the split-object test.
    EXPECT_TRUE(leaf->IsSupported());
    const auto values = leaf->GetAllValues<double>();
    EXPECT_EQ(values, tree->GetLeaf(full)->GetAllValues<double>());
    // Checking for a non-empty result keeps the comparison from passing on two empty vectors.
    EXPECT_FALSE(values.empty());
  }
  // Both start at -1, so a read that left them untouched would fail the checks for entry 7.
  float d16 = -1;
  double d32 = -1;
  // D16 is read into a float and D32 into a double.
  ASSERT_EQ(tree->SetBranchAddress("D16", &d16), 0);
  ASSERT_EQ(tree->SetBranchAddress("D32", &d32), 0);
  ASSERT_GT(tree->GetEntry(7), 0);
  // Entry 7 of each branch holds 7, following the 0, 1, 2, ... filling described above.
  EXPECT_EQ(d16, 7.0f);
  EXPECT_EQ(d32, 7.0);
}

} // namespace

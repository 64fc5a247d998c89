/*
 * Round-trip tests for TTree. Trees are built in memory or in files, written with several
 * compression settings, and read back through GetEntry, leaf accessors and jsroot, an independent
 * reader whose JSON output JsrootDump returns. FlatRow computes one value per leaf type from the
 * entry number: BookFlat books a branch on each field, BindFlat points a read tree's branches at a
 * row, and ExpectRow recomputes the values to compare. Other tests cover basket splitting, access
 * order and address changes, branch and leaf naming, refused definitions, per-branch compression
 * in a subdirectory, and printed output. Tests that write a file remove it at the end.
 */
#include "TBranchElement.h"
#include "TClassBuilder.h"
#include "TClassRegistrar.h"
#include "TFile.h"
#include "TLeafElement.h"
#include "TTree.h"
#include "root/IOError.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string TempPath(const std::string& name) {
  // Every file goes to the system temp directory under a roottree_ prefix.
  return (std::filesystem::temp_directory_path() / ("roottree_" + name)).string();
}

// Every fundamental leaf type, a fixed array, a variable array with its counter and a string,
// filled with values that follow simple formulas of the entry number.
struct FlatRow {
  bool flag;
  char c;
  unsigned char uc;
  short s;
  unsigned short us;
  int i;
  unsigned int ui;
  long long ll;
  unsigned long long ull;
  long g;
  unsigned long ug;
  float f;
  double d;
  float a3[3];
  // Counter leaf for v; Set keeps it in 0..4, below v's 8 slots.
  int n;
  double v[8];
  // Holds "entry-N" as a null-terminated string booked as a text leaf.
  char text[32];

  void Set(int entry) {
    flag = entry % 3 == 0;
    c = static_cast<char>(-entry);
    // uc stays in 200..249, above the signed char range.
    uc = static_cast<unsigned char>(200 + entry % 50);
    s = static_cast<short>(-1000 * entry);
    // For the 250 entries written, us stays between 60000 and 60249, within unsigned short.
    us = static_cast<unsigned short>(60000 + entry);
    i = -100000 * entry;
    // Values near the top of the unsigned 32-bit range, so a reader that treats them as signed
    // shows up.
    ui = 4000000000u + static_cast<unsigned>(entry);
    ll = -(1LL << 40) * entry - 12345; // low word non-zero: jsroot misreads -k * 2^32
    // Sets the top bit, so values exceed the signed 64-bit range; jsroot returns them as strings
    // (checked with stoull below).
    ull = (1ULL << 63) + static_cast<unsigned long long>(entry);
    g = -7L * entry - 1;
    ug = 123456789UL * static_cast<unsigned long>(entry);
    f = 0.5f * static_cast<float>(entry);
    // Entry + 1 keeps the divisor non-zero for entry 0.
    d = 1.0 / (entry + 1);
    for (int k = 0; k < 3; ++k)
      a3[k] = static_cast<float>(entry * 10 + k);
    n = entry % 5;
    for (int k = 0; k < 8; ++k)
      v[k] = k < n ? entry + 0.25 * k : -1;
    // snprintf truncates to 31 characters plus the terminator.
    std::snprintf(text, sizeof text, "entry-%d", entry);
  }
};

// The same basket size applies to every branch. Branches without a leaf list take their type from
// the pointer, e.g. long gives TLeafG, as checked after reading.
void BookFlat(TTree& tree, FlatRow& row, int basketSize) {
  tree.Branch("flag", &row.flag, basketSize);
  tree.Branch("c", &row.c, basketSize);
  tree.Branch("uc", &row.uc, basketSize);
  tree.Branch("s", &row.s, basketSize);
  tree.Branch("us", &row.us, basketSize);
  tree.Branch("i", &row.i, basketSize);
  tree.Branch("ui", &row.ui, basketSize);
  tree.Branch("ll", &row.ll, basketSize);
  tree.Branch("ull", &row.ull, basketSize);
  tree.Branch("g", &row.g, basketSize);
  tree.Branch("ug", &row.ug, basketSize);
  tree.Branch("f", &row.f, basketSize);
  tree.Branch("d", &row.d, basketSize);
  tree.Branch("a3", row.a3, "a3[3]/F", basketSize);
  // n is booked before v, whose title names it as counter; an unknown counter is refused (see
  // RefusesBadBranches).
  tree.Branch("n", &row.n, "n/I", basketSize);
  tree.Branch("v", row.v, "v[n]/D", basketSize);
  tree.Branch("text", row.text, "text/C", basketSize);
}

void BindFlat(TTree& tree, FlatRow& row) {
  // Arrays bind through their first element; SetBranchAddress returns 0 on success and -5 for an
  // unknown name.
  const std::pair<const char*, void*> bindings[] = {
      {"flag", &row.flag}, {"c", &row.c},     {"uc", &row.uc}, {"s", &row.s},     {"us", &row.us},
      {"i", &row.i},       {"ui", &row.ui},   {"ll", &row.ll}, {"ull", &row.ull}, {"g", &row.g},
      {"ug", &row.ug},     {"f", &row.f},     {"d", &row.d},   {"a3", row.a3},    {"n", &row.n},
      {"v", row.v},        {"text", row.text}};
  for (const auto& [name, address] : bindings)
    ASSERT_EQ(tree.SetBranchAddress(name, address), 0);
}

void ExpectRow(const FlatRow& got, int entry) {
  // Value-initialised, so slots of v past n are zero; only fields that Set writes are compared.
  FlatRow want{};
  want.Set(entry);
  EXPECT_EQ(got.flag, want.flag);
  EXPECT_EQ(got.c, want.c);
  EXPECT_EQ(got.uc, want.uc);
  EXPECT_EQ(got.s, want.s);
  EXPECT_EQ(got.us, want.us);
  EXPECT_EQ(got.i, want.i);
  EXPECT_EQ(got.ui, want.ui);
  EXPECT_EQ(got.ll, want.ll);
  EXPECT_EQ(got.ull, want.ull);
  EXPECT_EQ(got.g, want.g);
  EXPECT_EQ(got.ug, want.ug);
  EXPECT_EQ(got.f, want.f);
  EXPECT_EQ(got.d, want.d);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(got.a3[k], want.a3[k]);
  EXPECT_EQ(got.n, want.n);
  for (int k = 0; k < want.n; ++k)
    EXPECT_EQ(got.v[k], want.v[k]);
  EXPECT_STREQ(got.text, want.text);
}

TEST(TTree, InMemoryTreeSplitsBasketsByRootsRule) {
  // A null directory context keeps the tree in memory, attached to no file.
  TDirectory::TContext noFile(nullptr);
  TTree tree("t", "in memory");
  int x = 0;
  TBranch* branch = tree.Branch("x", &x, 100);
  for (x = 0; x < 20; ++x)
    tree.Fill();
  // Key of basket "x" of tree "t": 34 fixed bytes, TStrings "TBasket", "x", "t" (8+2+2) and
  // 19 basket bytes = 65. ROOT writes a basket once 65 + 4k + 4 >= 100, i.e. after 8 entries.
  EXPECT_EQ(branch->GetWriteBasket(), 2);
  // Lists the first entry of each written basket; entries 16 to 19 are still in the open basket.
  EXPECT_EQ(branch->GetBasketEntry(), (std::vector<long long>{0, 8, 16}));
  // Flushing writes the partial basket and appends the end entry 20.
  tree.FlushBaskets();
  EXPECT_EQ(branch->GetBasketEntry(), (std::vector<long long>{0, 8, 16, 20}));
  EXPECT_EQ(tree.GetEntries(), 20);

  int back = -1;
  tree.SetBranchAddress("x", &back);
  for (int entry : {0, 7, 8, 15, 16, 19}) {
    // 4 bytes per entry, the size of one int.
    EXPECT_EQ(tree.GetEntry(entry), 4);
    EXPECT_EQ(back, entry);
  }
  // Entries outside [0, 20) read nothing and return 0 rather than throwing.
  EXPECT_EQ(tree.GetEntry(20), 0);
  EXPECT_EQ(tree.GetEntry(-1), 0);
}

// Flat branches whose baskets end at different entries (the last one partial), read back in
// every order, with addresses changed or removed between entries and single branches read on
// their own in between: every entry gives the values written and leaves that know their entry.
TEST(TTree, FlatBranchesReadRightInAnyAccessPattern) {
  const std::string path = TempPath("access_patterns.root");
  constexpr long long kEntries = 997;
  struct Row {
    double x;
    int i;
    float a[3];
    short s;
  };
  const auto expected = [](long long entry) {
    const auto e = static_cast<float>(entry);
    return Row{0.5 * static_cast<double>(entry),
               -7 * static_cast<int>(entry),
               {e, e + 0.25f, e + 0.5f},
               static_cast<short>(entry % 300 - 150)};
  };
  {
    // Each branch gets a different basket size, so baskets end at different entries; the first
    // read-back assert checks that x has more baskets than s.
    TFile file(path.c_str(), "RECREATE", "", 101);
    auto* tree = new TTree("t", "flat");
    Row row{};
    tree->Branch("x", &row.x, "x/D", 200);
    tree->Branch("i", &row.i, "i/I", 320);
    tree->Branch("a", row.a, "a[3]/F", 500);
    tree->Branch("s", &row.s, "s/S", 1000);
    for (long long entry = 0; entry < kEntries; ++entry) {
      row = expected(entry);
      tree->Fill();
    }
    file.Write();
  }
  TFile file(path.c_str());
  auto* tree = file.Get<TTree>("t");
  ASSERT_NE(tree, nullptr);
  ASSERT_GT(tree->GetBranch("x")->GetWriteBasket(), tree->GetBranch("s")->GetWriteBasket());
  Row row{};
  double otherX = 0;
  ASSERT_EQ(tree->SetBranchAddress("x", &row.x), 0);
  ASSERT_EQ(tree->SetBranchAddress("i", &row.i), 0);
  ASSERT_EQ(tree->SetBranchAddress("a", row.a), 0);
  ASSERT_EQ(tree->SetBranchAddress("s", &row.s), 0);
  const std::vector<TLeaf*> leaves = {tree->GetLeaf("x"), tree->GetLeaf("i"), tree->GetLeaf("a"),
                                      tree->GetLeaf("s")};
  const auto leavesHold = [&](long long entry) {
    const Row want = expected(entry);
    for (TLeaf* leaf : leaves)
      EXPECT_EQ(leaf->EntryRead(), entry) << leaf->GetName();
    EXPECT_EQ(leaves[0]->GetValue(), want.x);
    EXPECT_EQ(leaves[1]->GetValue(), want.i);
    EXPECT_EQ(leaves[2]->GetValue(2), want.a[2]);
    EXPECT_EQ(leaves[3]->GetValue(), want.s);
  };
  const auto read = [&](long long entry, double* x) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    // 26 bytes per entry: double 8, int 4, three floats 12, short 2.
    ASSERT_EQ(tree->GetEntry(entry), 8 + 4 + 12 + 2);
    const Row want = expected(entry);
    EXPECT_EQ(*x, want.x);
    EXPECT_EQ(row.i, want.i);
    EXPECT_EQ(std::memcmp(row.a, want.a, sizeof row.a), 0);
    EXPECT_EQ(row.s, want.s);
    leavesHold(entry);
  };

  for (long long entry = 0; entry < kEntries; ++entry)
    read(entry, &row.x);
  for (long long entry = kEntries - 1; entry >= 0; --entry)
    read(entry, &row.x);
  // A fixed-seed linear congruential generator gives a reproducible random order; the shift drops
  // its weak low bits.
  unsigned state = 12345;
  for (int step = 0; step < 2000; ++step) {
    state = state * 1103515245u + 12345u;
    read(static_cast<long long>((state >> 8) % kEntries), &row.x);
  }

  // A new address in the middle of a basket takes the values from then on; the old one keeps
  // what it had.
  read(150, &row.x);
  // Entries 151 to 399 land in otherX; row.x must still hold entry 150's value afterwards.
  ASSERT_EQ(tree->SetBranchAddress("x", &otherX), 0);
  for (long long entry = 151; entry < 400; ++entry)
    read(entry, &otherX);
  EXPECT_EQ(row.x, expected(150).x);
  ASSERT_EQ(tree->SetBranchAddress("x", &row.x), 0);
  for (long long entry = 400; entry < 500; ++entry)
    read(entry, &row.x);

  // Without an address the leaf alone holds the values.
  int untouched = 1;
  ASSERT_EQ(tree->SetBranchAddress("i", &untouched), 0);
  // A null address unbinds i: the leaves still hold every value and untouched keeps 1, while
  // GetEntry still reads all 26 bytes.
  ASSERT_EQ(tree->SetBranchAddress("i", nullptr), 0);
  for (long long entry = 500; entry < 600; ++entry) {
    ASSERT_EQ(tree->GetEntry(entry), 8 + 4 + 12 + 2);
    EXPECT_EQ(row.x, expected(entry).x);
    leavesHold(entry);
  }
  EXPECT_EQ(untouched, 1);
  ASSERT_EQ(tree->SetBranchAddress("i", &row.i), 0);

  // One branch read on its own between entries of the tree, in its basket and in another one.
  TBranch* x = tree->GetBranch("x");
  // x->GetEntry moves only x's leaf to other; i's leaf stays at 602, and the following reads of
  // 602 and 603 must bring x back in step with the tree.
  for (long long other : {601LL, 603LL, 10LL, kEntries - 1}) {
    read(602, &row.x);
    ASSERT_EQ(x->GetEntry(other), 8);
    EXPECT_EQ(row.x, expected(other).x);
    EXPECT_EQ(leaves[0]->EntryRead(), other);
    EXPECT_EQ(leaves[0]->GetValue(), expected(other).x);
    EXPECT_EQ(leaves[1]->EntryRead(), 602);
    read(602, &row.x);
    read(603, &row.x);
  }

  // Reading all values of a leaf at once loads the branch's baskets again.
  read(700, &row.x);
  // Returns x for all 997 entries; the sequential reads afterwards check the tree's own reading is
  // undisturbed.
  const std::vector<double> xs = leaves[0]->GetAllValues<double>();
  ASSERT_EQ(xs.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(xs[123], expected(123).x);
  for (long long entry = 701; entry < 800; ++entry)
    read(entry, &row.x);
  // kEntries is one past the last entry, so nothing is read.
  EXPECT_EQ(tree->GetEntry(kEntries), 0);
  file.Close();
  std::filesystem::remove(path);
}

TEST(TTree, TypedBranchNamesKeepTheBracketLeavesDoNot) {
  TDirectory::TContext noFile(nullptr);
  TTree tree("t", "names");
  double p4[4] = {1, 2, 3, 4};
  double vtx[3] = {5, 6, 7};
  // Passing an array with no leaf list: the branch keeps the bracketed name, the title gains "/D",
  // the leaf drops the bracket and keeps the dimension in its title; &vtx deduces "vtx[3]/D".
  TBranch* bracketed = tree.Branch("evtTrueNuP4[4]", p4);
  TBranch* deduced = tree.Branch("vtx", &vtx);
  EXPECT_STREQ(bracketed->GetName(), "evtTrueNuP4[4]");
  EXPECT_STREQ(bracketed->GetTitle(), "evtTrueNuP4[4]/D");
  auto* leaf = static_cast<TLeaf*>(bracketed->GetListOfLeaves()->At(0));
  EXPECT_STREQ(leaf->GetName(), "evtTrueNuP4");
  EXPECT_STREQ(leaf->GetTitle(), "evtTrueNuP4[4]");
  EXPECT_EQ(leaf->GetLenStatic(), 4);
  EXPECT_STREQ(leaf->ClassName(), "TLeafD");
  EXPECT_STREQ(deduced->GetTitle(), "vtx[3]/D");
  tree.Fill();
  // After one Fill the in-memory leaf reads back that entry's four values.
  EXPECT_EQ(leaf->GetAllValues<double>(), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_EQ(tree.GetLeaf("vtx")->GetAllValues<double>(), (std::vector<double>{5, 6, 7}));
}

TEST(TTree, RefusesBadBranches) {
  TDirectory::TContext noFile(nullptr);
  TTree tree("t", "errors");
  int x = 0;
  tree.Branch("x", &x);
  // Each of these is refused: a duplicate name, a counter that is not a branch, a double used as
  // counter, and an unknown class name.
  EXPECT_THROW(tree.Branch("x", &x), std::invalid_argument);
  float v[4];
  EXPECT_THROW(tree.Branch("v", v, "v[missing]/F"), std::invalid_argument);
  double d = 0;
  tree.Branch("d", &d);
  EXPECT_THROW(tree.Branch("w", v, "w[d]/F"), std::invalid_argument);
  EXPECT_THROW(tree.Branch("obj", "NoSuchClass", &v), std::invalid_argument);
  // An unknown branch name yields -5, not an exception.
  EXPECT_EQ(tree.SetBranchAddress("nothing", &x), -5);
  TTree unbound("u", "no address");
  unbound.Branch("y", static_cast<void*>(nullptr), "y/I");
  // Filling a branch with a null address throws logic_error.
  EXPECT_THROW(unbound.Fill(), std::logic_error);
}

struct CompressionCase {
  int settings;
  const char* label;
};

class FlatRoundTrip : public ::testing::TestWithParam<CompressionCase> {};

TEST_P(FlatRoundTrip, EveryLeafTypeSurvivesWriteAndRead) {
  // The label keeps the three compression cases in separate files.
  const std::string path = TempPath(std::string("flat_") + GetParam().label + ".root");
  constexpr int kEntries = 250;
  std::vector<long long> basketEntries;
  {
    TFile file(path.c_str(), "RECREATE", "", GetParam().settings);
    ASSERT_FALSE(file.IsZombie());
    TTree* tree = new TTree("flat", "every leaf type");
    FlatRow row{};
    // A 400-byte basket size spreads each branch over several baskets, e.g. 250 doubles take 2000
    // bytes, hence more than 3 baskets for d.
    BookFlat(*tree, row, 400);
    for (int entry = 0; entry < kEntries; ++entry) {
      row.Set(entry);
      tree->Fill();
    }
    file.Write();
    // v's basket boundaries are recorded before Close to compare with what the file reads back.
    basketEntries = tree->GetBranch("v")->GetBasketEntry();
    file.Close();
  }
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  auto* tree = file.Get<TTree>("flat");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetEntries(), kEntries);
  // 17 is the number of branches BookFlat books.
  EXPECT_EQ(tree->GetListOfBranches()->GetEntries(), 17);
  EXPECT_STREQ(tree->GetLeaf("g")->ClassName(), "TLeafG");
  EXPECT_GT(tree->GetBranch("d")->GetWriteBasket(), 3);
  EXPECT_EQ(tree->GetBranch("v")->GetBasketEntry(), basketEntries);
  // v, whose entries vary in size, keeps an entry offset table; fixed-size d has none.
  EXPECT_GT(tree->GetBranch("v")->GetEntryOffsetLen(), 0);
  EXPECT_EQ(tree->GetBranch("d")->GetEntryOffsetLen(), 0);
  EXPECT_EQ(tree->GetBranch("d")->GetCompressionSettings(), GetParam().settings);

  FlatRow row{};
  BindFlat(*tree, row);
  for (int entry = 0; entry < kEntries; ++entry) {
    SCOPED_TRACE(entry);
    // Filling with 0x55 before each read makes a field the read misses show as a mismatch instead
    // of a leftover from the previous entry.
    std::memset(&row, 0x55, sizeof row);
    ASSERT_GT(tree->GetEntry(entry), 0);
    ExpectRow(row, entry);
  }
  const auto strings = tree->GetLeaf("text")->GetAllStrings();
  ASSERT_EQ(strings.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(strings[123], "entry-123");
  const auto lengths = tree->GetLeaf("v")->GetAllLengths();
  // Entry 7 gives n = 7 % 5 = 2.
  EXPECT_EQ(lengths[7], 2);
  // Entry 9 gives 2^63 + 9.
  EXPECT_EQ(tree->GetLeaf("ull")->GetAllValues<unsigned long long>()[9], (1ULL << 63) + 9);
  file.Close();

  // jsroot, an independent reader, sees the values that were filled.
  using root::testing::Json;
  // Only every seventh row is compared; rows are indexed by entry number.
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"flat"}));
  const auto& rows = dump["objects"]["flat"]["rows"].Elements();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  for (int entry = 0; entry < kEntries; entry += 7) {
    SCOPED_TRACE(entry);
    FlatRow want{};
    want.Set(entry);
    const Json& seen = rows[static_cast<std::size_t>(entry)];
    EXPECT_EQ(seen["flag"].Bool(), want.flag);
    EXPECT_EQ(seen["c"].Number(), want.c);
    EXPECT_EQ(seen["uc"].Number(), want.uc);
    EXPECT_EQ(seen["s"].Number(), want.s);
    EXPECT_EQ(seen["us"].Number(), want.us);
    EXPECT_EQ(seen["i"].Number(), want.i);
    EXPECT_EQ(seen["ui"].Number(), want.ui);
    // JSON numbers are doubles, so ll is compared after the same conversion.
    EXPECT_EQ(seen["ll"].Number(), static_cast<double>(want.ll));
    EXPECT_EQ(std::stoull(seen["ull"].String()), want.ull);
    EXPECT_EQ(seen["g"].Number(), want.g);
    EXPECT_EQ(seen["ug"].Number(), want.ug);
    EXPECT_EQ(seen["f"].Number(), want.f);
    EXPECT_EQ(seen["d"].Number(), want.d);
    EXPECT_EQ(seen["a3"].Numbers(), (std::vector<double>{want.a3[0], want.a3[1], want.a3[2]}));
    EXPECT_EQ(seen["n"].Number(), want.n);
    EXPECT_EQ(seen["v"].Numbers(), std::vector<double>(want.v, want.v + want.n));
    EXPECT_EQ(seen["text"].String(), want.text);
  }
  std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Compression, FlatRoundTrip,
                         ::testing::Values(CompressionCase{0, "none"},
                                           CompressionCase{101, "zlib1"},
                                           CompressionCase{109, "zlib9"}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

TEST(TTree, EmptyTreeInASubdirectoryWithPerBranchCompression) {
  const std::string path = TempPath("subdir.root");
  {
    TFile file(path.c_str(), "RECREATE", "", 101);
    // mkdir then cd makes "sub" the current directory, so trees created next attach there.
    TDirectory* sub = file.mkdir("sub");
    ASSERT_NE(sub, nullptr);
    sub->cd();
    auto* empty = new TTree("empty", "no entries");
    double e = 0;
    empty->Branch("e", &e);
    auto* tree = new TTree("filled", "per-branch compression");
    EXPECT_EQ(tree->GetDirectory(), sub);
    double zeros[50] = {};
    TBranch* packed = tree->Branch("packed", zeros, "packed[50]/D");
    TBranch* raw = tree->Branch("raw", zeros, "raw[50]/D");
    // Overrides the file's setting 101 for this branch only; the setting is read back per branch.
    raw->SetCompressionSettings(0);
    for (int entry = 0; entry < 100; ++entry)
      tree->Fill();
    file.Write();
    // Zeros compress well at zlib level 1; the uncompressed branch stores every byte.
    EXPECT_LT(packed->GetZipBytes() * 10, packed->GetTotBytes());
    EXPECT_EQ(raw->GetZipBytes(), raw->GetTotBytes());
    file.Close();
  }
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  auto* empty = file.Get<TTree>("sub/empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->GetEntries(), 0);
  // A tree with no entries has written no baskets, and GetAllValues gives an empty vector.
  EXPECT_EQ(empty->GetBranch("e")->GetWriteBasket(), 0);
  EXPECT_TRUE(empty->GetLeaf("e")->GetAllValues<double>().empty());
  auto* tree = file.Get<TTree>("sub/filled");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->GetBranch("raw")->GetCompressionSettings(), 0);
  EXPECT_EQ(tree->GetBranch("packed")->GetCompressionSettings(), 101);
  const auto values = tree->GetLeaf("raw")->GetAllValues<double>();
  // 100 entries of 50 doubles each give 5000 values.
  EXPECT_EQ(values.size(), 5000u);
  file.Close();

  using root::testing::Json;
  // "tree:branch" asks jsroot for one branch of the tree in the subdirectory.
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"sub/empty", "sub/filled:raw"}));
  EXPECT_EQ(dump["objects"]["sub/empty"]["entries"].Number(), 0);
  EXPECT_EQ(dump["objects"]["sub/filled:raw"]["rows"].Elements().size(), 100u);
  std::filesystem::remove(path);
}

TEST(TTree, PrintAndScanDescribeTheTree) {
  TDirectory::TContext noFile(nullptr);
  TTree tree("scan", "printing");
  int i = 0;
  char text[8] = "abc";
  tree.Branch("i", &i);
  tree.Branch("text", text, "text/C");
  for (i = 0; i < 3; ++i)
    tree.Fill();
  ::testing::internal::CaptureStdout();
  // Scan(2) prints and returns two rows, so the third row (entry 2) must not appear; Print adds a
  // "*Br" line per branch.
  EXPECT_EQ(tree.Scan(2), 2);
  tree.Print();
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("*        1 *            1 *          abc *"), std::string::npos)
      << printed;
  EXPECT_NE(printed.find("*Br i"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("*        2 *"), std::string::npos) << printed;
}

TEST(TTree, BracketedBranchNamesAreReadBackByJsroot) {
  const std::string path = TempPath("bracketed.root");
  {
    TFile file(path.c_str(), "RECREATE");
    auto* tree = new TTree("fEvent", "fEvent");
    double p4[4] = {};
    int pdg = 0;
    tree->Branch("evtTrueNuPdg", &pdg, 32000, 99);
    tree->Branch("evtTrueNuP4[4]", p4, 32000, 99);
    for (int entry = 0; entry < 3; ++entry) {
      pdg = 12 + entry;
      for (int k = 0; k < 4; ++k)
        p4[k] = entry + 0.5 * k;
      tree->Fill();
    }
    file.Write();
    file.Close();
  }
  using root::testing::Json;
  // jsroot selects branches by expression, where "[4]" would index: it is asked for the leaf.
  const std::string request = "fEvent:evtTrueNuPdg,evtTrueNuP4";
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {request}));
  const Json& seen = dump["objects"][request];
  // jsroot sees the same naming as the in-memory test: the branch keeps "[4]", the leaf does not.
  EXPECT_EQ(seen["branches"][1]["name"].String(), "evtTrueNuP4[4]");
  EXPECT_EQ(seen["branches"][1]["leaves"][0]["name"].String(), "evtTrueNuP4");
  EXPECT_EQ(seen["branches"][1]["leaves"][0]["title"].String(), "evtTrueNuP4[4]");
  const auto& rows = seen["rows"].Elements();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2]["evtTrueNuPdg"].Number(), 14);
  // Entry 2 filled pdg 14 and p4[k] = 2 + 0.5k.
  EXPECT_EQ(rows[2]["evtTrueNuP4"].Numbers(), (std::vector<double>{2, 2.5, 3, 3.5}));
  std::filesystem::remove(path);
}

} // namespace

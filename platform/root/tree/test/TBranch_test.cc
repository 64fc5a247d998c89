/*
 * Writes a small uncompressed tree to a temporary file and damages one record in the saved bytes
 * for each parameter. It then checks that reading the damaged entry throws root::IOError with a
 * message naming branch "x", while an entry in the untouched first basket still reads.
 * WriteSmallTree records each basket's seek and size from the branch. Load, Find, Patch and Store
 * let each Damage lambda find a byte pattern and overwrite it in place, leaving the file the same
 * length. Each lambda returns the entry that must fail, and each case removes its file at the end.
 */
#include "TBranch.h"
#include "TFile.h"
#include "TTree.h"
#include "root/IOError.h"
#include "root/detail/Endian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An uncompressed file with tree "t", branch "x" of 20 ints in baskets of entries
// [0, 8), [8, 16), [16, 20), so that its records can be patched in place.
struct WrittenTree {
  std::string path;
  // File offset of each basket as reported by the branch, in basket order; the lambdas use it to
  // locate a basket or the metadata written after the baskets.
  std::vector<long long> seeks;
  // Size in the file of each basket, parallel to seeks.
  std::vector<int> bytes;
};

WrittenTree WriteSmallTree(const std::string& name) {
  WrittenTree written;
  written.path =
      (std::filesystem::temp_directory_path() / ("roottree_bad_" + name + ".root")).string();
  // Compression setting 0 keeps the file uncompressed, so the big-endian numbers the lambdas
  // search for appear verbatim in the bytes.
  TFile file(written.path.c_str(), "RECREATE", "", 0);
  auto* tree = new TTree("t", "to be damaged");
  int x = 0;
  TBranch* branch = tree->Branch("x", &x, 100);
  for (x = 0; x < 20; ++x)
    tree->Fill();
  file.Write();
  // Taken after Write, so the partial last basket holding entries 16 to 19 has also been written
  // and has a seek.
  written.seeks = branch->GetBasketSeek();
  written.bytes = branch->GetBasketBytes();
  file.Close();
  return written;
}

Bytes Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The empty braces build the end-of-stream iterator, so the whole file is read; a file that
  // cannot be opened gives empty Bytes.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Store(const std::string& path, const Bytes& bytes) {
  // Truncates and rewrites the file; the patched bytes keep the loaded length, so every offset
  // stays valid.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Produces the value in big-endian order, the byte order of ROOT files, so it can be matched
// against raw file bytes.
template <class T> Bytes BigEndian(T value) {
  Bytes bytes(sizeof(T));
  root::detail::StoreBigEndian(value, bytes.data());
  return bytes;
}

// Positions of `pattern` in `bytes` at or after `from`.
std::vector<std::size_t> Find(const Bytes& bytes, const Bytes& pattern, std::size_t from = 0) {
  std::vector<std::size_t> found;
  // Checks every start position where the whole pattern fits, e.g. 10 bytes and a 4-byte pattern
  // try positions 0 to 6; a pattern longer than bytes finds nothing.
  for (std::size_t at = from; at + pattern.size() <= bytes.size(); ++at) {
    if (std::equal(pattern.begin(), pattern.end(),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      found.push_back(at);
    }
  }
  return found;
}

void Patch(Bytes& bytes, std::size_t at, const Bytes& with) {
  // No bounds check: the caller must keep at + with.size() within bytes.
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

struct Damage {
  const char* label;
  // Patches the file; returns the entry whose reading must fail.
  std::function<long long(Bytes&, const WrittenTree&)> apply;
};

class DamagedTree : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedTree, ReadingFailsWithAClearError) {
  // The label doubles as the file name, so cases do not share a file.
  const WrittenTree written = WriteSmallTree(GetParam().label);
  Bytes bytes = Load(written.path);
  const long long badEntry = GetParam().apply(bytes, written);
  Store(written.path, bytes);

  TFile file(written.path.c_str());
  ASSERT_FALSE(file.IsZombie());
  auto* tree = file.Get<TTree>("t");
  ASSERT_NE(tree, nullptr);
  int x = -1;
  tree->SetBranchAddress("x", &x);
  // Every damaged entry returned by the lambdas is at least 9, outside basket [0, 8), so this read
  // shows the file still opens and only later baskets are affected.
  ASSERT_GT(tree->GetEntry(2), 0); // the first basket is intact
  EXPECT_EQ(x, 2);
  try {
    tree->GetEntry(badEntry);
    FAIL() << "reading entry " << badEntry << " did not fail";
  } catch (const root::IOError& error) {
    // Only checks that the message contains the branch name "x"; an exception of another type
    // escapes the catch and fails the test.
    EXPECT_NE(std::string(error.what()).find("x"), std::string::npos) << error.what();
  }
  file.Close();
  std::filesystem::remove(written.path);
}

// The tree record is written after the baskets: patterns are searched past the last basket.
std::size_t AfterBaskets(const WrittenTree& written) {
  // End offset of the last basket: its seek plus its size, the first byte past all baskets.
  return static_cast<std::size_t>(written.seeks.back() + written.bytes.back());
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedTree,
    ::testing::Values(
        Damage{"seek_past_end",
               [](Bytes& bytes, const WrittenTree& written) {
                 // The second basket's seek must appear exactly once after the baskets; replacing
                 // it with 1000000000 sends basket [8, 16) far past the end of the file, so entry
                 // 10 must fail.
                 const auto at =
                     Find(bytes, BigEndian<std::int64_t>(written.seeks[1]), AfterBaskets(written));
                 EXPECT_EQ(at.size(), 1u);
                 Patch(bytes, at.at(0), BigEndian<std::int64_t>(1000000000));
                 return 10LL;
               }},
        Damage{"size_disagrees",
               [](Bytes& bytes, const WrittenTree& written) {
                 // The pattern is a leading byte 1 followed by each basket size as a 32-bit
                 // big-endian number; offset 5 skips that byte and the first size to reach the
                 // second basket's size, which is made one larger.
                 Bytes table{1};
                 for (int size : written.bytes) {
                   const Bytes one = BigEndian<std::int32_t>(size);
                   table.insert(table.end(), one.begin(), one.end());
                 }
                 const auto at = Find(bytes, table, AfterBaskets(written));
                 EXPECT_EQ(at.size(), 1u);
                 Patch(bytes, at.at(0) + 5, BigEndian<std::int32_t>(written.bytes[1] + 1));
                 return 9LL;
               }},
        Damage{"entries_beyond_baskets",
               [](Bytes& bytes, const WrittenTree& written) {
                 // fBasketSize 100, fEntryOffsetLen 0, fWriteBasket 3 -> 2: the last basket is
                 // lost.
                 const Bytes fields{0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 3};
                 // Offset 11 is the low byte of the trailing 3, so it becomes 2 and entry 18, in
                 // basket [16, 20), has no basket left.
                 const auto at = Find(bytes, fields, AfterBaskets(written));
                 EXPECT_EQ(at.size(), 1u);
                 bytes.at(at.at(0) + 11) = 2;
                 return 18LL;
               }},
        Damage{"basket_entry_count",
               [](Bytes& bytes, const WrittenTree& written) {
                 // fNevBuf sits 9 bytes before the end of the basket key header (before fLast
                 // and the flag): the second basket claims 9 entries instead of 8.
                 const auto seek = static_cast<std::size_t>(written.seeks[1]);
                 // Reads the 16-bit key length stored 14 bytes into the second basket's key, then
                 // steps back 9 bytes from the end of the key header.
                 const auto keylen =
                     root::detail::LoadBigEndian<std::int16_t>(&bytes.at(seek + 14));
                 const std::size_t nevBuf = seek + static_cast<std::size_t>(keylen) - 9;
                 // Confirms the offset arithmetic landed on the field holding 8 before it is
                 // overwritten; entry 12 lies in that basket.
                 EXPECT_EQ(root::detail::LoadBigEndian<std::int32_t>(&bytes.at(nevBuf)), 8);
                 Patch(bytes, nevBuf, BigEndian<std::int32_t>(9));
                 return 12LL;
               }}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

} // namespace

#include "TFile.h"
#include "TKey.h"
#include "root/IOError.h"
#include "root/testing/GenuineFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
const std::string kRootFiles = root::testing::kGenuineFileDirectory;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Facts about the file the cases corrupt (its keys are zlib-compressed), found by reading its
// bytes: the position of key "h1d" and of the copy of its header in the key list.
struct Layout {
  std::size_t keyOne = 0;
  std::size_t listedOne = 0;
  std::int32_t keylen = 0;
};

Layout FindLayout(const Bytes& bytes) {
  TFile file((kRootFiles + "gohep-gauss-h1.root").c_str());
  TKey* key = file.GetKey("h1d");
  Layout layout;
  layout.keyOne = static_cast<std::size_t>(key->GetSeekKey());
  layout.keylen = key->GetKeylen();
  const auto begin = bytes.begin() + static_cast<long>(layout.keyOne);
  const auto copy = std::search(begin + 1, bytes.end(), begin, begin + layout.keylen);
  layout.listedOne = static_cast<std::size_t>(copy - bytes.begin());
  return layout;
}

struct Corruption {
  const char* what;
  std::function<void(Bytes&, const Layout&)> corrupt;
  bool opens; // false: the file is a zombie; true: it opens and reading "h1d" fails
};

class TFileCorrupt : public ::testing::TestWithParam<Corruption> {};

// A damaged file is either a zombie with a message, or opens and the damaged object's read
// fails with an exception naming the file (Get prints it and returns nullptr). Never a crash:
// the tests run under the address and undefined-behaviour sanitizers.
TEST_P(TFileCorrupt, IsRefusedCleanly) {
  const Bytes original = ReadAll(kRootFiles + "gohep-gauss-h1.root");
  ASSERT_FALSE(original.empty());
  const Layout layout = FindLayout(original);
  ASSERT_LT(layout.listedOne, original.size());
  Bytes bytes = original;
  GetParam().corrupt(bytes, layout);
  const std::string path =
      std::string("corrupt-") + std::to_string(std::hash<std::string>{}(GetParam().what)) + ".root";
  WriteAll(path, bytes);
  TFile file(path.c_str());
  if (!GetParam().opens) {
    EXPECT_TRUE(file.IsZombie());
    EXPECT_FALSE(file.GetErrorMessage().empty());
    EXPECT_NE(file.GetErrorMessage().find(path), std::string::npos) << file.GetErrorMessage();
    return;
  }
  ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  TKey* key = file.GetKey("h1d");
  ASSERT_NE(key, nullptr);
  EXPECT_THROW(key->ReadPayload(), root::IOError);
  EXPECT_EQ(file.Get("h1d"), nullptr);
  // The other keys are intact.
  EXPECT_EQ(file.GetKey("h1f")->ReadPayload().size(),
            static_cast<std::size_t>(file.GetKey("h1f")->GetObjlen()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TFileCorrupt,
    ::testing::Values(
        Corruption{"wrong magic", [](Bytes& b, const Layout&) { b[0] = 'R'; }, false},
        Corruption{"empty file", [](Bytes& b, const Layout&) { b.clear(); }, false},
        Corruption{"header only", [](Bytes& b, const Layout&) { b.resize(30); }, false},
        Corruption{"truncated to half", [](Bytes& b, const Layout&) { b.resize(b.size() / 2); },
                   false},
        Corruption{"fBEGIN past the end", [](Bytes& b, const Layout&) { Put32(b, 8, 0x7FFFFFF0); },
                   false},
        Corruption{"StreamerInfo past the end",
                   [](Bytes& b, const Layout&) { Put32(b, 37, 0x7FFFFFF0); }, false},
        Corruption{"listed key with negative fNbytes",
                   [](Bytes& b, const Layout& l) { Put32(b, l.listedOne, 0xFFFFFF00); }, false},
        Corruption{"listed key with fKeylen beyond fNbytes",
                   [](Bytes& b, const Layout& l) { b[l.listedOne + 14] = 0x7F; }, false},
        Corruption{"key record moved past the end",
                   [](Bytes& b, const Layout& l) { Put32(b, l.listedOne + 18, 0x7FFFFF00); }, true},
        Corruption{"key record whose fNbytes disagrees with its listing",
                   [](Bytes& b, const Layout& l) { Put32(b, l.keyOne, 50); }, true},
        Corruption{"compressed block that lies about its size",
                   [](Bytes& b, const Layout& l) {
                     b[l.keyOne + static_cast<std::size_t>(l.keylen) + 6] ^= 0x40;
                   },
                   true},
        Corruption{"compressed block with an unknown tag",
                   [](Bytes& b, const Layout& l) {
                     b[l.keyOne + static_cast<std::size_t>(l.keylen)] = 'Q';
                   },
                   true},
        Corruption{"compressed data damaged",
                   [](Bytes& b, const Layout& l) {
                     for (std::size_t i = 20; i < 60; ++i)
                       b[l.keyOne + static_cast<std::size_t>(l.keylen) + i] ^= 0xA5;
                   },
                   true}));

TEST(TFileOpen, MissingFileIsAZombie) {
  TFile file("no/such/file.root");
  EXPECT_TRUE(file.IsZombie());
  EXPECT_FALSE(file.IsOpen());
  EXPECT_NE(file.GetErrorMessage().find("cannot open"), std::string::npos);
  EXPECT_EQ(TFile::Open("no/such/file.root"), nullptr);
  EXPECT_EQ(TDirectory::CurrentDirectory(), nullptr);
}

TEST(TFileOpen, UnknownOptionIsAZombie) {
  TFile file("whatever.root", "SHRED");
  EXPECT_TRUE(file.IsZombie());
  EXPECT_FALSE(std::filesystem::exists("whatever.root"));
}

} // namespace

namespace {

// A subdirectory whose record points its key list past the end of the file: the file opens,
// loading that directory throws with the file named, and Get reports it and returns nullptr.
TEST(TFileCorruptDirectory, SubdirectoryWithABadKeyListPosition) {
  Bytes bytes = ReadAll(kRootFiles + "gohep-dirs-6.14.00.root");
  std::size_t record = 0;
  {
    TFile file((kRootFiles + "gohep-dirs-6.14.00.root").c_str());
    TKey* key = file.GetKey("dir1");
    ASSERT_NE(key, nullptr);
    record = static_cast<std::size_t>(key->GetSeekKey() + key->GetKeylen());
  }
  // TDirectory v5: version(2) ctime(4) mtime(4) nbyteskeys(4) nbytesname(4) seekdir(4)
  // seekparent(4) seekkeys(4).
  Put32(bytes, record + 26, 0x7FFFFF00);
  const std::string path = "corrupt-directory.root";
  WriteAll(path, bytes);
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie());
  try {
    file.GetDirectory("dir1");
    FAIL() << "no error";
  } catch (const root::IOError& error) {
    EXPECT_EQ(error.Path(), path);
  }
  EXPECT_EQ(file.Get("dir1/dir11/h1"), nullptr);
  EXPECT_EQ(file.Get("dir1"), nullptr);
  EXPECT_NE(file.GetDirectory("dir3"), nullptr);
}

} // namespace

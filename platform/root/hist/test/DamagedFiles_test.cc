// Histogram files with damaged bytes: no damage to a key list or a record header changes what Get
// returns without an error or a warning, and a damaged StreamerInfo record spoils only the
// objects that need it.
#include "TFile.h"
#include "TH1F.h"
#include "TKey.h"
#include "TList.h"
#include "root/WriteBuffer.h"
#include "root/detail/Endian.h"
#include "root/testing/GenuineFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using root::testing::GenuineFile;
using Bytes = std::vector<std::uint8_t>;

Bytes Load(const std::string& path) {
  std::ifstream in{path, std::ios::binary};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Store(const std::string& path, const Bytes& bytes) {
  std::ofstream{path, std::ios::binary}.write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

/// What Get returns for each of `paths` in `file`, as the object's stored form (nullopt: null).
std::map<std::string, std::optional<Bytes>> GetAll(TFile& file,
                                                   const std::vector<std::string>& paths) {
  std::map<std::string, std::optional<Bytes>> read;
  for (const std::string& path : paths) {
    TObject* object = file.IsZombie() ? nullptr : file.Get(path.c_str());
    if (object == nullptr) {
      read[path] = std::nullopt;
      continue;
    }
    root::WriteBuffer buffer;
    object->Streamer(buffer);
    read[path] = buffer.Release();
  }
  return read;
}

/// The byte ranges [first, end) of the key lists of `directory` and its subdirectories, and of
/// the record header of every key they list.
void KeyBytes(TDirectory& directory, std::set<std::int64_t>& offsets) {
  const std::int64_t list = directory.GetSeekKeys();
  for (std::int64_t at = list; at < list + directory.GetNbytesKeys(); ++at)
    offsets.insert(at);
  for (TObject* element : *directory.GetListOfKeys()) {
    const auto& key = *static_cast<TKey*>(element);
    for (std::int64_t at = key.GetSeekKey(); at < key.GetSeekKey() + key.GetKeylen(); ++at)
      offsets.insert(at);
    if (std::string(key.GetClassName()) == "TDirectory")
      KeyBytes(*directory.GetDirectory(key.GetName()), offsets);
  }
}

struct SweepCase {
  const char* name;
  const char* file;
  std::vector<std::string> paths;
};

std::string SweepName(const ::testing::TestParamInfo<SweepCase>& sweep) {
  return sweep.param.name;
}

void PrintTo(const SweepCase& sweep, std::ostream* out) {
  *out << sweep.file;
}

class KeyByteFlips : public ::testing::TestWithParam<SweepCase> {};

TEST_P(KeyByteFlips, NeverChangeWhatGetReturnsWithoutAMessage) {
  const SweepCase& c = GetParam();
  const std::string original = GenuineFile(c.file);
  std::set<std::int64_t> offsets;
  std::map<std::string, std::optional<Bytes>> expected;
  {
    TFile file(original.c_str());
    ASSERT_FALSE(file.IsZombie());
    ASSERT_NE(file.GetCompressionSettings() % 100, 0) << "the sweep wants compressed payloads";
    KeyBytes(file, offsets);
    expected = GetAll(file, c.paths);
  }
  for (const auto& [path, object] : expected)
    ASSERT_TRUE(object.has_value()) << path;
  const Bytes bytes = Load(original);
  const std::string damaged = std::string("flipped-") + c.file;
  int flips = 0;
  int noticed = 0;
  for (const std::int64_t offset : offsets) {
    for (const std::uint8_t pattern : {0x01, 0x20, 0x80}) {
      Bytes copy = bytes;
      copy[static_cast<std::size_t>(offset)] ^= pattern;
      Store(damaged, copy);
      ::testing::internal::CaptureStderr();
      std::map<std::string, std::optional<Bytes>> got;
      {
        TFile file(damaged.c_str());
        got = GetAll(file, c.paths);
      }
      const std::string messages = ::testing::internal::GetCapturedStderr();
      ++flips;
      if (got == expected)
        continue;
      ++noticed;
      EXPECT_FALSE(messages.empty()) << "flipping bits " << int{pattern} << " of byte " << offset
                                     << " changed what Get returns without an error or a warning";
    }
  }
  // The sweep reaches the names, classes and cycles: some flips must change what Get returns.
  EXPECT_GT(noticed, flips / 10) << flips << " flips";
}

INSTANTIATE_TEST_SUITE_P(
    HistogramFiles, KeyByteFlips,
    ::testing::Values(
        SweepCase{"TopKeys", "gohep-gauss-h1.root", {"h1d", "h1f", "h1d-var", "h1f-var"}},
        SweepCase{"NestedKeys", "gohep-dirs-6.14.00.root", {"dir1/dir11/h1"}}),
    SweepName);

TEST(KeyList, AnEntryThatDoesNotMatchItsRecordIsAnErrorNamingBoth) {
  const std::string original = GenuineFile("gohep-gauss-h1.root");
  Bytes bytes = Load(original);
  std::int64_t name = -1;
  {
    TFile file(original.c_str());
    // The entry of "h1f" in the key list: its class "TH1F" and its name, each with a length
    // byte.
    const std::string entry = "\x04TH1F\x03h1f";
    const auto first = bytes.begin() + file.GetSeekKeys();
    const auto found = std::search(first, first + file.GetNbytesKeys(), entry.begin(), entry.end());
    if (found != first + file.GetNbytesKeys())
      name = (found - bytes.begin()) + static_cast<std::int64_t>(entry.size()) - 1;
  }
  ASSERT_GT(name, 0);
  bytes[static_cast<std::size_t>(name)] = 'g'; // the list now names "h1g"
  Store("renamed-h1f.root", bytes);
  TFile file("renamed-h1f.root");
  ASSERT_FALSE(file.IsZombie());
  for (const char* asked : {"h1f", "h1g"}) {
    SCOPED_TRACE(asked);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(file.Get(asked), nullptr);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Contains(messages, "'h1g' (TH1F, cycle 1)")) << messages;
    EXPECT_TRUE(Contains(messages, "'h1f' (TH1F, cycle 1)")) << messages;
    EXPECT_TRUE(Contains(messages, "renamed-h1f.root")) << messages;
  }
  // The other keys read.
  EXPECT_NE(file.Get("h1d"), nullptr);
}

TEST(DamagedStreamerInfo, SpoilsOnlyTheObjectsThatNeedIt) {
  // A genuine ROOT 5.34 histogram stored at class versions that are read through the file's
  // StreamerInfo (TAttLine 1, TAxis 9), and one written here at the versions of the built-in
  // records.
  const std::string path = "damaged-streamerinfo.root";
  std::filesystem::copy_file(GenuineFile("uproot-hepdata-example.root"), path,
                             std::filesystem::copy_options::overwrite_existing);
  {
    TFile file(path.c_str(), "UPDATE");
    ASSERT_FALSE(file.IsZombie());
    TH1F current("current", "written here", 4, 0.0, 4.0);
    current.SetDirectory(nullptr);
    for (int bin = 1; bin <= 4; ++bin)
      current.Fill(bin - 0.5, bin);
    file.WriteObject(current);
  }
  // One byte in the middle of the compressed StreamerInfo payload (the header holds fSeekInfo at
  // byte 37 and fNbytesInfo at byte 41 in the 32-bit layout; the key's fKeylen is at 14).
  Bytes bytes = Load(path);
  const auto seekInfo = root::detail::LoadBigEndian<std::int32_t>(bytes.data() + 37);
  const auto nbytesInfo = root::detail::LoadBigEndian<std::int32_t>(bytes.data() + 41);
  const auto keylen = root::detail::LoadBigEndian<std::int16_t>(bytes.data() + seekInfo + 14);
  bytes[static_cast<std::size_t>(seekInfo + keylen + (nbytesInfo - keylen) / 2)] ^= 0x55;
  Store(path, bytes);

  ::testing::internal::CaptureStderr();
  TFile file(path.c_str());
  const std::string opening = ::testing::internal::GetCapturedStderr();
  ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  EXPECT_TRUE(Contains(opening, "Warning")) << opening;
  EXPECT_TRUE(Contains(opening, path + ": the StreamerInfo record is damaged")) << opening;

  auto* current = file.Get<TH1F>("current");
  ASSERT_NE(current, nullptr);
  for (int bin = 1; bin <= 4; ++bin)
    EXPECT_EQ(current->GetBinContent(bin), bin);

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(file.Get("hpx"), nullptr);
  const std::string reading = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Contains(reading, "class version")) << reading;
  EXPECT_TRUE(Contains(reading, "its StreamerInfo record is damaged")) << reading;

  // Updating would replace the record with what could be read of it.
  ::testing::internal::CaptureStderr();
  TFile update(path.c_str(), "UPDATE");
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(update.IsZombie());
  EXPECT_TRUE(Contains(update.GetErrorMessage(), "StreamerInfo record is damaged"))
      << update.GetErrorMessage();
}

} // namespace

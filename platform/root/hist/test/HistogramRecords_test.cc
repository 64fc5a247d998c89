// Histogram records in ROOT's encoding: byte layout facts and refusal of damaged records.

#include "TH1F.h"
#include "TH2F.h"
#include "TRandom.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

/// A histogram written as an object pointer (byte count, class tag, record) into a buffer.
std::vector<std::uint8_t> Serialize(const TObject& object) {
  root::WriteBuffer out;
  out.WriteObjectPointer(&object);
  return out.Release();
}

std::unique_ptr<TObject> Deserialize(const std::vector<std::uint8_t>& bytes) {
  root::ReadBuffer in(bytes, 0, "<test record>");
  root::ObjectRef ref = in.ReadObjectPointer();
  return std::move(ref.owned);
}

std::size_t Find(const std::vector<std::uint8_t>& bytes, const std::string& text) {
  const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
  return static_cast<std::size_t>(at - bytes.begin());
}

std::uint16_t ReadU16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

class Records : public ::testing::Test {
protected:
  void SetUp() override { TH1::AddDirectory(kFALSE); }
  void TearDown() override { TH1::AddDirectory(kTRUE); }
};

} // namespace

TEST_F(Records, VersionsOfTheWrittenLayout) {
  TH2F h("h", "t", 2, 0, 1, 3, 0, 1);
  const auto bytes = Serialize(h);
  // Pointer: u32 byte count, u32 new-class tag, "TH2F\0"; then each record is u32 byte count
  // and u16 version: TH2F 4, TH2 5, TH1 8, TNamed 1.
  const std::size_t afterName = Find(bytes, std::string("TH2F") + '\0') + 5;
  EXPECT_EQ(ReadU16(bytes, afterName + 4), 4);
  EXPECT_EQ(ReadU16(bytes, afterName + 10), 5);
  EXPECT_EQ(ReadU16(bytes, afterName + 16), 8);
  EXPECT_EQ(ReadU16(bytes, afterName + 22), 1);
  // The axes follow as TAxis version 10 records named xaxis, yaxis, zaxis.
  const std::size_t xaxis = Find(bytes, "xaxis");
  ASSERT_LT(xaxis, bytes.size());
  EXPECT_LT(Find(bytes, "yaxis"), bytes.size());
  EXPECT_LT(Find(bytes, "zaxis"), bytes.size());
  // The cells close the record: i32 count (4 x 5 = 20) then 20 floats.
  const std::size_t countAt = bytes.size() - 20 * 4 - 4;
  EXPECT_EQ(bytes[countAt + 3], 20);
  EXPECT_EQ(bytes[countAt], 0);
}

TEST_F(Records, RoundTripThroughABuffer) {
  TH1F h("h", "title", 3, 0, 3);
  h.Fill(1.5, 2.0);
  h.GetXaxis()->SetTitle("x");
  h.GetXaxis()->CenterTitle();
  h.GetXaxis()->SetTitleOffset(1.4f);
  h.SetStats(kFALSE);
  const auto copy = Deserialize(Serialize(h));
  auto* read = dynamic_cast<TH1F*>(copy.get());
  ASSERT_NE(read, nullptr);
  EXPECT_DOUBLE_EQ(read->GetBinContent(2), 2.0);
  EXPECT_DOUBLE_EQ(read->GetBinError(2), 2.0);
  EXPECT_STREQ(read->GetXaxis()->GetTitle(), "x");
  EXPECT_TRUE(read->GetXaxis()->TestBit(TAxis::kCenterTitle));
  EXPECT_FLOAT_EQ(read->GetXaxis()->GetTitleOffset(), 1.4f);
  EXPECT_TRUE(read->TestBit(TH1::kNoStats));
  EXPECT_EQ(read->GetDirectory(), nullptr); // attaching is the directory's business
}

TEST_F(Records, EveryTruncationIsRefused) {
  TH1F h("h", "t", 2, 0, 1);
  h.Fill(0.25);
  const auto bytes = Serialize(h);
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    const std::vector<std::uint8_t> cut(bytes.begin(),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_THROW(Deserialize(cut), root::IOError) << "length " << length;
  }
}

TEST_F(Records, DamagedFieldsAreRefused) {
  TH1F h("h", "t", 2, 0, 1);
  const auto good = Serialize(h);
  const std::size_t afterName = Find(good, std::string("TH1F") + '\0') + 5;
  struct Damage {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> bytes;
  };
  const std::size_t cellsCount = good.size() - 4 * 4 - 4;
  const Damage damages[] = {
      {"TH1F version 9", afterName + 4, {0, 9}},
      {"TH1 version 3", afterName + 10, {0, 3}},
      {"cell count 3 instead of 4", cellsCount, {0, 0, 0, 3}},
      {"negative cell count", cellsCount, {0xff, 0xff, 0xff, 0xfe}},
      {"huge cell count", cellsCount, {0x7f, 0xff, 0xff, 0xff}},
  };
  for (const Damage& damage : damages) {
    std::vector<std::uint8_t> bad = good;
    std::copy(damage.bytes.begin(), damage.bytes.end(),
              bad.begin() + static_cast<std::ptrdiff_t>(damage.at));
    EXPECT_THROW(Deserialize(bad), root::IOError) << damage.what;
  }
  // The x axis's bin count set to 0 is refused as well.
  std::vector<std::uint8_t> noBins = good;
  // fNbins follows the TAttAxis record of the x axis: find it as the i32 2 right after the
  // axis attributes (title font 42 = 0x002a closes them).
  const std::size_t xaxis = Find(noBins, "xaxis");
  std::size_t at = xaxis;
  while (at + 6 < noBins.size() &&
         !(noBins[at] == 0 && noBins[at + 1] == 0x2a && noBins[at + 2] == 0 &&
           noBins[at + 3] == 0 && noBins[at + 4] == 0 && noBins[at + 5] == 2)) {
    ++at;
  }
  ASSERT_LT(at + 6, noBins.size());
  noBins[at + 5] = 0;
  EXPECT_THROW(Deserialize(noBins), root::IOError);
}

TEST_F(Records, RandomDamageNeverBreaksTheReader) {
  // Flip one to three bytes of a valid record many times: each read either succeeds with a
  // consistent histogram or throws root::IOError (the sanitizers catch any bad access).
  TH2F h("h", "t", 3, 0, 1, 2, 0, 1);
  h.Fill(0.5, 0.5, 2.0);
  const auto good = Serialize(h);
  TRandom random(42);
  int refused = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<std::uint8_t> bad = good;
    const int flips = 1 + static_cast<int>(random.Integer(3));
    for (int f = 0; f < flips; ++f) {
      bad[random.Integer(static_cast<UInt_t>(bad.size()))] ^=
          static_cast<std::uint8_t>(1 + random.Integer(255));
    }
    try {
      const auto object = Deserialize(bad);
      if (const auto* read = dynamic_cast<const TH1*>(object.get())) {
        // Whatever was read is self-consistent: every cell can be reached.
        for (Int_t bin = 0; bin < read->GetNcells(); ++bin) {
          (void)read->GetBinContent(bin);
          (void)read->GetBinError(bin);
        }
      }
    } catch (const root::IOError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 0);
}

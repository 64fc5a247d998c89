// Raw-data products through the generic streamer with pennick's registrations: the stored
// bytes of a small record worked out by hand, and every member read back.
#include "DictionaryTestHelpers.h"
#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using dictionary_test::Streamed;
using dictionary_test::StreamedCopy;

// Same fixture as the stored-data test, returning DICTIONARY_LIBRARY.
class StreamedRawDataTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

TEST_F(StreamedRawDataTest, HeaderBytesAreRootsRecord) {
  // Byte count 10 (2 version bytes + two 4-byte members) with the 0x40000000 flag, version 11,
  // then fStatus and fDetId big-endian.
  const rawdata::DAQHeader header(2, 0x01020304u);
  // Reading the bytes: 0x0A is the byte count 10, 0x000B is version 11, then 0x01020304 is the
  // status and 0x00000002 the detector.
  const std::vector<std::uint8_t> expected = {0x40, 0x00, 0x00, 0x0A, 0x00, 0x0B, 0x01,
                                              0x02, 0x03, 0x04, 0x00, 0x00, 0x00, 0x02};
  // Compared byte for byte, so any change in member order, member type or class version breaks
  // this test.
  EXPECT_EQ(Streamed("rawdata::DAQHeader", &header), expected);
}

TEST_F(StreamedRawDataTest, DigitsKeepEveryMember) {
  // Two digits: the first sets every member, and the second stays default apart from its TDC list.
  std::vector<rawdata::RawDigit> digits(2);
  // ADC samples include both ends of the int16 range, -32768 and 32767.
  digits[0] = rawdata::RawDigit(123456, 0xABCDEF01u, {-5, 0, 32767, -32768}, -42);
  digits[0].SetVersion(3);
  digits[0].SetMC();
  digits[0].fFrameSequenceNumber = 200;
  digits[0].fFEBStatus = 7;
  digits[0].fDebugMode = true;
  digits[0].fLinkStatus = true;
  digits[0].fReserved = 65535;
  digits[1].fTDC = {1, 2, 3}; // as a damaged record might hold; stored as it is

  // The copy read back is compared member by member with the original, through both the fields and
  // the accessors.
  const auto back = StreamedCopy("std::vector<rawdata::RawDigit>", digits);
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back[i].fFrameSequenceNumber, digits[i].fFrameSequenceNumber);
    EXPECT_EQ(back[i].fFEBStatus, digits[i].fFEBStatus);
    EXPECT_EQ(back[i].fDebugMode, digits[i].fDebugMode);
    EXPECT_EQ(back[i].fDataPresent, digits[i].fDataPresent);
    EXPECT_EQ(back[i].fLinkStatus, digits[i].fLinkStatus);
    EXPECT_EQ(back[i].fReserved, digits[i].fReserved);
    EXPECT_EQ(back[i].fADC, digits[i].fADC);
    EXPECT_EQ(back[i].fTDC, digits[i].fTDC);
    EXPECT_EQ(back[i].Version(), digits[i].Version());
    EXPECT_EQ(back[i].Channel(), digits[i].Channel());
    EXPECT_EQ(back[i].DaqChannel(), digits[i].DaqChannel());
    EXPECT_EQ(back[i].IsMC(), digits[i].IsMC());
  }
  // The expected value is -32768 - (-5) = -32763, which fits in int16 without wrapping.
  EXPECT_EQ(back[0].ADC(), static_cast<int16_t>(-32768 - (-5)));
}

TEST_F(StreamedRawDataTest, TriggersBuffersAndWrappedHeaders) {
  std::vector<rawdata::RawTrigger> triggers(1);
  // Top bit set, so a 64-bit member stored signed or narrower would not read back equal.
  triggers[0].fTriggerTimingMarker_TimeStart = 0xFEDCBA9876543210ull;
  triggers[0].fTriggerMask_MCBit = true;
  // 4000000000 is above 2^31, so this only survives as an unsigned 32-bit value.
  triggers[0].fTriggerMask_Prescale = 4000000000u;
  const auto triggersBack = StreamedCopy("std::vector<rawdata::RawTrigger>", triggers);
  ASSERT_EQ(triggersBack.size(), 1u);
  EXPECT_EQ(triggersBack[0].fTriggerTimingMarker_TimeStart, 0xFEDCBA9876543210ull);
  EXPECT_TRUE(triggersBack[0].fTriggerMask_MCBit);
  EXPECT_EQ(triggersBack[0].fTriggerMask_Prescale, 4000000000u);

  std::vector<rawdata::FlatDAQData> records(1);
  // A NUL byte and bytes with the top bit set, so the buffer must be treated as raw bytes, not as
  // text or as signed values.
  records[0].fRawBuffer = {'\0', '\xFF', 'a', '\x80'};
  const auto recordsBack = StreamedCopy("std::vector<rawdata::FlatDAQData>", records);
  ASSERT_EQ(recordsBack.size(), 1u);
  EXPECT_EQ(recordsBack[0].fRawBuffer, records[0].fRawBuffer);

  // The wrapper takes ownership of the header; after reading back, product() must point at a
  // restored header.
  const art::Wrapper<rawdata::DAQHeader> wrapper(
      std::make_unique<rawdata::DAQHeader>(5, 0xFFFFFFFFu));
  const auto wrapperBack = StreamedCopy("art::Wrapper<rawdata::DAQHeader>", wrapper);
  ASSERT_NE(wrapperBack.product(), nullptr);
  EXPECT_EQ(wrapperBack.product()->DetId(), 5);
  // Status all ones, the largest unsigned 32-bit value.
  EXPECT_EQ(wrapperBack.product()->Status(), 0xFFFFFFFFu);
}

} // namespace

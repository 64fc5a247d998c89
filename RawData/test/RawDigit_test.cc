/*
 * Tests RawDigit's pulse height against the NanoSlice version convention, along with its default
 * and constructed members, the growth of its sample list, its single TDC value, the simulation
 * bit, out-of-range sample reads and its printed form. makeDigit builds every pulse-height case
 * with channel 1 and DAQ channel 2, which the refusal text must name. Each refused case must also
 * leave the samples unchanged.
 */
#include "DAQDataFormats/DataFormatException.h"
#include "RawData/RawDigit.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rawdata::RawDigit;

// Sets the version after construction, since the constructor leaves version 0, and sets the
// simulation bit only when asked.
RawDigit makeDigit(uint8_t version, bool simulated, std::vector<int16_t> samples) {
  RawDigit digit(1, 2, std::move(samples), 0);
  digit.SetVersion(version);
  if (simulated) {
    digit.SetMC();
  }
  return digit;
}

struct PulseHeightCase {
  uint8_t version;
  bool simulated;
  std::vector<int16_t> samples;
  std::optional<int16_t> height; // nullopt: refused
  std::string refusalStart;      // expected beginning of the refusal text
};

// Version 3 rows expect the fourth sample minus the first: 50 - 10 = 40 and 10 - 100 = -90.
// Simulated version 0 digits may hold more than one sample and give the first.
TEST(RawDigitTest, PulseHeightByVersion) {
  const std::vector<PulseHeightCase> cases = {
      {0, false, {77}, 77, ""},
      {0, true, {77}, 77, ""},
      {0, true, {100, 120, 130}, 100, ""},
      // Not simulated: three samples break version 0's count of one.
      {0, false, {100, 120, 130}, std::nullopt, "NanoSlice Version 0 digit with 3 samples"},
      {0, false, {}, std::nullopt, "NanoSlice Version 0 digit with 0 samples"},
      {0, true, {}, std::nullopt, "NanoSlice Version 0 digit with 0 samples"},
      {2, false, {10, 11, 12, 50, 60, 61, 62, 63}, 40, ""},
      {2, true, {10, 11, 12, 50, 60, 61, 62, 63}, 40, ""},
      // The simulated shortcut is for version 0 only: version 2 needs 8 samples.
      {2, true, {100, 120, 130}, std::nullopt, "NanoSlice Version 2 digit with 3 samples"},
      {2, false, {10, 11, 12, 50, 60, 61, 62}, std::nullopt, "NanoSlice Version 2 digit with 7"},
      {3, false, {10, 11, 12, 50}, 40, ""},
      {3, false, {100, 0, 0, 10}, -90, ""},
      // 32767 - (-32768) = 65535 wraps to -1 in 16 bits.
      {3, false, {-32768, 0, 0, 32767}, -1, ""},
      {3, false, {10, 11, 12, 50, 60}, std::nullopt, "NanoSlice Version 3 digit with 5 samples"},
      {4, false, std::vector<int16_t>(14, 5), std::nullopt,
       "NanoSlice Version 4 digit with 14 samples"},
      {5, false, std::vector<int16_t>(20, 5), std::nullopt,
       "NanoSlice Version 5 digit with 20 samples"},
      {1, false, {1}, std::nullopt, "NanoSlice Version 1 is not allowed\n"},
      {1, true, {1, 2, 3}, std::nullopt, "NanoSlice Version 1 is not allowed\n"},
      {6, false, {1}, std::nullopt, "NanoSlice Version 6 is not allowed\n"},
      {7, false, {1}, std::nullopt, "NanoSlice Version 7 is not allowed\n"},
      {255, false, {1}, std::nullopt, "NanoSlice Version 255 is not allowed\n"},
  };
  // Versions 4 and 5 are refused even with the sample counts the convention allows them, 14 and
  // 20, so a refusal does not come only from a wrong count.
  for (const auto& c : cases) {
    SCOPED_TRACE("version " + std::to_string(c.version) + " samples " +
                 std::to_string(c.samples.size()) + (c.simulated ? " simulated" : " real"));
    const RawDigit digit = makeDigit(c.version, c.simulated, c.samples);
    // A case with a height must give exactly that height; an exception here fails the test.
    if (c.height) {
      EXPECT_EQ(digit.ADC(), *c.height);
      continue;
    }
    try {
      digit.ADC();
      ADD_FAILURE() << "no exception";
    } catch (const daqdataformats::DataFormatException& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind(c.refusalStart, 0), 0u) << text;
      // Refusals of the version itself come from the convention and carry no channel text.
      // Refusals over the sample count must name channel 1 and DAQ channel 2.
      if (c.refusalStart.find("is not allowed") == std::string::npos) {
        EXPECT_NE(text.find("(channel 1, DAQ channel 2)"), std::string::npos) << text;
      }
    }
    EXPECT_EQ(digit.fADC, c.samples) << "the digit must stay unchanged";
  }
}

TEST(RawDigitTest, DefaultMembers) {
  const RawDigit digit;
  EXPECT_EQ(digit.fFrameSequenceNumber, 1);
  EXPECT_EQ(digit.fFEBStatus, 1);
  EXPECT_FALSE(digit.fDebugMode);
  EXPECT_FALSE(digit.fDataPresent);
  EXPECT_FALSE(digit.fLinkStatus);
  EXPECT_EQ(digit.fReserved, 1);
  EXPECT_TRUE(digit.fADC.empty());
  // The default TDC list holds one zero, not an empty list.
  EXPECT_EQ(digit.fTDC, std::vector<int32_t>{0});
  EXPECT_EQ(digit.TDC(), 0);
  EXPECT_EQ(digit.Version(), 0);
  EXPECT_EQ(digit.Channel(), 0u);
  EXPECT_EQ(digit.DaqChannel(), 0u);
  EXPECT_TRUE(digit.IsRealData());
  EXPECT_FALSE(digit.IsMC());
}

TEST(RawDigitTest, ConstructorFromSamples) {
  // The arguments are channel, DAQ channel, samples and TDC.
  const RawDigit digit(7, 9, {5, 6}, 42);
  EXPECT_EQ(digit.NADC(), 2u);
  EXPECT_EQ(digit.ADC(0), 5);
  EXPECT_EQ(digit.ADC(1), 6);
  EXPECT_EQ(digit.TDC(), 42);
  EXPECT_EQ(digit.fTDC.size(), 1u);
  EXPECT_EQ(digit.Channel(), 7u);
  EXPECT_EQ(digit.DaqChannel(), 9u);
  EXPECT_EQ(digit.Version(), 0);
  EXPECT_FALSE(digit.IsMC());
  EXPECT_EQ(digit.fFrameSequenceNumber, 1);
  EXPECT_EQ(digit.fReserved, 1);
}

TEST(RawDigitTest, SetADCGrowsWithZerosAndNeverShrinks) {
  RawDigit digit(7, 9, {5, 6}, 42);
  // Index 4 on two samples grows the list to five and fills positions 2 and 3 with zeros. Writing
  // index 0 afterwards keeps the length.
  digit.SetADC(4, 9);
  EXPECT_EQ(digit.fADC, (std::vector<int16_t>{5, 6, 0, 0, 9}));
  digit.SetADC(0, 9);
  EXPECT_EQ(digit.fADC, (std::vector<int16_t>{9, 6, 0, 0, 9}));
}

TEST(RawDigitTest, SetTDCLeavesExactlyOneValue) {
  RawDigit digit;
  digit.fTDC = {1, 2, 3}; // as a damaged stored digit might hold
  // Any number of stored TDC values is replaced by exactly one.
  digit.SetTDC(-17);
  EXPECT_EQ(digit.fTDC, std::vector<int32_t>{-17});
  digit.fTDC.clear();
  // TDC() on an empty list gives 0.
  EXPECT_EQ(digit.TDC(), 0);
  digit.SetTDC(8);
  EXPECT_EQ(digit.fTDC, std::vector<int32_t>{8});
}

TEST(RawDigitTest, SimulationBitIsBit31) {
  RawDigit digit;
  digit.SetMC();
  EXPECT_TRUE(digit.IsMC());
  EXPECT_FALSE(digit.IsRealData());
  // A copy keeps the private members.
  RawDigit copy;
  // Assignment must carry the private simulation bits too.
  copy = digit;
  EXPECT_TRUE(copy.IsMC());
}

TEST(RawDigitTest, SampleOutOfRangeIsReportedAndNotRead) {
  const RawDigit digit(7, 9, {5, 6}, 42);
  // The index is printed unsigned, so 4000000000 appears as given.
  const struct {
    uint32_t index;
    std::string message;
  } cases[] = {{2, "RawDigit::ADC(2) out of range!\n"},
               {4000000000u, "RawDigit::ADC(4000000000) out of range!\n"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    // The out-of-range read prints its message to standard output and returns 0.
    const int16_t value = digit.ADC(c.index);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(value, 0);
  }
}

TEST(RawDigitTest, PrintedForm) {
  // The version byte is written as a character: version 0 is a NUL byte after four blanks.
  const std::string defaultText =
      std::string(" Channel =     0 Version =     ") + '\0' + " NADC =     0";
  std::ostringstream defaultOut;
  defaultOut << RawDigit();
  EXPECT_EQ(defaultOut.str(), defaultText);
  // Printing leaves fixed notation with two decimals set on the stream.
  EXPECT_TRUE(defaultOut.flags() & std::ios::fixed);
  EXPECT_EQ(defaultOut.precision(), 2);

  RawDigit real(123456, 1, {1, 2, 3, 4}, 0);
  // Version 65 prints as the character A.
  real.SetVersion(65);
  std::ostringstream realOut;
  realOut << real;
  EXPECT_EQ(realOut.str(), " Channel = 123456 Version =     A NADC =     4");

  RawDigit simulated(12, 1, {1, 2, 3}, 0);
  // A simulated digit's line has no Channel field.
  simulated.SetVersion('3');
  simulated.SetMC();
  std::ostringstream simulatedOut;
  simulatedOut << simulated;
  EXPECT_EQ(simulatedOut.str(), " Version =     3 NADC =     3");
}

} // namespace

/*
 * Checks three things about RawTrigger: every member starts at zero or false, TDCT0 is taken from
 * the timing-marker start, and what streaming a trigger writes. Each test builds its own trigger,
 * so no state is carried between tests.
 */
#include "RawData/RawTrigger.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(RawTriggerTest, DefaultsAreZero) {
  const rawdata::RawTrigger trigger;
  EXPECT_EQ(trigger.fTriggerHeader_Source, 0);
  EXPECT_EQ(trigger.fTriggerHeader_SourceID, 0);
  EXPECT_EQ(trigger.fTriggerHeader_SourceSubID, 0);
  EXPECT_EQ(trigger.fTriggerHeader_TriggerNumber, 0u);
  EXPECT_EQ(trigger.fTriggerHeader_MasterTriggerNumber, 0u);
  EXPECT_EQ(trigger.fTriggerTime_GenTime, 0u);
  EXPECT_EQ(trigger.fTriggerTime_ClockSource, 0);
  EXPECT_EQ(trigger.fTriggerTimingMarker_TimeStart, 0u);
  EXPECT_EQ(trigger.fTriggerTimingMarker_ExtractionStart, 0u);
  EXPECT_EQ(trigger.fTriggerRange_TriggerLength, 0u);
  EXPECT_FALSE(trigger.fTriggerMask_MCBit);
  EXPECT_EQ(trigger.fTriggerMask_TMod, 0);
  EXPECT_EQ(trigger.fTriggerMask_TriggerType, 0);
  EXPECT_EQ(trigger.fTriggerMask_Prescale, 0u);
}

TEST(RawTriggerTest, TDCZeroTimeIsLow32BitsOfStart) {
  const struct {
    uint64_t start;
    uint64_t t0;
  } cases[] = {{(1ull << 32) + 5, 5}, {0xFFFFFFFFull, 0xFFFFFFFFull}, {0xABCD00000000ull, 0}};
  for (const auto& c : cases) {
    rawdata::RawTrigger trigger;
    trigger.fTriggerTimingMarker_TimeStart = c.start;
    // Streaming the start value names the failing case in the assertion message.
    EXPECT_EQ(trigger.TDCT0(), c.t0) << c.start;
  }
}

TEST(RawTriggerTest, PrintedForm) {
  rawdata::RawTrigger trigger;
  trigger.fTriggerHeader_Source = 'A';
  trigger.fTriggerMask_TriggerType = 'B';
  trigger.fTriggerRange_TriggerLength = 12;
  trigger.fTriggerTimingMarker_TimeStart = (1ull << 32) + 5;
  std::ostringstream out;
  out << trigger;
  // The start (1 << 32) + 5 = 4294967301 appears in full at the end, while TDCT0 shows only its
  // low word, 5. The char members print as the letters they hold.
  EXPECT_EQ(out.str(), "TDCT0 =     5 Trigger Header Source =     A Trigger Mask Type =     B"
                       " Trigger Length =    12 Trigger Time Start = 4294967301");
  // Printing leaves the stream in fixed notation with precision 2, so later output to the same
  // stream inherits that format.
  EXPECT_TRUE(out.flags() & std::ios::fixed);
  EXPECT_EQ(out.precision(), 2);
}

} // namespace

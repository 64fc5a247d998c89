// The event clock: its step taken once from the settings, its arithmetic and its printing.
#include "DuraDazoVID/GlobalEventTime.h"

#include "DAQDataFormats/RawNanoSlice.h"
#include "DuraDazoVID/Configuration.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mcdatadaq {
namespace {

// Builds a complete settings document in which only EventTimeDifference varies, so a test can tell
// which step the clock took.
std::string Settings(unsigned step) {
  return "NumberOfMicroslicesInMilliSlice: 1000 MicrosliceDT: 320 NumberOfBufferNodes: 2 "
         "OutputDir: \".\" FileName: \"t\" EventTimeDifference: " +
         std::to_string(step) +
         " ProduceJustMicroSlices: false FillRunObject: false FillMilliSlices: false "
         "NanoSliceVersion: 0 MicroBlockVersion: 0";
}

TEST(GlobalEventTime, StepIsCopiedFromTheSettingsOnce) {
  testing::internal::CaptureStdout();
  Configuration::setInstance(fhicl::parse_document_string(Settings(1000)));
  GlobalEventTime* clock = GlobalEventTime::getInstance();
  // Output is captured across both calls, and it must contain the clock's print with its first
  // time 0 and the step 1000 from these settings.
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(
      printed.find(
          "GlobalEventTime::print :\n      First Event Time=0\n      Event Time Difference=1000\n"),
      std::string::npos)
      << printed;
  const std::uint64_t start = clock->getGlobalEventTime();
  testing::internal::CaptureStdout();
  // The new settings give a step of 5, but advancing still adds 1000, so the existing instance
  // keeps the step it read when it was made.
  Configuration::setInstance(fhicl::parse_document_string(Settings(5)));
  testing::internal::GetCapturedStdout();
  clock->advanceEventTime();
  EXPECT_EQ(GlobalEventTime::getInstance()->getGlobalEventTime(), start + 1000);
}

TEST(GlobalEventTime, AdvancesByItsStep) {
  testing::internal::CaptureStdout();
  // The first argument is the step and the second the start time, as the checks below show: step
  // 128000000 from 0 gives 384000000 after three advances, and a step of 0 leaves the time at 42.
  GlobalEventTime clock(128000000, 0);
  GlobalEventTime still(0, 42);
  testing::internal::GetCapturedStdout();
  for (std::uint64_t k = 1; k <= 3; ++k) {
    // getNextEventGlobalTime must predict, before the advance, exactly the time the advance
    // produces.
    const std::uint64_t next = clock.getNextEventGlobalTime();
    clock.advanceEventTime();
    EXPECT_EQ(clock.getGlobalEventTime(), k * 128000000);
    EXPECT_EQ(clock.getGlobalEventTime(), next);
    still.advanceEventTime();
  }
  EXPECT_EQ(still.getGlobalEventTime(), 42u);
}

TEST(GlobalEventTime, NanosliceTimeIsZeroExtended) {
  testing::internal::CaptureStdout();
  const GlobalEventTime clock(10, 0);
  testing::internal::GetCapturedStdout();
  const std::vector<std::uint32_t> value{1};
  const daqdataformats::RawNanoSlice nano(0, 0, 0xFFFFFFFFu, 0, value);
  // The nanoslice's 32-bit time is zero-extended, so 0xFFFFFFFF gives 4294967295 and not a
  // negative global time.
  EXPECT_EQ(clock.getNanoSliceGlobalTime(&nano), 4294967295ull);
  testing::internal::CaptureStdout();
  clock.printNanoSliceTime(&nano);
  const std::string dashes(30, '-');
  // The raw line shows the same bits read as signed (-1), while the global line shows the
  // zero-extended value.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            dashes + "\nRaw NanoSlice time = -1\nGlobal Nanoslice time = 4294967295\n" + dashes +
                "\n");
}

} // namespace
} // namespace mcdatadaq

#include "OnlineMonitoring/ana/RunNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* path;
  const char* printed; // what get_run_numbers writes
  int run;
  int subrun;
};

class RunNumbersTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(RunNumbersTest, ReadsTheDigitsAfterTheLastRAndSBeforeTheFirstDot) {
  const NameCase& c = GetParam();
  int run = -1;
  int subrun = -1;
  ::testing::internal::CaptureStdout();
  get_run_numbers(c.path, &run, &subrun);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed) << c.path;
  EXPECT_EQ(run, c.run) << c.path;
  EXPECT_EQ(subrun, c.subrun) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RunNumbersTest,
    ::testing::Values(NameCase{"hists_r00000123_s05.root", "\n\n00000123 05.\n\n", 123, 5},
                      // The first dot of the whole path is the directory's: "s" is the one of
                      // "runs" and "r" the one before it.
                      NameCase{"/runs/v1.2/x_r00000077_s02.root", "\n\nuns/v1.2 /v1\n\n", 0, 0},
                      NameCase{"r00000042_s12345.root", "\n\n00000042 123\n\n", 42, 123},
                      NameCase{"r1234567890_s1.root", "\n\n12345678 1.r\n\n", 12345678, 1},
                      // No "r" before the "s": the run text starts at the first character.
                      NameCase{"00000009_s04.root", "\n\n00000009 04.\n\n", 9, 4},
                      // Neither letter nor dot: both texts start at the first character.
                      NameCase{"12345", "\n\n12345 123\n\n", 12345, 123}));

} // namespace

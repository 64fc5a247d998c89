// The mardrel example of README.md, run as it stands there: it makes the example conditions
// database with sqlite3 and dumps the far-detector data rows valid at its time stamp.
#include "readme/testing/ReadmeExample.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

TEST(MardrelExample, DumpsTheRowsValidAtItsTimeStampAsReadmeSays) {
  const auto lines = readme::testing::CodeBlockWith("bin/mardrel");
  ASSERT_FALSE(lines.empty());
  const auto run = readme::testing::RunAsReadmeSays(lines, {{"mardrel", MARDREL_PROGRAM}});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // 1612137600 is 2021-02-01 00:00 UTC. Of pixel_gains.sql's rows, those of FarDet with real
  // data (dataType 2 or 3) valid then: channel 1 and 2 of 2021 and the noisy channel 3 of
  // every year, in stored order. Not the calibration of 2020 (ended), of 2022 (not begun),
  // the simulation or the near detector's.
  std::ifstream csv(run.folder / "build/pixel_gains.csv");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(csv), {}),
            "1,1.05,calibration of 2021\n2,0.98,calibration of 2021\n3,1.2,\"noisy, masked\"\n");
}

} // namespace

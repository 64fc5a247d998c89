/*
 * Checks that a default DAQHeader holds zeros, that the constructor takes the detector identity
 * before the status, and that setters on a copy leave the original alone.
 */
#include "RawData/DAQHeader.h"

#include <gtest/gtest.h>

namespace {

TEST(DAQHeaderTest, DefaultAndArgumentOrder) {
  const rawdata::DAQHeader empty;
  EXPECT_EQ(empty.Status(), 0u);
  EXPECT_EQ(empty.DetId(), 0);

  // Detector identity first, status second.
  const rawdata::DAQHeader header(2, 0xDEADBEEFu);
  EXPECT_EQ(header.DetId(), 2);
  EXPECT_EQ(header.Status(), 0xDEADBEEFu);

  rawdata::DAQHeader copy(header);
  copy.SetStatus(5);
  copy.SetDetId(-1);
  EXPECT_EQ(copy.Status(), 5u);
  EXPECT_EQ(copy.DetId(), -1);
  EXPECT_EQ(header.Status(), 0xDEADBEEFu);
}

} // namespace

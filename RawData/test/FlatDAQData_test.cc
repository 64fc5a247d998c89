/*
 * Checks that getRawBufferPointer returns the start of fRawBuffer's storage, and that copying
 * gives a separate buffer holding equal bytes.
 */
#include "RawData/FlatDAQData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FlatDAQDataTest, BufferPointerAndCopies) {
  rawdata::FlatDAQData data;
  data.fRawBuffer = {'\x01', '\x00', '\xFF', 'z'};
  void* start = data.getRawBufferPointer();
  ASSERT_EQ(start, static_cast<void*>(data.fRawBuffer.data()));
  // memcmp compares all four bytes, including the zero.
  EXPECT_EQ(std::memcmp(start, "\x01\x00\xFFz", 4), 0);

  rawdata::FlatDAQData copy(data);
  copy.fRawBuffer[0] = 'q';
  EXPECT_EQ(data.fRawBuffer[0], '\x01');
  EXPECT_NE(copy.getRawBufferPointer(), start);
  rawdata::FlatDAQData assigned;
  assigned = data;
  EXPECT_EQ(assigned.fRawBuffer, data.fRawBuffer);
}

} // namespace

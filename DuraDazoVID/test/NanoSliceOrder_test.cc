// The ordering weight of a digit and the order it gives.
#include "DuraDazoVID/NanoSliceOrder.h"

#include <gtest/gtest.h>

#include <string>

namespace mcdatadaq {
namespace {

TEST(NanoSliceOrder, FirstInstancePrintsItsShiftsOnce) {
  testing::internal::CaptureStdout();
  const NanoSliceOrder* first = NanoSliceOrder::getInstance();
  const NanoSliceOrder* second = NanoSliceOrder::getInstance();
  // The creating call prints the five bit positions (diblock 52, DCM 48, FEB 40, time 8, pixel 0,
  // per the packing check below), and the second call prints nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shifts 52  48  40  8  0\n");
  EXPECT_EQ(first, second);
}

TEST(NanoSliceOrder, FieldsArePackedIntoTheirBits) {
  const NanoSliceOrder* order = NanoSliceOrder::getInstance();
  // 1 << 52 | 2 << 48 | 3 << 40 | 5 << 8 | 4
  EXPECT_EQ(order->calculateOrderingWeight(1, 2, 3, 4, 5), 0x0012030000000504ull);
  // A DCM number of 17 wraps inside its four bits.
  EXPECT_EQ(order->calculateOrderingWeight(1, 17, 3, 4, 5),
            order->calculateOrderingWeight(1, 1, 3, 4, 5));
  // These are boundary cases: a mask with no set bit gives shift 0, and a mask of only the top bit
  // gives 63.
  EXPECT_EQ(order->calculateShiftFromMask(0), 0u);
  EXPECT_EQ(order->calculateShiftFromMask(0x8000000000000000ull), 63u);
  // 0x1FF placed at bit 40 keeps only 0xFF under mask_feb, so the FEB field has eight bits and the
  // ninth is dropped.
  EXPECT_EQ(order->getNumberWithShiftsAndMask(0x1FF, 40, NanoSliceOrder::mask_feb),
            0x0000FF0000000000ull);
}

TEST(NanoSliceOrder, WeightsOrderByDiblockDcmFebTimeThenPixel) {
  const NanoSliceOrder* order = NanoSliceOrder::getInstance();
  struct Case {
    const char* what;
    std::uint64_t lower;
    std::uint64_t higher;
  };
  // In each pair a higher field differs while the lower field sits at an extreme; for example FEB
  // 1 with time 0xFFFFFFFF must still weigh less than FEB 2 with time 0.
  const Case cases[] = {
      {"pixel decides when all else is equal", order->calculateOrderingWeight(1, 1, 1, 2, 10),
       order->calculateOrderingWeight(1, 1, 1, 3, 10)},
      {"time before pixel", order->calculateOrderingWeight(1, 1, 1, 31, 10),
       order->calculateOrderingWeight(1, 1, 1, 0, 11)},
      {"FEB before time", order->calculateOrderingWeight(1, 1, 1, 0, 0xFFFFFFFF),
       order->calculateOrderingWeight(1, 1, 2, 0, 0)},
      {"DCM before FEB", order->calculateOrderingWeight(1, 1, 63, 0, 0),
       order->calculateOrderingWeight(1, 2, 0, 0, 0)},
      {"diblock before DCM", order->calculateOrderingWeight(1, 15, 0, 0, 0),
       order->calculateOrderingWeight(2, 1, 0, 0, 0)},
      {"a time from a negative TDC sorts last",
       order->calculateOrderingWeight(1, 1, 1, 0, 0x7FFFFFFF),
       order->calculateOrderingWeight(1, 1, 1, 0, 0xFFFFFFFF)},
  };
  for (const Case& c : cases) {
    EXPECT_LT(c.lower, c.higher) << c.what;
  }
}

TEST(NanoSliceOrder, PrintDecodesAWeight) {
  const NanoSliceOrder* order = NanoSliceOrder::getInstance();
  testing::internal::CaptureStdout();
  order->print(0x0012030000000504ull);
  // The weight is printed in hex without leading zeros, followed by its decoded fields.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "12030000000504x diblock=1 dcm=2 feb=3 pixel=4 time=5\n");
}

} // namespace
} // namespace mcdatadaq

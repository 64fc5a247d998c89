#include "DAQChannelMap/HardwareDisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

using daqchannelmap::HardwareDisplay;

// KIRP: 64 planes starting with an X plane, 64 cells per view, all planes in diblock 1; DCM 1
// reads the X planes, DCM 2 the Y planes.
TEST(HardwareDisplay, KirpPositionsAndAddressesAgreeWithTheGeometryMap) {
  HardwareDisplay display;
  display.SetupDet(3);
  EXPECT_EQ(display.DetId(), 3);
  std::uint32_t db = 0, dcm = 0, feb = 0, pix = 0;
  // Plane 5 (Y), cell 40: diblock 1, DCM 2, FEB 2*(5/2) + 40/32 = 5, pixel 8.
  ASSERT_TRUE(display.XYToDAQ(db, dcm, feb, pix, 5, 40));
  EXPECT_EQ(db, 1u);
  EXPECT_EQ(dcm, 2u);
  EXPECT_EQ(feb, 5u);
  EXPECT_EQ(pix, 8u);
  std::uint32_t x = 0, y = 0;
  ASSERT_TRUE(display.DAQToXY(1, 2, 5, 8, x, y));
  EXPECT_EQ(x, 5u);
  EXPECT_EQ(y, 40u);
  std::uint32_t blk = 0, pinb = 0, view = 0, mod = 0, cell = 0;
  ASSERT_TRUE(display.DAQToPlaneInBlockModCell(blk, pinb, view, mod, cell, 1, 2, 5, 8));
  EXPECT_EQ(blk, 1u);
  EXPECT_EQ(pinb, 5u);
  EXPECT_EQ(view, 1u);
  EXPECT_EQ(mod, 1u);
  EXPECT_EQ(cell, 8u);
}

TEST(HardwareDisplay, PositionsAndAddressesWithoutAChannelAreRefused) {
  HardwareDisplay display;
  std::uint32_t a = 0, b = 0, c = 0, d = 0, e = 0;
  EXPECT_FALSE(display.XYToDAQ(a, b, c, d, 0, 0)) << "no detector set up";
  EXPECT_EQ(a, HardwareDisplay::kInvalid);
  EXPECT_THROW(display.SetupDet(0), std::invalid_argument);
  EXPECT_THROW(display.SetupDet(42), std::invalid_argument);
  EXPECT_EQ(display.DetId(), 0);
  display.SetupDet(3);
  EXPECT_FALSE(display.XYToDAQ(a, b, c, d, 64, 0)); // plane 64 does not exist
  EXPECT_FALSE(display.XYToDAQ(a, b, c, d, 0, 64)); // cell 64 does not exist
  EXPECT_FALSE(display.DAQToXY(0, 1, 0, 0, a, b));  // diblocks count from 1
  EXPECT_EQ(b, HardwareDisplay::kInvalid);
  EXPECT_FALSE(display.DAQToXY(1, 3, 0, 0, a, b));                            // KIRP has two DCMs
  EXPECT_FALSE(display.DAQToPlaneInBlockModCell(a, b, c, d, e, 1, 1, 0, 32)); // pixel 32
  EXPECT_EQ(e, HardwareDisplay::kInvalid);
}

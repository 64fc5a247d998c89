/*
 * Tests that DAQChannelMap gives one shared instance per detector, packs and unpacks DAQ channels,
 * counts diblocks and DCMs, and throws for positions and addresses outside the detector.
 */
#include "DAQChannelMap/DAQChannelMap.h"

#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

using daqchannelmap::DAQChannelMap;

namespace {

// The plane goes in the upper 16 bits and the cell in the lower 16; plane 70, cell 200 gives
// 70*65536 + 200 = 4587720.
daqchannelmap::lchan Logical(unsigned int plane, unsigned int cell) {
  return (plane << 16) | cell;
}

} // namespace

// Far detector: 896 planes of 384 cells starting with an X plane, 64 planes per diblock, so 14
// diblocks of 6 X and 6 Y DCMs.
TEST(DAQChannelMap, FarDetectorChannelsPackAndUnpack) {
  const DAQChannelMap* map = DAQChannelMap::getInstance(2);
  // A repeated getInstance call for the same detector must return the same pointer.
  EXPECT_EQ(map, DAQChannelMap::getInstance(2));
  // Plane 70 (X), cell 200: diblock 2, DCM 200/64 + 1 = 4, FEB 2*(6/2) + 8/32 = 6, pixel 8.
  const daqchannelmap::dchan x = map->encodeDChan(Logical(70, 200));
  // Pixel is in bits 0-4, FEB from bit 5, DCM from bit 11 and diblock from bit 17: 8 + 192 + 8192
  // + 262144 = 270536.
  EXPECT_EQ(x, 8u + (6u << 5) + (4u << 11) + (2u << 17));
  EXPECT_EQ(DAQChannelMap::getDiBlock(x), 2u);
  EXPECT_EQ(DAQChannelMap::getDCM(x), 4u);
  EXPECT_EQ(DAQChannelMap::getFEB(x), 6u);
  EXPECT_EQ(DAQChannelMap::getPixel(x), 8u);
  EXPECT_EQ(map->encodeLChan(x), Logical(70, 200));
  // Plane 71 (Y), cell 10: DCM 6 + 0 + 1 = 7, FEB 6, pixel 10.
  EXPECT_EQ(map->encodeDChan(Logical(71, 10)), DAQChannelMap::encodeDChan(2, 2, 7, 6, 10));
  EXPECT_EQ(map->encodeLChan(DAQChannelMap::encodeDChan(2, 2, 7, 6, 10)), Logical(71, 10));
}

TEST(DAQChannelMap, DiblocksAndTheirDCMs) {
  const DAQChannelMap* far = DAQChannelMap::getInstance(2);
  const DAQChannelMap* near = DAQChannelMap::getInstance(1);
  EXPECT_NE(far, near);
  EXPECT_EQ(far->getTotalNumberOfDiblocks(), 14u);
  EXPECT_EQ(near->getTotalNumberOfDiblocks(), 3u); // 192 planes
  // Diblock 14 is the last far diblock; it has 12 DCMs, 6 X and 6 Y.
  EXPECT_EQ(far->getNumberOfDCM(far->getDiBlockType(DAQChannelMap::encodeDChan(2, 14, 1, 1, 1))),
            12u);
  EXPECT_EQ(near->getNumberOfDCM(near->getDiBlockType(DAQChannelMap::encodeDChan(1, 1, 1, 1, 1))),
            4u);
  // Diblock 15 lies past the 14 far diblocks, so its type is unknown and its DCM count is 0.
  EXPECT_EQ(far->getDiBlockType(DAQChannelMap::encodeDChan(2, 15, 1, 1, 1)),
            daqchannelmap::kUnknownDiBlock);
  EXPECT_EQ(far->getNumberOfDCM(daqchannelmap::kUnknownDiBlock), 0u);
  EXPECT_EQ(far->getNumberOfDCM(daqchannelmap::kNearDetDiBlock), 0u);
}

TEST(DAQChannelMap, ChannelsOutsideTheDetectorAreRefused) {
  const DAQChannelMap* far = DAQChannelMap::getInstance(2);
  // Plane 896 and cell 384 are each one past the last valid index.
  EXPECT_THROW(far->encodeDChan(Logical(896, 0)), cet::exception);
  EXPECT_THROW(far->encodeDChan(Logical(0, 384)), cet::exception);
  EXPECT_THROW(far->encodeLChan(DAQChannelMap::encodeDChan(2, 15, 1, 0, 0)), cet::exception);
  // Pixel 32 does not fit the 5-bit pixel field, so even the static encoder throws.
  EXPECT_THROW(DAQChannelMap::encodeDChan(2, 1, 1, 0, 32), cet::exception);
  // An unknown detector throws std::invalid_argument rather than cet::exception.
  EXPECT_THROW(DAQChannelMap::getInstance(99), std::invalid_argument);
}

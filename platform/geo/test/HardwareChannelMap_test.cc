/*
 * Checks the mapping between offline (plane, cell) channels and hardware addresses, and the
 * packing of both into single integers. Hand-worked far-detector addresses must round-trip through
 * Hardware and Offline, and out-of-range inputs must throw. Every channel of each detector must
 * get a distinct address that maps back to it. Fixed numbers pin down the packed bit layout.
 */
#include "Geometry/Geometry.h"
#include "Geometry/HardwareChannelMap.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace {

using namespace veskdaq::cnv;

TEST(HardwareChannelMap, AddressesWorkedOutByHand) {
  geo::Geometry const far(kFARDET); // 64 planes per diblock, 384 cells: 6 columns per view
  geo::HardwareChannelMap const map(far);
  struct Case {
    unsigned int plane, cell;
    geo::HardwareChannel address;
  };
  Case const cases[] = {
      {0, 0, {1, 1, 0, 0}},
      {1, 383, {1, 12, 1, 31}},  // Y plane: DCM 6 + 5 + 1
      {130, 100, {3, 2, 3, 4}},  // plane 2 of diblock 3 is its second X plane
      {895, 64, {14, 8, 62, 0}}, // last plane: Y, rank 31 in its diblock
  };
  for (auto const& c : cases) {
    // Each case is checked in both directions, so a wrong inverse fails even when the forward
    // address is right.
    EXPECT_EQ(map.Hardware(c.plane, c.cell), c.address) << c.plane << "," << c.cell;
    EXPECT_EQ(map.Offline(c.address), geo::OfflineChan(c.plane, c.cell))
        << c.plane << "," << c.cell;
  }
  // Twelve DCMs per far-detector diblock is the bound the dcm field may reach.
  EXPECT_EQ(map.DCMsPerDiblock(), 12u);
  // Plane 896 and cell 384 are each one past the last valid index, 895 and 383.
  EXPECT_THROW(map.Hardware(896, 0), cet::exception);
  EXPECT_THROW(map.Hardware(0, 384), cet::exception);
  // DCM 13 is one above the 12 per diblock, and pixel 32 is one above the highest pixel, 31.
  EXPECT_THROW(map.Offline({1, 13, 0, 0}), cet::exception);
  EXPECT_THROW(map.Offline({1, 1, 0, 32}), cet::exception);
  EXPECT_THROW(map.Offline({15, 1, 0, 0}), cet::exception); // beyond the last diblock
  // Diblock 0 must throw because diblocks count from 1, as the first case shows.
  EXPECT_THROW(map.Offline({0, 1, 0, 0}), cet::exception);
}

// Every channel of every detector has its own address, and the inverse gives it back.
TEST(HardwareChannelMap, IsABijectionOnEveryDetector) {
  for (DetId id : {kFARDET, kNEARDET, kKIRP, kTESTBEAM, kMOLVTEST, kJYXDAQ}) {
    geo::Geometry const geometry(id);
    geo::HardwareChannelMap const map(geometry);
    // Any repeated address makes insert return false, which fails the assertion. This proves no
    // two channels share an address.
    std::set<std::tuple<unsigned, unsigned, unsigned, unsigned>> seen;
    for (unsigned int p = 0; p < geometry.NPlanes(); ++p)
      for (unsigned int c = 0; c < geometry.Plane(p)->Ncells(); ++c) {
        geo::HardwareChannel const a = map.Hardware(p, c);
        ASSERT_TRUE(seen.insert({a.diblock, a.dcm, a.feb, a.pixel}).second)
            << id << ": " << p << "," << c;
        // ASSERT leaves the whole test at the first failure, so one bad channel stops every later
        // detector from being checked.
        ASSERT_EQ(map.Offline(a), geo::OfflineChan(p, c)) << id << ": " << p << "," << c;
        ASSERT_LT(a.pixel, 32u);
        // DCMs count from 1, so the largest allowed value is DCMsPerDiblock itself.
        ASSERT_LE(a.dcm, map.DCMsPerDiblock());
      }
  }
}

TEST(HardwareChannelMap, PackedChannels) {
  // 3 | 9 << 5 | 12 << 11 | 14 << 17 = 3 + 288 + 24576 + 1835008.
  geo::HardwareChannel const address{14, 12, 9, 3};
  // Pixel takes bits 0 to 4, feb bits 5 to 10, dcm bits 11 to 16 and diblock bits 17 and up. The
  // bad addresses show each of the last three fields must stay below 64.
  EXPECT_EQ(geo::HardwareChannelMap::EncodeDaqChannel(address), 1859875u);
  EXPECT_EQ(geo::HardwareChannelMap::DecodeDaqChannel(1859875u), address);
  // Decoding must ignore bits 23 and above, so set high bits leave the address unchanged.
  EXPECT_EQ(geo::HardwareChannelMap::DecodeDaqChannel(0xFF800000u | 1859875u), address);
  // The logical channel puts the plane above a 16-bit cell: plane * 65536 + cell.
  EXPECT_EQ(geo::HardwareChannelMap::LogicalChannel(geo::OfflineChan(895, 383)),
            895u * 65536 + 383);
  EXPECT_EQ(geo::HardwareChannelMap::FromLogicalChannel(895u * 65536 + 383),
            geo::OfflineChan(895, 383));
  for (geo::HardwareChannel bad :
       {geo::HardwareChannel{1, 1, 0, 32}, geo::HardwareChannel{1, 1, 64, 0},
        geo::HardwareChannel{1, 64, 0, 0}, geo::HardwareChannel{64, 1, 0, 0}})
    EXPECT_THROW(geo::HardwareChannelMap::EncodeDaqChannel(bad), cet::exception);
}

} // namespace

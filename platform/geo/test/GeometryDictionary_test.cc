// The persistence dictionary of geo::OfflineChan, loaded by path as the framework loads it.
#include "Geometry/OfflineChan.h"
#include "dicttest/DictionaryCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using dicttest::ExpectedClass;
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;

TEST(GeometryDictionary, RegistersTheChannelWhileLoaded) {
  {
    dicttest::LoadedDictionary dictionary(GEO_DICTIONARY);
    dicttest::ExpectRegistered(ExpectedClass{
        "geo::OfflineChan",
        1,
        {},
        {{"fPlane", "unsigned short", kPrivate}, {"fCell", "unsigned short", kPrivate}}});
    const TClass* list = TClass::GetClass("std::vector<geo::OfflineChan>");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetProperty("value_type"), "geo::OfflineChan");
  }
  // Unloaded, the library leaves nothing registered behind.
  EXPECT_EQ(TClass::GetClass("geo::OfflineChan"), nullptr);
  EXPECT_EQ(TClass::GetClass("std::vector<geo::OfflineChan>"), nullptr);
}

TEST(GeometryDictionary, StoresPlaneThenCellBigEndian) {
  dicttest::LoadedDictionary dictionary(GEO_DICTIONARY);
  // Byte count 6 (version and two u16) with ROOT's flag 0x40000000, version 1, plane 7,
  // cell 300 = 0x012C.
  const std::vector<std::uint8_t> expected = {0x40, 0x00, 0x00, 0x06, 0x00,
                                              0x01, 0x00, 0x07, 0x01, 0x2C};
  const geo::OfflineChan channel(7, 300);
  EXPECT_EQ(dicttest::StoredBytes("geo::OfflineChan", &channel), expected);
  geo::OfflineChan read;
  dicttest::ReadStored("geo::OfflineChan", expected, &read);
  EXPECT_EQ(read, channel);
}

} // namespace

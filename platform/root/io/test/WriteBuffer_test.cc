#include "TNamed.h"
#include "root/WriteBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(WriteBuffer, FundamentalsAreBigEndian) {
  root::WriteBuffer buffer;
  buffer.WriteShort(-2);
  buffer.WriteInt(0x01020304);
  buffer.WriteLong64(0x0102030405060708LL);
  buffer.WriteFloat(1.0f);  // 0x3F800000
  buffer.WriteDouble(-2.0); // 0xC000000000000000
  buffer.WriteBool(true);
  const Bytes expected = {0xFF, 0xFE, 1, 2, 3,    4, 1, 2, 3, 4, 5, 6, 7, 8,
                          0x3F, 0x80, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(buffer.Data(), expected);
}

struct TStringCase {
  std::size_t length;
  Bytes prefix; // the length field
};

class WriteBufferTString : public ::testing::TestWithParam<TStringCase> {};

// One length byte up to 254 characters, then 0xFF and a 32-bit length.
TEST_P(WriteBufferTString, LengthPrefix) {
  const std::string text(GetParam().length, 'q');
  root::WriteBuffer buffer;
  buffer.WriteTString(text);
  const Bytes& prefix = GetParam().prefix;
  ASSERT_EQ(buffer.Length(), prefix.size() + text.size());
  EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), buffer.Data().begin()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, WriteBufferTString,
                         ::testing::Values(TStringCase{0, {0}}, TStringCase{254, {254}},
                                           TStringCase{255, {0xFF, 0, 0, 0, 255}},
                                           TStringCase{1000, {0xFF, 0, 0, 0x03, 0xE8}}));

// Byte counts cover what follows the count field, with the 0x40000000 flag; records nest.
TEST(WriteBuffer, NestedRecordsGetByteCounts) {
  root::WriteBuffer buffer;
  buffer.StartObject(7);
  buffer.WriteInt(1);
  buffer.StartObject(2);
  buffer.WriteShort(3);
  buffer.EndObject();
  buffer.EndObject();
  const Bytes expected = {0x40, 0, 0, 14, 0, 7, 0, 0, 0, 1, 0x40, 0, 0, 4, 0, 2, 0, 3};
  EXPECT_EQ(buffer.Data(), expected);
  EXPECT_THROW(buffer.EndObject(), std::logic_error);
}

// A TNamed in a pointer, written twice, then a second TNamed: byte count, new class tag with
// the class name, the record; then a reference to the first object's byte count (+2, counted
// from the key start) and a class reference to the first tag (+2, with 0x80000000).
TEST(WriteBuffer, ObjectPointersUseClassTagsAndBackReferences) {
  const TNamed first("a", "b");
  const TNamed second("c", "");
  root::WriteBuffer buffer(100); // the payload starts 100 bytes into its key
  buffer.WriteObjectPointer(nullptr);
  buffer.WriteObjectPointer(&first);
  buffer.WriteObjectPointer(&first);
  buffer.WriteObjectPointer(&second);
  const Bytes& data = buffer.Data();
  // null pointer
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 4), (Bytes{0, 0, 0, 0}));
  // first object: count at offset 4 (key position 104), tag at 8 (key position 108)
  // record: 4 (count) + 2 (version) + 10 (TObject) + 2 + 2 (strings) = 20 bytes
  const Bytes firstObject = {
      0x40, 0,    0,    4 + 7 + 20, // count: tag + "TNamed\0" + record
      0xFF, 0xFF, 0xFF, 0xFF,       'T', 'N', 'a',  'm', 'e', 'd',
      0,    0x40, 0,    0,          16,  0,   1,                 // TNamed record header, version 1
      0,    1,    0,    0,          0,   0,   0x03, 0,   0,   0, // TObject part
      1,    'a',  1,    'b'};
  ASSERT_GE(data.size(), 4 + firstObject.size() + 4);
  EXPECT_EQ(Bytes(data.begin() + 4, data.begin() + 4 + static_cast<long>(firstObject.size())),
            firstObject);
  const std::size_t reference = 4 + firstObject.size();
  EXPECT_EQ(Bytes(data.begin() + static_cast<long>(reference),
                  data.begin() + static_cast<long>(reference) + 4),
            (Bytes{0, 0, 0, 104 + 2}));
  const std::size_t secondAt = reference + 4;
  EXPECT_EQ(Bytes(data.begin() + static_cast<long>(secondAt) + 4,
                  data.begin() + static_cast<long>(secondAt) + 8),
            (Bytes{0x80, 0, 0, 108 + 2}));
  EXPECT_EQ(data.size(), secondAt + 4 + 4 + 4 + 2 + 10 + 2 + 1);
}

TEST(WriteBuffer, ReferenceToAnUnwrittenObjectIsAnError) {
  const TNamed named("a", "b");
  root::WriteBuffer buffer;
  EXPECT_THROW(buffer.WriteObjectReference(&named), std::logic_error);
}

} // namespace

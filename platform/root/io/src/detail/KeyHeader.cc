/*
 * Serializes and parses a key header, and computes its length without serializing it. The layout
 * is 18 bytes of sizes, version, date and cycle, then two seeks of 4 or 8 bytes each chosen by
 * IsLarge(), then class name, name and title. KeyHeaderLength must therefore stay in step with
 * Write. Datime packs local date and time into 32 bits.
 */
#include "root/detail/KeyHeader.h"

#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <ctime>

namespace root::detail {

namespace {
std::int32_t TStringLength(const std::string& text) {
  // Strings under 255 bytes take a 1-byte length prefix and longer ones 5 bytes, so "abc" counts
  // 4.
  return static_cast<std::int32_t>(text.size() + (text.size() < 255 ? 1 : 5));
}
} // namespace

std::int32_t KeyHeaderLength(const std::string& className, const std::string& name,
                             const std::string& title, bool large) {
  // 18 is nbytes 4 + version 2 + objlen 4 + datime 4 + keylen 2 + cycle 2, and 8 or 16 is two
  // 32-bit or two 64-bit seeks.
  return 18 + (large ? 16 : 8) + TStringLength(className) + TStringLength(name) +
         TStringLength(title);
}

std::int32_t KeyHeader::BaseLength() const {
  return KeyHeaderLength(className, name, title, IsLarge());
}

void KeyHeader::Write(WriteBuffer& buffer) const {
  buffer.WriteInt(nbytes);
  buffer.WriteShort(version);
  buffer.WriteInt(objlen);
  buffer.WriteUInt(datime);
  buffer.WriteShort(keylen);
  buffer.WriteShort(cycle);
  if (IsLarge()) {
    buffer.WriteLong64(seekKey);
    buffer.WriteLong64(seekPdir);
  } else {
    // Narrowed; FileWriter picks the large form whenever fEnd or seekPdir exceeds the 32-bit
    // range.
    buffer.WriteInt(static_cast<std::int32_t>(seekKey));
    buffer.WriteInt(static_cast<std::int32_t>(seekPdir));
  }
  buffer.WriteTString(className);
  buffer.WriteTString(name);
  buffer.WriteTString(title);
}

KeyHeader KeyHeader::Read(ReadBuffer& buffer) {
  const std::size_t start = buffer.Offset();
  KeyHeader header;
  header.nbytes = buffer.ReadInt();
  header.version = buffer.ReadShort();
  header.objlen = buffer.ReadInt();
  header.datime = buffer.ReadUInt();
  header.keylen = buffer.ReadShort();
  header.cycle = buffer.ReadShort();
  if (header.IsLarge()) {
    header.seekKey = buffer.ReadLong64();
    header.seekPdir = buffer.ReadLong64();
  } else {
    header.seekKey = buffer.ReadInt();
    header.seekPdir = buffer.ReadInt();
  }
  header.className = buffer.ReadTString();
  header.name = buffer.ReadTString();
  header.title = buffer.ReadTString();
  // Checked only after every field is read, so the message can name the key.
  if (header.keylen < 0 || header.nbytes < header.keylen || header.objlen < 0 ||
      header.seekKey < 0 || header.seekPdir < 0)
    buffer.FailAt(start, "corrupt key header of '" + header.name + "': fNbytes " +
                             std::to_string(header.nbytes) + ", fKeylen " +
                             std::to_string(header.keylen) + ", fObjlen " +
                             std::to_string(header.objlen) + ", fSeekKey " +
                             std::to_string(header.seekKey));
  // keylen may exceed the bytes read, as WriteKeyAt's zero padding makes it, but it may not be
  // shorter.
  if (static_cast<std::size_t>(header.keylen) < buffer.Offset() - start)
    buffer.FailAt(start, "key header of '" + header.name + "' is longer than its fKeylen " +
                             std::to_string(header.keylen));
  return header;
}

std::uint32_t EncodeDatime(int year, int month, int day, int hour, int minute, int second) {
  // Negative fields become 0, and nothing masks large ones, so out-of-range values spill into the
  // next field. From the top, the year minus 1995 sits from bit 26, the month from 22, the day
  // from 17, the hour from 12 and the minute from 6, with the second in the low 6 bits.
  const auto field = [](int value) { return static_cast<std::uint32_t>(value < 0 ? 0 : value); };
  return field(year - 1995) << 26 | field(month) << 22 | field(day) << 17 | field(hour) << 12 |
         field(minute) << 6 | field(second);
}

std::uint32_t CurrentDatime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Local time, not UTC; localtime_r fills the caller's struct instead of the shared buffer
  // std::localtime uses.
  localtime_r(&now, &local);
  return EncodeDatime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                      local.tm_min, local.tm_sec);
}

} // namespace root::detail

#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace root {
class ReadBuffer;
class WriteBuffer;
} // namespace root

namespace root::detail {

/// The fixed part of a key record (ROOT's TKey header) that precedes every payload.
struct KeyHeader {
  std::int32_t nbytes = 0;   ///< fNbytes: key header + stored (possibly compressed) payload
  std::int16_t version = 4;  ///< fVersion: 4, or 1004 with 64-bit seeks
  std::int32_t objlen = 0;   ///< fObjlen: uncompressed payload size
  std::uint32_t datime = 0;  ///< fDatime, see EncodeDatime
  std::int16_t keylen = 0;   ///< fKeylen: bytes of the whole key header incl. extra fields
  std::int16_t cycle = 1;    ///< fCycle
  std::int64_t seekKey = 0;  ///< fSeekKey: position of this key in the file
  std::int64_t seekPdir = 0; ///< fSeekPdir: position of the directory record it belongs to
  std::string className;
  std::string name;
  std::string title;

  /// True when seeks are 64-bit (version > 1000).
  bool IsLarge() const { return version > 1000; }
  /// True when the payload is stored compressed (fObjlen > fNbytes - fKeylen).
  bool IsCompressed() const { return objlen > nbytes - keylen; }
  /// Bytes of the header fields and the three strings (without extra fields).
  std::int32_t BaseLength() const;

  /// Writes the header fields and the three strings (not the extra fields).
  void Write(WriteBuffer& buffer) const;
  /// Reads a header; checks that lengths are consistent (keylen within nbytes, no negative
  /// sizes) and throws root::IOError otherwise.
  static KeyHeader Read(ReadBuffer& buffer);
};

/// Bytes of a key header with these strings: 18 fixed bytes + 8 (or 16 with 64-bit seeks) +
/// three TStrings.
std::int32_t KeyHeaderLength(const std::string& className, const std::string& name,
                             const std::string& title, bool large);

/// ROOT's packed date: (year-1995)<<26 | month<<22 | day<<17 | hour<<12 | minute<<6 | second.
std::uint32_t EncodeDatime(int year, int month, int day, int hour, int minute, int second);
/// The packed date of the current local time.
std::uint32_t CurrentDatime();

} // namespace root::detail

namespace root::detail {

/// A key read by position (a basket): its header, the extra bytes stored in the key header
/// after the three strings, and the decompressed payload.
struct KeyRecord {
  KeyHeader header;
  std::vector<std::uint8_t> extraHeader;
  std::vector<std::uint8_t> payload;
};

} // namespace root::detail

#pragma once

#include "root/detail/Endian.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TObject;

namespace root {

/// Serializes objects in ROOT's encoding: big-endian values, length-prefixed TStrings,
/// records with a byte count and a class version, object pointers with class tags and
/// back-references.
///
/// Positions used by class tags and back-references count from the start of the key record,
/// so the buffer is created with the key length (fKeylen) of the key that will hold it.
class WriteBuffer {
public:
  /// `keyLength`: fKeylen of the key this payload goes into (0 for a free-standing buffer).
  explicit WriteBuffer(std::int32_t keyLength = 0);

  void WriteBool(bool value) { WriteValue<std::uint8_t>(value ? 1 : 0); }
  void WriteChar(std::int8_t value) { WriteValue(value); }
  void WriteUChar(std::uint8_t value) { WriteValue(value); }
  void WriteShort(std::int16_t value) { WriteValue(value); }
  void WriteUShort(std::uint16_t value) { WriteValue(value); }
  void WriteInt(std::int32_t value) { WriteValue(value); }
  void WriteUInt(std::uint32_t value) { WriteValue(value); }
  void WriteLong64(std::int64_t value) { WriteValue(value); }
  void WriteULong64(std::uint64_t value) { WriteValue(value); }
  void WriteFloat(float value) { WriteValue(value); }
  void WriteDouble(double value) { WriteValue(value); }

  /// Writes each element big-endian, without a count (fixed arrays, TArray payloads).
  template <class T> void WriteArray(std::span<const T> values) {
    for (const T& value : values)
      WriteValue(value);
  }
  /// A TArrayX as ROOT embeds it: i32 count, then the values.
  template <class T> void WriteTArray(std::span<const T> values) {
    WriteInt(static_cast<std::int32_t>(values.size()));
    WriteArray(values);
  }
  /// A TString: one length byte, or 0xFF and an i32 length from 255 on; no terminator.
  void WriteTString(std::string_view text);
  /// A C string with its terminating zero (class names in class tags).
  void WriteCString(std::string_view text);
  /// Appends bytes as they are.
  void WriteRaw(std::span<const std::uint8_t> bytes);

  /// Starts a record: reserves the byte count and writes the class version. Records nest.
  void StartObject(std::int16_t version);
  /// Ends the innermost record: back-patches its byte count (bytes after the count field,
  /// with the 0x40000000 flag).
  void EndObject();
  /// The TObject base part: u16 version 1, u32 fUniqueID, u32 fBits (0x03000000 by default).
  void WriteTObjectBase(std::uint32_t uniqueId = 0, std::uint32_t bits = 0x03000000u);

  /// A nullable, owned object pointer: 0 for null; a back-reference when `object` was
  /// already written through this buffer; otherwise byte count, class tag (new or
  /// back-reference to the first tag of that class) and object->Streamer(*this).
  void WriteObjectPointer(const TObject* object);
  /// Starts a new object pointer for a record that is not a TObject here (StreamerInfo
  /// elements): byte count placeholder and class tag of `className`; the caller then writes
  /// the record and calls EndObjectPointer.
  void StartObjectPointer(std::string_view className);
  /// Ends the pointer started by StartObjectPointer (back-patches its byte count).
  void EndObjectPointer();
  /// Only the back-reference of an object already written in this buffer (fLeaves of a tree):
  /// throws std::logic_error when `object` has not been written yet.
  void WriteObjectReference(const TObject* object);

  /// Position of the next byte in key coordinates (key length + buffer offset).
  std::int64_t KeyPosition() const { return fKeyLength + static_cast<std::int64_t>(fData.size()); }
  std::int32_t KeyLength() const { return fKeyLength; }
  std::size_t Length() const { return fData.size(); }
  const std::vector<std::uint8_t>& Data() const { return fData; }
  /// Moves the bytes out; the buffer is left empty.
  std::vector<std::uint8_t> Release();
  /// Overwrites 4 bytes at buffer offset `offset` with `value` (big-endian).
  void PatchUInt(std::size_t offset, std::uint32_t value);

private:
  template <class T> void WriteValue(T value);
  void WriteClassTag(std::string_view className);
  void PatchByteCount(std::size_t at);

  std::vector<std::uint8_t> fData;
  std::vector<std::size_t> fOpenRecords;                        // offsets of reserved byte counts
  std::vector<std::size_t> fOpenPointers;                       // same, for StartObjectPointer
  std::map<std::string, std::uint32_t, std::less<>> fClassTags; // class -> tag position + 2
  std::map<const TObject*, std::uint32_t> fObjectTags;          // object -> byte count position + 2
  std::int32_t fKeyLength;
};

template <class T> void WriteBuffer::WriteValue(T value) {
  std::uint8_t bytes[sizeof(T)];
  detail::StoreBigEndian(value, bytes);
  fData.insert(fData.end(), bytes, bytes + sizeof(T));
}

} // namespace root

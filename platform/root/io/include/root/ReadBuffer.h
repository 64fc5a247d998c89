#pragma once

#include "root/IOError.h"
#include "root/detail/Endian.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TObject;
class TDirectory;
class TFile;

namespace root::detail {
class RecordPlans;
} // namespace root::detail

namespace root {

/// Header of a record: class version, and where the record ends (start + 4 + byte count).
/// When the record had no byte count (old style or TObject base), `end` is -1.
struct ObjectHeader {
  std::int16_t version = 0;
  std::int64_t start = 0; ///< buffer offset of the byte count
  std::int64_t end = -1;  ///< buffer offset just past the record, or -1 when unknown
};

/// Result of reading an object pointer: `object` is what the pointer designates (nullptr for a
/// null pointer or an object of a class without a reader); `owned` holds it when it was read
/// here for the first time (a back-reference leaves it empty: the object belongs to whoever
/// read it first).
struct ObjectRef {
  TObject* object = nullptr;
  std::unique_ptr<TObject> owned;
  std::string className; ///< class named by the tag ("" for null and back-references)
};

/// The start of an object pointer read without building the object (see ReadPointerHeader).
struct PointerHeader {
  enum class Kind { Null, Reference, NewObject };
  Kind kind = Kind::Null;
  std::string className;         ///< NewObject: the class named by the tag
  std::size_t end = 0;           ///< NewObject: buffer offset just past the object
  TObject* referenced = nullptr; ///< Reference: the object read before (may be nullptr)
};

/// Reads ROOT's encoding from a payload, with bounds checks: any read past the end, bad
/// byte count or bad tag throws root::IOError naming the file and the byte offset.
///
/// Offsets in errors are given in the file when the payload was stored uncompressed, otherwise
/// as the key's position plus the offset inside the uncompressed payload.
class ReadBuffer {
public:
  /// `data` is the (uncompressed) payload; `keyLength` the fKeylen of its key (origin of
  /// class tags and back-references); `path` and `keySeek` locate it for error messages;
  /// `directory` is the directory that holds the key (nullptr for a free-standing buffer).
  ReadBuffer(std::span<const std::uint8_t> data, std::int32_t keyLength, std::string path,
             std::int64_t keySeek = -1, TDirectory* directory = nullptr);
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;
  ~ReadBuffer();

  bool ReadBool() { return ReadValue<std::uint8_t>() != 0; }
  std::int8_t ReadChar() { return ReadValue<std::int8_t>(); }
  std::uint8_t ReadUChar() { return ReadValue<std::uint8_t>(); }
  std::int16_t ReadShort() { return ReadValue<std::int16_t>(); }
  std::uint16_t ReadUShort() { return ReadValue<std::uint16_t>(); }
  std::int32_t ReadInt() { return ReadValue<std::int32_t>(); }
  std::uint32_t ReadUInt() { return ReadValue<std::uint32_t>(); }
  std::int64_t ReadLong64() { return ReadValue<std::int64_t>(); }
  std::uint64_t ReadULong64() { return ReadValue<std::uint64_t>(); }
  float ReadFloat() { return ReadValue<float>(); }
  double ReadDouble() { return ReadValue<double>(); }

  /// Reads one big-endian value of arithmetic type T.
  template <class T> T ReadValue();
  /// Reads `count` big-endian values (count is checked against the remaining bytes first).
  template <class T> std::vector<T> ReadArray(std::size_t count);
  /// A TArrayX as embedded by ROOT: i32 count (must not be negative), then the values.
  template <class T> std::vector<T> ReadTArray();
  /// A TString (length byte, or 0xFF and an i32 length).
  std::string ReadTString();
  /// A zero-terminated string.
  std::string ReadCString();
  /// `count` raw bytes.
  std::span<const std::uint8_t> ReadRaw(std::size_t count);

  /// Reads a record header (byte count with the 0x40000000 flag, then u16 version). Without
  /// the flag, the first two bytes are taken as the version (old style, end unknown).
  /// `className` only serves the error messages.
  ObjectHeader ReadObjectHeader(const char* className);
  /// After reading a record's members: moves to the record's end. Throws when the members
  /// read went past the end; skips silently what was left unread (newer versions may add
  /// members at the end).
  void EndObject(const ObjectHeader& header, const char* className);
  /// Moves to the end of the record without reading (a record of an unknown class).
  void SkipObject(const ObjectHeader& header, const char* className);

  /// Reads the TObject base part (version, fUniqueID, fBits and, when fBits has
  /// kIsReferenced, the u16 process id). Returns {fUniqueID, fBits}.
  std::pair<std::uint32_t, std::uint32_t> ReadTObjectBase();

  /// Reads an object pointer (null, new object with class tag, or back-reference) and builds a
  /// new object with the reader registered for its class (root/ClassFactory.h). Objects of
  /// classes without a reader are skipped through their byte count and yield object == nullptr,
  /// with a warning naming the file and the class (once per file and class) unless
  /// `reportUnreadable` is false (the caller reports them).
  ObjectRef ReadObjectPointer(bool reportUnreadable = true);
  /// Reads an object pointer up to its class tag only: the caller reads the object's record
  /// and then moves to `end` (StreamerInfo elements, which are not TObjects here).
  PointerHeader ReadPointerHeader();
  /// Reads a record of `className` whose header comes next (an embedded member written
  /// inline, or a key's payload) with the class's registered reader; nullptr when the class
  /// has no reader (the record is skipped, with a warning as ReadObjectPointer gives).
  std::unique_ptr<TObject> ReadObjectOfClass(const std::string& className);

  /// Buffer offset of the next byte.
  std::size_t Offset() const { return fOffset; }
  /// Moves to buffer offset `offset` (checked).
  void SetOffset(std::size_t offset);
  std::size_t Length() const { return fData.size(); }
  std::size_t Remaining() const { return fData.size() - fOffset; }
  std::int32_t KeyLength() const { return fKeyLength; }
  const std::string& Path() const { return fPath; }
  /// The directory holding the key being read, or nullptr.
  TDirectory* GetDirectory() const { return fDirectory; }
  /// The file holding the key being read, or nullptr.
  TFile* GetFile() const { return fFile; }
  /// The plans of that file's StreamerInfo records (root/MemberTable.h), or nullptr.
  detail::RecordPlans* GetRecordPlans() const { return fRecordPlans; }

  /// Throws root::IOError for the current offset with `message`.
  [[noreturn]] void Fail(const std::string& message) const;
  /// Throws root::IOError for buffer offset `offset` with `message`.
  [[noreturn]] void FailAt(std::size_t offset, const std::string& message) const;

private:
  void Require(std::size_t count, const char* what) const {
    if (count > Remaining())
      FailShort(count, what);
  }
  [[noreturn]] void FailShort(std::size_t count, const char* what) const;
  /// Warns that an object of `className` at buffer offset `offset` has no reader and is skipped.
  void ReportUnreadable(const std::string& className, std::size_t offset) const;

  std::span<const std::uint8_t> fData;
  std::size_t fOffset = 0;
  std::int32_t fKeyLength;
  std::string fPath;
  std::int64_t fKeySeek;
  TDirectory* fDirectory;
  TFile* fFile;                                    // the directory's file
  detail::RecordPlans* fRecordPlans;               // that file's
  std::map<std::uint32_t, std::string> fClassTags; // tag position + 2 -> class name
  std::map<std::uint32_t, TObject*> fObjectTags;   // byte count position + 2 -> object
  int fDepth = 0;                                  // nesting of object pointers
};

template <class T> T ReadBuffer::ReadValue() {
  Require(sizeof(T), "value");
  const T value = detail::LoadBigEndian<T>(fData.data() + fOffset);
  fOffset += sizeof(T);
  return value;
}

template <class T> std::vector<T> ReadBuffer::ReadArray(std::size_t count) {
  if (count > Remaining() / sizeof(T))
    Fail("array of " + std::to_string(count) + " elements runs past the end of the buffer");
  std::vector<T> values(count);
  for (std::size_t i = 0; i < count; ++i)
    values[i] = detail::LoadBigEndian<T>(fData.data() + fOffset + i * sizeof(T));
  fOffset += count * sizeof(T);
  return values;
}

template <class T> std::vector<T> ReadBuffer::ReadTArray() {
  const std::int32_t count = ReadInt();
  if (count < 0)
    Fail("negative array length " + std::to_string(count));
  return ReadArray<T>(static_cast<std::size_t>(count));
}

} // namespace root

/*
 * Reads serialized records from a byte span, moving the cursor fOffset forward with each read and
 * naming it in every error. ReadObjectHeader and EndObject bracket a record that may carry a byte
 * count. ReadPointerHeader decodes an object pointer, and ReadObjectPointer builds the object
 * through the reader FindReader returns for its class. Class names and objects met so far are kept
 * in fClassTags and fObjectTags under their position plus fKeyLength and kMapOffset, so later tags
 * can refer back to them. fDepth bounds how deeply readers call back into the buffer.
 */
#include "root/ReadBuffer.h"

#include "TDirectory.h"
#include "TFile.h"
#include "TObject.h"
#include "root/ClassFactory.h"

#include <cstdio>
#include <utility>

namespace root {

namespace {
// A header word with this bit set and kClassMask clear carries a byte count in its remaining bits.
constexpr std::uint32_t kByteCountMask = 0x40000000u;
constexpr std::uint32_t kNewClassTag = 0xFFFFFFFFu;
constexpr std::uint32_t kClassMask = 0x80000000u;
constexpr std::uint32_t kMapOffset = 2;
constexpr int kMaxDepth = 200; // nesting of object pointers before the data is called corrupt
} // namespace

ReadBuffer::ReadBuffer(std::span<const std::uint8_t> data, std::int32_t keyLength, std::string path,
                       std::int64_t keySeek, TDirectory* directory)
    : fData(data), fKeyLength(keyLength), fPath(std::move(path)), fKeySeek(keySeek),
      fDirectory(directory), fFile(directory != nullptr ? directory->GetFile() : nullptr),
      fRecordPlans(fFile != nullptr ? &fFile->GetRecordPlans() : nullptr) {}

ReadBuffer::~ReadBuffer() = default;

void ReadBuffer::Fail(const std::string& message) const {
  FailAt(fOffset, message);
}

// With a key position, the error's byte offset is that key and the message gives the offset inside
// its payload; otherwise the offset is -1, which IOError leaves out of its text.
void ReadBuffer::FailAt(std::size_t offset, const std::string& message) const {
  if (fKeySeek >= 0)
    throw IOError(fPath, fKeySeek,
                  message + " at offset " + std::to_string(offset) + " of the payload of the key");
  throw IOError(fPath, -1, message + " at buffer offset " + std::to_string(offset));
}

void ReadBuffer::FailShort(std::size_t count, const char* what) const {
  Fail(std::string("reading ") + what + " of " + std::to_string(count) +
       " bytes runs past the end of the buffer (" + std::to_string(Remaining()) + " left)");
}

// A length byte of 255 means the length follows as a 4-byte integer; any smaller byte is the
// length itself, so a byte 3 is followed by three bytes of text.
std::string ReadBuffer::ReadTString() {
  std::size_t length = ReadUChar();
  if (length == 255) {
    const std::int32_t longLength = ReadInt();
    if (longLength < 0)
      Fail("negative TString length " + std::to_string(longLength));
    length = static_cast<std::size_t>(longLength);
  }
  Require(length, "string");
  std::string text(reinterpret_cast<const char*>(fData.data() + fOffset), length);
  fOffset += length;
  return text;
}

std::string ReadBuffer::ReadCString() {
  std::string text;
  while (true) {
    const std::uint8_t c = ReadUChar();
    if (c == 0)
      break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

std::span<const std::uint8_t> ReadBuffer::ReadRaw(std::size_t count) {
  Require(count, "raw bytes");
  auto bytes = fData.subspan(fOffset, count);
  fOffset += count;
  return bytes;
}

void ReadBuffer::SetOffset(std::size_t offset) {
  if (offset > fData.size())
    Fail("position " + std::to_string(offset) + " is past the end of the buffer (" +
         std::to_string(fData.size()) + " bytes)");
  fOffset = offset;
}

// Peeks the first word. If it is a byte count, it is consumed and end is set past the counted
// bytes; otherwise it is left for the version and end keeps its default. Example: at offset 0,
// 0x4000000A gives count 10 and end 14, and the version follows at offset 4.
ObjectHeader ReadBuffer::ReadObjectHeader(const char* className) {
  ObjectHeader header;
  header.start = static_cast<std::int64_t>(fOffset);
  Require(6, "record header");
  const std::uint32_t first = detail::LoadBigEndian<std::uint32_t>(fData.data() + fOffset);
  if ((first & kByteCountMask) != 0 && (first & kClassMask) == 0) {
    fOffset += 4;
    const std::uint32_t count = first & ~kByteCountMask;
    // The count must cover at least the 2-byte version and fit in what is left.
    if (count < 2 || count > Remaining())
      FailAt(static_cast<std::size_t>(header.start),
             std::string("byte count ") + std::to_string(count) + " of a " + className +
                 " record does not fit in the buffer (" + std::to_string(Remaining()) +
                 " bytes left)");
    header.end = static_cast<std::int64_t>(fOffset) + count;
  }
  header.version = ReadShort();
  return header;
}

// Moves to the record's end, skipping bytes the reader left, such as members of a newer version; a
// record without a byte count stays where the reader stopped.
void ReadBuffer::EndObject(const ObjectHeader& header, const char* className) {
  if (header.end < 0)
    return;
  if (static_cast<std::int64_t>(fOffset) > header.end)
    Fail(std::string("members of a ") + className + " record (version " +
         std::to_string(header.version) + ") run past its byte count: record ends at " +
         std::to_string(header.end));
  fOffset = static_cast<std::size_t>(header.end);
}

void ReadBuffer::SkipObject(const ObjectHeader& header, const char* className) {
  if (header.end < 0)
    FailAt(static_cast<std::size_t>(header.start),
           std::string("cannot skip a ") + className + " record without a byte count");
  fOffset = static_cast<std::size_t>(header.end);
}

// A 2-byte process id follows only when the referenced bit is set; it is read and dropped.
std::pair<std::uint32_t, std::uint32_t> ReadBuffer::ReadTObjectBase() {
  const std::int16_t version = ReadShort();
  if (version < 0)
    Fail("bad TObject version " + std::to_string(version));
  const std::uint32_t uniqueId = ReadUInt();
  const std::uint32_t bits = ReadUInt();
  if ((bits & TObject::kIsReferenced) != 0)
    ReadUShort(); // process id of referenced objects
  return {uniqueId, bits};
}

// Reads a record whose class the caller already knows, with no pointer tag before it; a class
// without a reader is reported and skipped, which fails when the record has no byte count.
std::unique_ptr<TObject> ReadBuffer::ReadObjectOfClass(const std::string& className) {
  // The depth is undone before Fail because the guard that would undo it is built only after this
  // check.
  if (++fDepth > kMaxDepth) {
    --fDepth;
    Fail("objects nested too deeply");
  }
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{fDepth};
  const ObjectHeader header = ReadObjectHeader(className.c_str());
  ObjectReader reader = FindReader(className);
  if (!reader) {
    ReportUnreadable(className, static_cast<std::size_t>(header.start));
    SkipObject(header, className.c_str());
    return nullptr;
  }
  std::unique_ptr<TObject> object = reader(*this, header.version);
  EndObject(header, className.c_str());
  return object;
}

// Zero is a null pointer, a word without the byte-count bit is a back-reference to an object
// registered earlier, and a byte count starts a new object whose class tag follows.
PointerHeader ReadBuffer::ReadPointerHeader() {
  PointerHeader pointer;
  const std::size_t countAt = fOffset;
  const std::uint32_t first = ReadUInt();
  if (first == 0)
    return pointer;
  if ((first & kByteCountMask) == 0) {
    // A back-reference to an object read earlier (no byte count).
    auto found = fObjectTags.find(first);
    if (found == fObjectTags.end())
      FailAt(countAt,
             "object reference " + std::to_string(first) + " designates no object read before");
    pointer.kind = PointerHeader::Kind::Reference;
    pointer.referenced = found->second;
    return pointer;
  }
  const std::uint32_t count = first & ~kByteCountMask;
  if (count < 4 || count > Remaining())
    FailAt(countAt,
           "byte count " + std::to_string(count) + " of an object does not fit in the buffer");
  pointer.kind = PointerHeader::Kind::NewObject;
  pointer.end = fOffset + count;
  const std::size_t tagAt = fOffset;
  const std::uint32_t tag = ReadUInt();
  std::string className;
  // A new class tag is followed by the class name, stored under the tag's own position; a later
  // tag with kClassMask set names that position. Example: with a key length of 60, a new class tag
  // at offset 14 is stored under 76, and a later tag 0x8000004C resolves to it.
  if (tag == kNewClassTag) {
    className = ReadCString();
    if (className.empty())
      FailAt(tagAt, "empty class name in a class tag");
    fClassTags[static_cast<std::uint32_t>(fKeyLength + tagAt) + kMapOffset] = className;
  } else if ((tag & kClassMask) != 0) {
    auto found = fClassTags.find(tag & ~kClassMask);
    if (found == fClassTags.end())
      FailAt(tagAt,
             "class tag " + std::to_string(tag & ~kClassMask) + " designates no class read before");
    className = found->second;
  } else {
    FailAt(tagAt, "bad class tag " + std::to_string(tag));
  }
  if (fOffset > pointer.end)
    FailAt(tagAt, "class tag runs past the object's byte count");
  pointer.className = std::move(className);
  // Objects are registered by the position of their byte count, even when not built.
  fObjectTags.emplace(static_cast<std::uint32_t>(fKeyLength + countAt) + kMapOffset, nullptr);
  return pointer;
}

// WarnOnce is keyed by path and class name; without a file, every call prints to stderr.
void ReadBuffer::ReportUnreadable(const std::string& className, std::size_t offset) const {
  const std::string where = fKeySeek >= 0
                                ? "the key at byte " + std::to_string(fKeySeek) + ", offset " +
                                      std::to_string(offset) + " of its payload"
                                : "buffer offset " + std::to_string(offset);
  const std::string text = "Warning in <TBufferFile::ReadObject>: " + fPath +
                           ": objects of class " + className +
                           " have no reader here and are left out (the first in " + where + ")";
  TFile* file = GetFile();
  if (file != nullptr)
    file->WarnOnce(fPath + "\t" + className, text);
  else
    std::fprintf(stderr, "%s\n", text.c_str());
}

// Gives an empty ref for a null pointer, the earlier object unowned for a back-reference, and
// otherwise a ref owning the new object, whose own record must fit inside the pointer's byte
// count; without a reader only className is set and the cursor moves to the object's end.
ObjectRef ReadBuffer::ReadObjectPointer(bool reportUnreadable) {
  ObjectRef ref;
  const std::size_t countAt = fOffset;
  PointerHeader pointer = ReadPointerHeader();
  if (pointer.kind == PointerHeader::Kind::Null)
    return ref;
  if (pointer.kind == PointerHeader::Kind::Reference) {
    ref.object = pointer.referenced;
    return ref;
  }
  const std::size_t end = pointer.end;
  const auto countKeyPosition = static_cast<std::uint32_t>(fKeyLength + countAt);
  const std::string& className = pointer.className;
  ref.className = className;

  ObjectReader reader = FindReader(className);
  if (!reader) {
    if (reportUnreadable)
      ReportUnreadable(className, countAt);
    fOffset = end;
    return ref;
  }
  if (++fDepth > kMaxDepth) {
    --fDepth;
    Fail("objects nested too deeply");
  }
  struct DepthGuard {
    int& depth;
    ~DepthGuard() { --depth; }
  } guard{fDepth};
  // The object's record (its own byte count and version) follows the tag.
  const ObjectHeader header = ReadObjectHeader(className.c_str());
  if (header.end > static_cast<std::int64_t>(end))
    FailAt(static_cast<std::size_t>(header.start),
           "record of " + className + " runs past the object's byte count");
  ref.owned = reader(*this, header.version);
  EndObject(header, className.c_str());
  if (fOffset > end)
    Fail("object of " + className + " runs past its byte count");
  fOffset = end;
  ref.object = ref.owned.get();
  // This is the key ReadPointerHeader registered with null, so later back-references reach the
  // object while ref.owned keeps ownership.
  fObjectTags[countKeyPosition + kMapOffset] = ref.object;
  return ref;
}

} // namespace root

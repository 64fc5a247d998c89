/*
 * Builds the byte stream of a stored record: strings, nested records whose byte counts are patched
 * in when they close, and object pointers that write each object once and refer back to it
 * afterwards. Class names and objects each get a tag from their position relative to the key, kept
 * in maps until Release, so a later pointer to the same object or class writes only a 4-byte tag.
 * Start and End calls must nest, and an End with nothing open throws.
 */
#include "root/WriteBuffer.h"

#include "TObject.h"

#include <limits>
#include <stdexcept>

namespace root {

namespace {
constexpr std::uint32_t kByteCountMask = 0x40000000u;
constexpr std::uint32_t kNewClassTag = 0xFFFFFFFFu;
constexpr std::uint32_t kClassMask = 0x80000000u;
constexpr std::uint32_t kMapOffset = 2;
} // namespace

WriteBuffer::WriteBuffer(std::int32_t keyLength) : fKeyLength(keyLength) {}

void WriteBuffer::WriteTString(std::string_view text) {
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("WriteBuffer: string too long for a TString");
  // Lengths up to 254 take one byte; 255 or more write a 255 marker then a 4-byte length, e.g. 300
  // characters take 5 bytes before the text.
  if (text.size() < 255) {
    WriteUChar(static_cast<std::uint8_t>(text.size()));
  } else {
    WriteUChar(255);
    WriteInt(static_cast<std::int32_t>(text.size()));
  }
  fData.insert(fData.end(), text.begin(), text.end());
}

void WriteBuffer::WriteCString(std::string_view text) {
  fData.insert(fData.end(), text.begin(), text.end());
  fData.push_back(0);
}

void WriteBuffer::WriteRaw(std::span<const std::uint8_t> bytes) {
  fData.insert(fData.end(), bytes.begin(), bytes.end());
}

void WriteBuffer::StartObject(std::int16_t version) {
  fOpenRecords.push_back(fData.size());
  WriteUInt(0);
  WriteShort(version);
}

void WriteBuffer::EndObject() {
  if (fOpenRecords.empty())
    throw std::logic_error("WriteBuffer::EndObject without StartObject");
  const std::size_t at = fOpenRecords.back();
  fOpenRecords.pop_back();
  PatchByteCount(at);
}

void WriteBuffer::WriteTObjectBase(std::uint32_t uniqueId, std::uint32_t bits) {
  WriteShort(1);
  WriteUInt(uniqueId);
  WriteUInt(bits);
}

void WriteBuffer::WriteObjectPointer(const TObject* object) {
  if (object == nullptr) {
    WriteUInt(0);
    return;
  }
  if (auto found = fObjectTags.find(object); found != fObjectTags.end()) {
    WriteUInt(found->second);
    return;
  }
  // The tag is recorded before the object's own bytes are written, so a pointer back to this
  // object from inside its own record already finds it.
  const std::size_t countAt = fData.size();
  const auto countPosition = static_cast<std::uint32_t>(KeyPosition());
  WriteUInt(0); // byte count, patched below
  fObjectTags.emplace(object, countPosition + kMapOffset);

  WriteClassTag(object->ClassName());
  object->Streamer(*this);
  PatchByteCount(countAt);
}

void WriteBuffer::WriteClassTag(std::string_view className) {
  if (auto tag = fClassTags.find(className); tag != fClassTags.end()) {
    // A known class writes its tag with the class-mask bit set; a new class writes the new-class
    // marker followed by its name and a terminating zero.
    WriteUInt(tag->second | kClassMask);
  } else {
    fClassTags.emplace(std::string(className),
                       static_cast<std::uint32_t>(KeyPosition()) + kMapOffset);
    WriteUInt(kNewClassTag);
    WriteCString(className);
  }
}

void WriteBuffer::PatchByteCount(std::size_t at) {
  // The count excludes the 4-byte count field itself and is stored with the byte-count flag bit
  // set; counts reaching that bit throw.
  const std::size_t count = fData.size() - at - 4;
  if (count >= kByteCountMask)
    throw std::length_error("WriteBuffer: record larger than 1 GB");
  PatchUInt(at, static_cast<std::uint32_t>(count) | kByteCountMask);
}

void WriteBuffer::StartObjectPointer(std::string_view className) {
  fOpenPointers.push_back(fData.size());
  WriteUInt(0);
  WriteClassTag(className);
}

void WriteBuffer::EndObjectPointer() {
  if (fOpenPointers.empty())
    throw std::logic_error("WriteBuffer::EndObjectPointer without StartObjectPointer");
  const std::size_t at = fOpenPointers.back();
  fOpenPointers.pop_back();
  PatchByteCount(at);
}

void WriteBuffer::WriteObjectReference(const TObject* object) {
  auto found = fObjectTags.find(object);
  if (found == fObjectTags.end())
    throw std::logic_error("WriteBuffer::WriteObjectReference: object not written in this buffer");
  WriteUInt(found->second);
}

std::vector<std::uint8_t> WriteBuffer::Release() {
  std::vector<std::uint8_t> out = std::move(fData);
  fData.clear();
  fOpenRecords.clear();
  fOpenPointers.clear();
  fClassTags.clear();
  fObjectTags.clear();
  return out;
}

void WriteBuffer::PatchUInt(std::size_t offset, std::uint32_t value) {
  if (offset + 4 > fData.size())
    throw std::out_of_range("WriteBuffer::PatchUInt past the end");
  detail::StoreBigEndian(value, fData.data() + offset);
}

} // namespace root

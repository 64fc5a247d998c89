#include "root/detail/FileWriter.h"

#include "root/IOError.h"
#include "root/WriteBuffer.h"
#include "root/detail/Compression.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace root::detail {

namespace {
constexpr std::int64_t kMaxSmallSeek = std::numeric_limits<std::int32_t>::max();
}

FileWriter::FileWriter(std::string path, bool keepContents) : fPath(std::move(path)) {
  fFile = std::fopen(fPath.c_str(), keepContents ? "r+b" : "w+b");
  if (fFile == nullptr) throw IOError(fPath, -1, std::string("cannot open for writing: ") + std::strerror(errno));
}

FileWriter::~FileWriter() {
  if (fFile != nullptr) std::fclose(fFile);
}

std::int64_t FileWriter::Allocate(std::int64_t nbytes) {
  const std::int64_t position = fEnd;
  fEnd += nbytes;
  return position;
}

void FileWriter::WriteAt(std::int64_t position, std::span<const std::uint8_t> bytes) {
  if (std::fseek(fFile, static_cast<long>(position), SEEK_SET) != 0)
    throw IOError(fPath, position, std::string("cannot seek: ") + std::strerror(errno));
  if (std::fwrite(bytes.data(), 1, bytes.size(), fFile) != bytes.size())
    throw IOError(fPath, position, std::string("cannot write: ") + std::strerror(errno));
  const std::int64_t end = position + static_cast<std::int64_t>(bytes.size());
  if (end > fEnd) fEnd = end;
}

void FileWriter::Flush() {
  if (std::fflush(fFile) != 0) throw IOError(fPath, -1, std::string("cannot flush: ") + std::strerror(errno));
}

bool FileWriter::NextKeyIsLarge() const { return fForceLarge || fEnd > kMaxSmallSeek; }

std::int32_t FileWriter::KeyLength(const std::string& className, const std::string& name,
                                   const std::string& title, std::size_t extraHeaderSize,
                                   bool forceLarge) const {
  return KeyHeaderLength(className, name, title, forceLarge || NextKeyIsLarge()) +
         static_cast<std::int32_t>(extraHeaderSize);
}

WrittenKey FileWriter::WriteKey(const KeyRequest& request) {
  const bool large = request.forceLarge || NextKeyIsLarge() || request.seekPdir > kMaxSmallSeek;
  const std::vector<std::uint8_t> stored = CompressPayload(request.payload, request.compression);
  KeyHeader header;
  header.version = large ? 1004 : 4;
  header.className = request.className;
  header.name = request.name;
  header.title = request.title;
  const std::int64_t keylen = header.BaseLength() + static_cast<std::int64_t>(request.extraHeader.size());
  const std::int64_t nbytes = keylen + static_cast<std::int64_t>(stored.size());
  if (keylen > std::numeric_limits<std::int16_t>::max() || nbytes > std::numeric_limits<std::int32_t>::max() ||
      request.payload.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw IOError(fPath, fEnd, "record '" + request.name + "' is too large for one key");
  header.keylen = static_cast<std::int16_t>(keylen);
  header.nbytes = static_cast<std::int32_t>(nbytes);
  header.objlen = static_cast<std::int32_t>(request.payload.size());
  header.datime = CurrentDatime();
  header.cycle = request.cycle;
  header.seekKey = Allocate(nbytes);
  header.seekPdir = request.seekPdir;
  WriteBuffer buffer;
  header.Write(buffer);
  buffer.WriteRaw(request.extraHeader);
  WriteAt(header.seekKey, buffer.Data());
  WriteAt(header.seekKey + header.keylen, stored);
  return WrittenKey{header};
}

void FileWriter::WriteKeyAt(const KeyHeader& header, std::span<const std::uint8_t> storedPayload) {
  WriteBuffer buffer;
  header.Write(buffer);
  if (buffer.Length() > static_cast<std::size_t>(header.keylen))
    throw IOError(fPath, header.seekKey, "key header longer than its fKeylen");
  while (buffer.Length() < static_cast<std::size_t>(header.keylen)) buffer.WriteUChar(0);
  buffer.WriteRaw(storedPayload);
  WriteAt(header.seekKey, buffer.Data());
}

}  // namespace root::detail

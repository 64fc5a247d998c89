/*
 * Appends keys to a file by bump-allocating byte ranges from fEnd and filling them with positional
 * writes. A range can therefore be reserved first and written, or rewritten with WriteKeyAt,
 * later. WriteKey compresses the payload into the reused fScratch and fills a KeyHeader. It then
 * reserves space and writes header, extra header and stored payload in one gathered write. Whether
 * seeks take 64 bits follows from fForceLarge, the current end and the parent seek.
 */
#include "root/detail/FileWriter.h"

#include "root/IOError.h"
#include "root/WriteBuffer.h"
#include "root/detail/Compression.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>

namespace root::detail {

namespace {
// Seeks above this do not fit the 32-bit seek fields of a small key header.
constexpr std::int64_t kMaxSmallSeek = std::numeric_limits<std::int32_t>::max();
}

FileWriter::FileWriter(const std::string& path, bool keepContents, std::string name)
    : fPath(name.empty() ? path : std::move(name)) {
  // With keepContents the file must already exist and is not truncated; otherwise it is created or
  // emptied, with mode 0666 less the umask.
  fDescriptor =
      ::open(path.c_str(), O_RDWR | O_CLOEXEC | (keepContents ? 0 : O_CREAT | O_TRUNC), 0666);
  if (fDescriptor < 0)
    throw IOError(fPath, -1, std::string("cannot open for writing: ") + std::strerror(errno));
}

FileWriter::~FileWriter() {
  if (fDescriptor >= 0)
    ::close(fDescriptor);
}

// Only moves fEnd and writes nothing, so the caller must fill [position, position + nbytes)
// itself.
std::int64_t FileWriter::Allocate(std::int64_t nbytes) {
  const std::int64_t position = fEnd;
  fEnd += nbytes;
  return position;
}

void FileWriter::WriteAt(std::int64_t position, std::span<const std::uint8_t> bytes) {
  WriteAt(position, bytes, {});
}

void FileWriter::WriteAt(std::int64_t position, std::span<const std::uint8_t> first,
                         std::span<const std::uint8_t> second) {
  // The const_cast only satisfies iovec's type; pwritev reads these bytes and does not change
  // them.
  std::array<iovec, 2> parts{iovec{const_cast<std::uint8_t*>(first.data()), first.size()},
                             iovec{const_cast<std::uint8_t*>(second.data()), second.size()}};
  std::size_t part = 0;
  std::int64_t at = position;
  while (part < parts.size()) {
    // Skipping empty parts means pwritev is never called with an iovec that is already fully
    // written.
    if (parts[part].iov_len == 0) {
      ++part;
      continue;
    }
    const ::ssize_t written =
        ::pwritev(fDescriptor, parts.data() + part, static_cast<int>(parts.size() - part),
                  static_cast<off_t>(at));
    if (written < 0 && errno == EINTR)
      continue;
    // A zero result makes no progress, so it is treated like a failure instead of looping.
    if (written <= 0)
      throw IOError(fPath, at, std::string("cannot write: ") + std::strerror(errno));
    at += written;
    // Advances past what pwritev took: with parts of 30 and 100 bytes and 50 written, the first is
    // used up and the second starts 20 bytes in, with 80 left.
    for (auto left = static_cast<std::size_t>(written); left > 0 && part < parts.size(); ++part) {
      const std::size_t taken = std::min(left, parts[part].iov_len);
      parts[part].iov_base = static_cast<std::uint8_t*>(parts[part].iov_base) + taken;
      parts[part].iov_len -= taken;
      left -= taken;
      if (parts[part].iov_len > 0)
        break;
    }
  }
  // A write past fEnd, such as one over a range not from Allocate, moves the end so later
  // allocations start after it.
  if (at > fEnd)
    fEnd = at;
}

bool FileWriter::NextKeyIsLarge() const {
  return fForceLarge || fEnd > kMaxSmallSeek;
}

std::int32_t FileWriter::KeyLength(const std::string& className, const std::string& name,
                                   const std::string& title, std::size_t extraHeaderSize,
                                   bool forceLarge) const {
  // Predicts the header length a key written now would get, using the same large-or-small choice
  // as WriteKey.
  return KeyHeaderLength(className, name, title, forceLarge || NextKeyIsLarge()) +
         static_cast<std::int32_t>(extraHeaderSize);
}

WrittenKey FileWriter::WriteKey(const KeyRequest& request) {
  // A parent seek beyond 32 bits also needs the large form, because seekPdir shares the header's
  // seek width.
  const bool large = request.forceLarge || NextKeyIsLarge() || request.seekPdir > kMaxSmallSeek;
  const std::span<const std::uint8_t> stored =
      CompressPayload(request.payload, request.compression, fScratch);
  KeyHeader header;
  // Set before BaseLength is called, since the length it returns depends on IsLarge().
  header.version = large ? 1004 : 4;
  header.className = request.className;
  header.name = request.name;
  header.title = request.title;
  const std::int64_t keylen =
      header.BaseLength() + static_cast<std::int64_t>(request.extraHeader.size());
  const std::int64_t nbytes = keylen + static_cast<std::int64_t>(stored.size());
  // keylen goes into a 16-bit field and nbytes and objlen into 32-bit ones. The check runs before
  // Allocate, so a rejected record reserves no space.
  if (keylen > std::numeric_limits<std::int16_t>::max() ||
      nbytes > std::numeric_limits<std::int32_t>::max() ||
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
  WriteAt(header.seekKey, buffer.Data(), stored);
  return WrittenKey{header};
}

void FileWriter::WriteKeyAt(const KeyHeader& header, std::span<const std::uint8_t> storedPayload) {
  WriteBuffer buffer;
  // The header is padded with zero bytes up to keylen so the payload starts at seekKey + keylen; a
  // header longer than keylen would run into payload bytes and is refused.
  header.Write(buffer);
  if (buffer.Length() > static_cast<std::size_t>(header.keylen))
    throw IOError(fPath, header.seekKey, "key header longer than its fKeylen");
  while (buffer.Length() < static_cast<std::size_t>(header.keylen))
    buffer.WriteUChar(0);
  buffer.WriteRaw(storedPayload);
  WriteAt(header.seekKey, buffer.Data());
}

} // namespace root::detail

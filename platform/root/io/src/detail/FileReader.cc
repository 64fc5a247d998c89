/*
 * Wraps a read-only descriptor with bounds-checked positional reads that never move a shared file
 * offset, so calls need no order among themselves. The size is taken at construction and
 * afterwards only through RefreshSize. Every check compares against that cached value, so growth
 * by another writer stays invisible until RefreshSize runs. Errors carry fPath, which is the given
 * display name or, if that is empty, the opened path.
 */
#include "root/detail/FileReader.h"

#include "root/IOError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace root::detail {

FileReader::FileReader(const std::string& path, std::string name)
    : fPath(name.empty() ? path : std::move(name)) {
  fDescriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fDescriptor < 0)
    throw IOError(fPath, -1, std::string("cannot open for reading: ") + std::strerror(errno));
  RefreshSize();
}

FileReader::~FileReader() {
  if (fDescriptor >= 0)
    ::close(fDescriptor);
}

void FileReader::RefreshSize() {
  struct stat status {};
  if (::fstat(fDescriptor, &status) != 0)
    throw IOError(fPath, -1, "cannot find the size of the file");
  fSize = static_cast<std::int64_t>(status.st_size);
}

std::vector<std::uint8_t> FileReader::Read(std::int64_t position, std::int64_t count) const {
  std::vector<std::uint8_t> bytes;
  ReadInto(position, count, bytes);
  return bytes;
}

void FileReader::ReadInto(std::int64_t position, std::int64_t count,
                          std::vector<std::uint8_t>& bytes) const {
  // `position` is checked against fSize before `fSize - position` is formed, so that subtraction
  // cannot go negative.
  if (position < 0 || count < 0 || position > fSize || count > fSize - position)
    throw IOError(fPath, position,
                  "reading " + std::to_string(count) + " bytes at " + std::to_string(position) +
                      " goes past the end of the file (" + std::to_string(fSize) + " bytes)");
  bytes.resize(static_cast<std::size_t>(count));
  // A file that shrank since the size was cached ends the read early and lands here.
  if (ReadAt(position, bytes.data(), bytes.size()) != bytes.size())
    throw IOError(fPath, position, "short read of " + std::to_string(count) + " bytes");
}

// Unlike ReadInto, a range past the end is clamped instead of rejected. A position at or beyond
// fSize gives an empty vector, and the result can be shorter than `count` if the file shrank.
std::vector<std::uint8_t> FileReader::ReadUpTo(std::int64_t position, std::int64_t count) const {
  if (position < 0 || count < 0)
    throw IOError(fPath, position, "negative position or length");
  if (position >= fSize)
    return {};
  if (count > fSize - position)
    count = fSize - position;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  bytes.resize(ReadAt(position, bytes.data(), bytes.size()));
  return bytes;
}

// Loops because pread may return fewer bytes than asked; EINTR retries the same step, and 0 (end
// of file) stops with the count so far, leaving callers to judge a short result.
std::size_t FileReader::ReadAt(std::int64_t position, std::uint8_t* data, std::size_t count) const {
  std::size_t done = 0;
  while (done < count) {
    const ::ssize_t got = ::pread(fDescriptor, data + done, count - done,
                                  static_cast<off_t>(position) + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw IOError(fPath, position, std::string("cannot read: ") + std::strerror(errno));
    if (got == 0)
      break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

} // namespace root::detail

#include "root/detail/FileReader.h"

#include "root/IOError.h"

#include <cerrno>
#include <cstring>

namespace root::detail {

FileReader::FileReader(std::string path) : fPath(std::move(path)) {
  fFile = std::fopen(fPath.c_str(), "rb");
  if (fFile == nullptr) throw IOError(fPath, -1, std::string("cannot open for reading: ") + std::strerror(errno));
  RefreshSize();
}

FileReader::~FileReader() {
  if (fFile != nullptr) std::fclose(fFile);
}

void FileReader::RefreshSize() {
  if (std::fseek(fFile, 0, SEEK_END) != 0) throw IOError(fPath, -1, "cannot find the size of the file");
  fSize = static_cast<std::int64_t>(std::ftell(fFile));
  if (fSize < 0) throw IOError(fPath, -1, "cannot find the size of the file");
}

std::vector<std::uint8_t> FileReader::Read(std::int64_t position, std::int64_t count) const {
  if (position < 0 || count < 0 || position > fSize || count > fSize - position)
    throw IOError(fPath, position,
                  "reading " + std::to_string(count) + " bytes at " + std::to_string(position) +
                      " goes past the end of the file (" + std::to_string(fSize) + " bytes)");
  std::vector<std::uint8_t> bytes = ReadUpTo(position, count);
  if (static_cast<std::int64_t>(bytes.size()) != count)
    throw IOError(fPath, position, "short read of " + std::to_string(count) + " bytes");
  return bytes;
}

std::vector<std::uint8_t> FileReader::ReadUpTo(std::int64_t position, std::int64_t count) const {
  if (position < 0 || count < 0) throw IOError(fPath, position, "negative position or length");
  if (position >= fSize) return {};
  if (count > fSize - position) count = fSize - position;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  if (std::fseek(fFile, static_cast<long>(position), SEEK_SET) != 0)
    throw IOError(fPath, position, "cannot seek");
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), fFile);
  bytes.resize(got);
  return bytes;
}

}  // namespace root::detail

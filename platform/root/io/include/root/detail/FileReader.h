#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace root::detail {

/// The byte source of a file: reads ranges at absolute positions, checking them against the
/// file size. Errors throw root::IOError with the path and the position.
class FileReader {
public:
  /// Opens `path` for reading; throws root::IOError when it cannot be opened.
  explicit FileReader(std::string path);
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  /// Size of the file in bytes (refreshed after writes through RefreshSize).
  std::int64_t Size() const { return fSize; }
  void RefreshSize();
  /// `count` bytes at `position`; throws when the range is not inside the file.
  std::vector<std::uint8_t> Read(std::int64_t position, std::int64_t count) const;
  /// Up to `count` bytes at `position` (fewer at the end of the file).
  std::vector<std::uint8_t> ReadUpTo(std::int64_t position, std::int64_t count) const;

  const std::string& Path() const { return fPath; }

private:
  std::string fPath;
  std::FILE* fFile = nullptr;
  std::int64_t fSize = 0;
};

}  // namespace root::detail

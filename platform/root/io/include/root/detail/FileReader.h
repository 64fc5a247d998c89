#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace root::detail {

/// The byte source of a file: reads ranges at absolute positions, checking them against the
/// file size. Errors throw root::IOError with the path and the position.
class FileReader {
public:
  /// Opens `path` for reading; throws root::IOError when it cannot be opened. Errors name the
  /// file `name` (`path` when empty): a file written under a temporary name says its own.
  explicit FileReader(const std::string& path, std::string name = {});
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  /// Size of the file in bytes (refreshed after writes through RefreshSize).
  std::int64_t Size() const { return fSize; }
  void RefreshSize();
  /// `count` bytes at `position`; throws when the range is not inside the file.
  std::vector<std::uint8_t> Read(std::int64_t position, std::int64_t count) const;
  /// The same into `bytes` (replacing its contents, reusing its storage).
  void ReadInto(std::int64_t position, std::int64_t count, std::vector<std::uint8_t>& bytes) const;
  /// Up to `count` bytes at `position` (fewer at the end of the file).
  std::vector<std::uint8_t> ReadUpTo(std::int64_t position, std::int64_t count) const;

  /// The name errors give the file.
  const std::string& Path() const { return fPath; }

private:
  /// Reads up to `count` bytes at `position` into `data`; returns how many (fewer at the end).
  std::size_t ReadAt(std::int64_t position, std::uint8_t* data, std::size_t count) const;

  std::string fPath;
  int fDescriptor = -1;
  std::int64_t fSize = 0;
};

} // namespace root::detail

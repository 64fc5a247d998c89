#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace root {

/// A failure to read or write a ROOT file: names the file and the byte offset where it happened
/// (offset -1 when there is none). what() reads "<path>: <message> (at byte <offset>)".
class IOError : public std::runtime_error {
public:
  IOError(std::string path, std::int64_t offset, const std::string& message);

  const std::string& Path() const { return fPath; }
  std::int64_t Offset() const { return fOffset; }
  /// The message without the path and offset.
  const std::string& Message() const { return fMessage; }

private:
  std::string fPath;
  std::int64_t fOffset;
  std::string fMessage;
};

} // namespace root

/*
 * Builds an exception whose text joins path and message, adding the offset only when it is not
 * negative: "a.root", 100, "bad" gives "a.root: bad (at byte 100)".
 */
#include "root/IOError.h"

#include <utility>

namespace root {

namespace {
std::string Describe(const std::string& path, std::int64_t offset, const std::string& message) {
  std::string text = path + ": " + message;
  if (offset >= 0)
    text += " (at byte " + std::to_string(offset) + ")";
  return text;
}
} // namespace

IOError::IOError(std::string path, std::int64_t offset, const std::string& message)
    : std::runtime_error(Describe(path, offset, message)), fPath(std::move(path)), fOffset(offset),
      fMessage(message) {}

} // namespace root

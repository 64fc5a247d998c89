/*
 * Formats a source location as "file:line", giving an empty string when the file is missing or the
 * line is not positive, and names each value kind for error messages.
 */
#include "fhiclcpp/detail/Value.h"

namespace fhicl::detail {

std::string SourceLocation::describe() const {
  if (!file || line <= 0) {
    return {};
  }
  return *file + ":" + std::to_string(line);
}

char const* kind_name(ValueKind kind) noexcept {
  switch (kind) {
  case ValueKind::nil:
    return "nil";
  case ValueKind::boolean:
    return "boolean";
  case ValueKind::number:
    return "number";
  case ValueKind::string:
    return "string";
  case ValueKind::table:
    return "table";
  case ValueKind::sequence:
    return "sequence";
  }
  return "unknown";
}

} // namespace fhicl::detail

/*
 * Checks and quotes SQL identifiers. IsValidIdentifier admits 1 to 64 ASCII letters, digits and
 * underscores, not starting with a digit, and QuoteIdentifier wraps a name in double quotes.
 */
#include "dbi/detail/Sql.h"

namespace vesk::dbi::detail {

namespace {
bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}
char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool IsValidIdentifier(std::string_view name) {
  constexpr std::size_t kMaxLength = 64;
  if (name.empty() || name.size() > kMaxLength) {
    return false;
  }
  if (!IsAsciiLetter(name.front()) && name.front() != '_') {
    return false;
  }
  for (const char c : name) {
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') {
      return false;
    }
  }
  // SQLite keeps names starting with "sqlite_" (any case) for itself.
  constexpr std::string_view kInternalPrefix = "sqlite_";
  // Names shorter than the prefix skip this check: "sqlite" (6 characters) passes, while
  // "SQLITE_x" lowers to a match and is refused.
  if (name.size() >= kInternalPrefix.size()) {
    bool internal = true;
    for (std::size_t i = 0; i < kInternalPrefix.size(); ++i) {
      if (AsciiLower(name[i]) != kInternalPrefix[i]) {
        internal = false;
      }
    }
    if (internal) {
      return false;
    }
  }
  return true;
}

// No inner quotes are doubled; names that pass IsValidIdentifier contain none.
std::string QuoteIdentifier(std::string_view name) {
  std::string quoted;
  quoted.reserve(name.size() + 2);
  quoted += '"';
  quoted += name;
  quoted += '"';
  return quoted;
}

} // namespace vesk::dbi::detail

/*
 * Parses, checks and prints dotted and indexed keys. parse_key turns text into segments,
 * uses_reserved_name rejects the prolog markers as names, and key_prefix_text rebuilds key text
 * from segments for messages.
 */
#include "detail/KeyPath.h"

#include <charconv>

namespace fhicl::detail {

bool is_identifier_start(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier_char(char c) noexcept {
  return is_identifier_start(c) || (c >= '0' && c <= '9');
}

std::optional<KeyPath> parse_key(std::string_view text) {
  KeyPath path;
  std::size_t position = 0;
  bool expect_name = true;
  // Looping while a name is still expected makes empty text and a trailing '.' fail: "a." ends
  // with expect_name set and no identifier left.
  while (position < text.size() || expect_name) {
    if (expect_name) {
      if (position >= text.size() || !is_identifier_start(text[position])) {
        return std::nullopt;
      }
      std::size_t const start = position;
      while (position < text.size() && is_identifier_char(text[position])) {
        ++position;
      }
      path.push_back({false, std::string(text.substr(start, position - start)), 0});
      expect_name = false;
    } else if (text[position] == '.') {
      ++position;
      expect_name = true;
    } else if (text[position] == '[') {
      std::size_t const start = ++position;
      while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        ++position;
      }
      if (position == start || position >= text.size() || text[position] != ']') {
        return std::nullopt;
      }
      // The digits were already checked, so from_chars fails here only when the index overflows
      // std::size_t.
      std::size_t index = 0;
      auto const [end, status] =
          std::from_chars(text.data() + start, text.data() + position, index);
      if (status != std::errc() || end != text.data() + position) {
        return std::nullopt;
      }
      path.push_back({true, {}, index});
      ++position;
    } else {
      return std::nullopt;
    }
  }
  return path;
}

bool uses_reserved_name(KeyPath const& path) noexcept {
  for (KeySegment const& segment : path) {
    // Every name segment is checked, so "x.END_PROLOG" is rejected as well as a bare marker.
    if (!segment.is_index && (segment.name == "BEGIN_PROLOG" || segment.name == "END_PROLOG")) {
      return true;
    }
  }
  return false;
}

std::string key_prefix_text(KeyPath const& path, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count && i < path.size(); ++i) {
    if (path[i].is_index) {
      text += "[" + std::to_string(path[i].index) + "]";
    } else {
      // Dots go only before names past the first, so segments a, [2], b print as "a[2].b".
      if (i > 0) {
        text += '.';
      }
      text += path[i].name;
    }
  }
  return text;
}

} // namespace fhicl::detail

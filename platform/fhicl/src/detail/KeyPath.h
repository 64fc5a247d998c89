#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fhicl::detail {

/// One step of a key: a member name of a table or an index into a sequence.
struct KeySegment {
  bool is_index = false;
  std::string name;      ///< when !is_index
  std::size_t index = 0; ///< when is_index
};

/// A parsed key such as "a.b[2].c": identifier ( '.' identifier | '[' digits ']' )*.
using KeyPath = std::vector<KeySegment>;

/// Whether `c` may start an identifier (letter or underscore).
bool is_identifier_start(char c) noexcept;
/// Whether `c` may continue an identifier (letter, digit or underscore).
bool is_identifier_char(char c) noexcept;

/// Whether a path uses BEGIN_PROLOG or END_PROLOG as a name: such names could not be written
/// back as FHiCL text, so no definition may use them.
bool uses_reserved_name(KeyPath const& path) noexcept;

/// Parses a key; returns nothing when the text is not a valid key (no spaces allowed).
std::optional<KeyPath> parse_key(std::string_view text);

/// The text of the first `count` segments of a path, e.g. "a.b[2]".
std::string key_prefix_text(KeyPath const& path, std::size_t count);

} // namespace fhicl::detail

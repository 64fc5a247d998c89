#pragma once

#include "fhiclcpp/detail/Value.h"

#include <string>
#include <vector>

namespace fhicl::detail {

/// How to lay out FHiCL text.
enum class TextStyle {
  compact,   ///< one line, members in definition order
  canonical, ///< one line, members sorted by name at every level
  indented   ///< one member or element per line, three spaces per level
};

/// FHiCL text of a table's members (without surrounding braces).
std::string write_table_members(std::vector<TableEntry> const& members, TextStyle style);

/// A string as a double-quoted FHiCL literal, with escapes the lexer reads back.
std::string quote_string(std::string const& text);

} // namespace fhicl::detail

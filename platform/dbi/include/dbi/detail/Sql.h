#pragma once

#include <string>
#include <string_view>

namespace vesk::dbi::detail {

/// True when `name` may name a table or column: an ASCII letter or underscore followed by
/// letters, digits or underscores, at most 64 characters, not starting with "sqlite_".
bool IsValidIdentifier(std::string_view name);

/// `name` in SQL double quotes. Only called with names that passed IsValidIdentifier, so no
/// character needs escaping; the quotes let keywords such as "order" serve as names.
std::string QuoteIdentifier(std::string_view name);

} // namespace vesk::dbi::detail

#pragma once

#include <string>
#include <string_view>

namespace vesk::dbi::detail {

/// `text` as one CSV field under RFC 4180: enclosed in double quotes, with inner quotes doubled,
/// when it contains a comma, a double quote, a CR or an LF, or when it is empty (so that an
/// empty text differs from a missing value, which is written as nothing); unchanged otherwise.
std::string CsvField(std::string_view text);

} // namespace vesk::dbi::detail

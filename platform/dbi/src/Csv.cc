/*
 * Renders text as one RFC 4180 CSV field: bare unless it is empty or holds a comma, quote, CR or
 * LF, otherwise quoted with inner quotes doubled.
 */
#include "dbi/detail/Csv.h"

namespace vesk::dbi::detail {

std::string CsvField(std::string_view text) {
  if (!text.empty() && text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string field;
  field.reserve(text.size() + 2);
  field += '"';
  for (const char c : text) {
    if (c == '"') {
      field += '"';
    }
    field += c;
  }
  field += '"';
  return field;
}

} // namespace vesk::dbi::detail

/*
 * Writes a tree of FHiCL values back out as text in one of three layouts. write_value and
 * write_members call each other recursively and append to one output string, passing the nesting
 * depth so the indented layout can put three spaces per level. quote_string makes string literals,
 * escaping quotes, backslashes and control bytes.
 */
#include "detail/TextWriter.h"

#include <algorithm>

namespace fhicl::detail {

namespace {

void write_value(std::string& out, Value const& value, TextStyle style, int depth);

void newline_and_indent(std::string& out, int depth) {
  out += '\n';
  out.append(static_cast<std::size_t>(depth) * 3, ' ');
}

// Sorting works on pointers, so canonical order needs no copies of the members. Indented output
// puts each nested member on its own line but not the first member at depth 0: [x:{a:1}] becomes
// "x: {\n   a: 1\n}" before write_table_members adds the last line end, while compact gives
// "x:{a:1}".
void write_members(std::string& out, std::vector<TableEntry> const& members, TextStyle style,
                   int depth) {
  std::vector<TableEntry const*> order;
  order.reserve(members.size());
  for (TableEntry const& entry : members) {
    order.push_back(&entry);
  }
  if (style == TextStyle::canonical) {
    std::sort(order.begin(), order.end(),
              [](TableEntry const* a, TableEntry const* b) { return a->name < b->name; });
  }
  bool first = true;
  for (TableEntry const* entry : order) {
    if (style == TextStyle::indented) {
      if (!first || depth > 0) {
        newline_and_indent(out, depth);
      }
    } else if (!first) {
      out += ' ';
    }
    first = false;
    out += entry->name;
    out += style == TextStyle::indented ? ": " : ":";
    write_value(out, entry->value, style, depth);
  }
}

void write_value(std::string& out, Value const& value, TextStyle style, int depth) {
  switch (value.kind) {
  case ValueKind::nil:
    out += "@nil";
    return;
  case ValueKind::boolean:
  case ValueKind::number:
    out += value.atom;
    return;
  case ValueKind::string:
    out += quote_string(value.atom);
    return;
  case ValueKind::table:
    out += '{';
    write_members(out, value.table, style, depth + 1);
    // An empty table or sequence stays "{}" or "[]" on one line in every layout.
    if (style == TextStyle::indented && !value.table.empty()) {
      newline_and_indent(out, depth);
    }
    out += '}';
    return;
  case ValueKind::sequence:
    out += '[';
    // The comma goes before the line break, so indented elements come out as "[\n   1,\n   2\n]".
    for (std::size_t i = 0; i < value.sequence.size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      if (style == TextStyle::indented) {
        newline_and_indent(out, depth + 1);
      }
      write_value(out, value.sequence[i], style, depth + 1);
    }
    if (style == TextStyle::indented && !value.sequence.empty()) {
      newline_and_indent(out, depth);
    }
    out += ']';
    return;
  }
}

} // namespace

std::string write_table_members(std::vector<TableEntry> const& members, TextStyle style) {
  std::string out;
  write_members(out, members, style, 0);
  if (style == TextStyle::indented && !members.empty()) {
    out += '\n';
  }
  return out;
}

std::string quote_string(std::string const& text) {
  static char const hex_digits[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (char c : text) {
    switch (c) {
    case '"':
      out += "\\\"";
      break;
    case '\\':
      out += "\\\\";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    default: {
      auto const byte = static_cast<unsigned char>(c);
      // Other bytes below 0x20, and 0x7f, become two upper-case hex digits, so byte 1 is written
      // "\x01". Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text intact.
      if (byte < 0x20 || byte == 0x7f) {
        out += "\\x";
        out += hex_digits[byte >> 4];
        out += hex_digits[byte & 0x0f];
      } else {
        out += c;
      }
    }
    }
  }
  out += '"';
  return out;
}

} // namespace fhicl::detail

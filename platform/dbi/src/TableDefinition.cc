#include "dbi/detail/TableDefinition.h"

#include "dbi/detail/Sql.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace vesk::dbi::detail {

namespace {

// Columns every conditions table carries besides its own; a definition may not declare them.
constexpr std::string_view kReservedColumns[] = {"detector", "dataType", "tsStart", "tsEnd"};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

// Reads the small XML subset of a table-definition file, keeping track of the line for errors.
struct DefinitionParser {
  const std::string& file;
  std::string_view text;
  std::size_t pos = 0;

  [[noreturn]] void Fail(const std::string& what) const {
    std::size_t line = 1;
    for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
      }
    }
    throw std::runtime_error("table definition " + file + ":" + std::to_string(line) + ": " + what);
  }

  bool AtEnd() const { return pos >= text.size(); }
  bool LookingAt(std::string_view token) const { return text.substr(pos, token.size()) == token; }

  void SkipSpace() {
    while (!AtEnd() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) {
      ++pos;
    }
  }

  // True at the start tag "<name" followed by white space, ">" or "/".
  bool LookingAtTag(std::string_view name) const {
    if (!LookingAt("<") || text.substr(pos + 1, name.size()) != name) {
      return false;
    }
    const std::size_t after = pos + 1 + name.size();
    return after < text.size() &&
           std::string_view(" \t\r\n>/").find(text[after]) != std::string_view::npos;
  }

  void Expect(std::string_view token) {
    if (!LookingAt(token)) {
      Fail("expected \"" + std::string(token) + "\"");
    }
    pos += token.size();
  }

  // Skips white space, comments and (at the start) the XML declaration.
  void SkipMisc(bool allowDeclaration) {
    for (;;) {
      SkipSpace();
      if (LookingAt("<!--")) {
        const std::size_t end = text.find("-->", pos + 4);
        if (end == std::string_view::npos) {
          Fail("comment is not closed");
        }
        pos = end + 3;
      } else if (allowDeclaration && LookingAt("<?xml")) {
        const std::size_t end = text.find("?>", pos);
        if (end == std::string_view::npos) {
          Fail("XML declaration is not closed");
        }
        pos = end + 2;
        allowDeclaration = false;
      } else {
        return;
      }
    }
  }

  std::string ReadName() {
    const std::size_t start = pos;
    while (!AtEnd() &&
           ((text[pos] >= 'a' && text[pos] <= 'z') || (text[pos] >= 'A' && text[pos] <= 'Z') ||
            text[pos] == '_' || text[pos] == '-' || (text[pos] >= '0' && text[pos] <= '9'))) {
      ++pos;
    }
    if (pos == start) {
      Fail("expected a name");
    }
    return std::string(text.substr(start, pos - start));
  }

  std::string DecodeEntities(std::string_view raw) {
    static const std::map<std::string_view, char> kEntities = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string value;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        value += raw[i];
        continue;
      }
      const std::size_t semicolon = raw.find(';', i);
      if (semicolon == std::string_view::npos) {
        Fail("unterminated entity in attribute value");
      }
      const auto entity = kEntities.find(raw.substr(i + 1, semicolon - i - 1));
      if (entity == kEntities.end()) {
        Fail("unknown entity in attribute value");
      }
      value += entity->second;
      i = semicolon;
    }
    return value;
  }

  // Reads the attributes of a start tag up to (not including) its closing "/>" or ">".
  std::map<std::string, std::string> ReadAttributes(const std::string& element) {
    std::map<std::string, std::string> attributes;
    for (;;) {
      SkipSpace();
      if (AtEnd()) {
        Fail("element <" + element + "> is not closed");
      }
      if (LookingAt("/>") || LookingAt(">")) {
        return attributes;
      }
      const std::string name = ReadName();
      SkipSpace();
      Expect("=");
      SkipSpace();
      if (AtEnd() || (text[pos] != '"' && text[pos] != '\'')) {
        Fail("value of attribute \"" + name + "\" must be quoted");
      }
      const char quote = text[pos++];
      const std::size_t end = text.find(quote, pos);
      if (end == std::string_view::npos) {
        Fail("value of attribute \"" + name + "\" not closed");
      }
      const std::string_view raw = text.substr(pos, end - pos);
      if (raw.find('<') != std::string_view::npos) {
        Fail("\"<\" in attribute \"" + name + "\"");
      }
      std::string value = DecodeEntities(raw);
      pos = end + 1;
      if (!attributes.emplace(name, std::move(value)).second) {
        Fail("attribute \"" + name + "\" given twice");
      }
    }
  }

  void CheckAttributeNames(const std::map<std::string, std::string>& attributes,
                           const std::set<std::string>& allowed, const std::string& element) {
    for (const auto& [name, value] : attributes) {
      if (!allowed.contains(name)) {
        Fail("unknown attribute \"" + name + "\" of <" + element + ">");
      }
    }
    for (const auto& name : allowed) {
      if (!attributes.contains(name)) {
        Fail("<" + element + "> needs attribute \"" + name + "\"");
      }
    }
  }

  std::string Identifier(const std::string& value, const std::string& what) {
    if (!IsValidIdentifier(value)) {
      Fail(what + " \"" + value +
           "\" is not a valid name (letters, digits, underscores; not starting with a digit or "
           "\"sqlite_\"; at most 64 characters)");
    }
    return value;
  }

  Column ReadColumn() {
    pos += 7; // "<column"
    Column column;
    const auto attributes = ReadAttributes("column");
    CheckAttributeNames(attributes, {"name", "type"}, "column");
    column.name = Identifier(attributes.at("name"), "column name");
    const std::string& type = attributes.at("type");
    if (type == "int") {
      column.type = ColumnType::kInt;
    } else if (type == "double") {
      column.type = ColumnType::kDouble;
    } else if (type == "text") {
      column.type = ColumnType::kText;
    } else {
      Fail("column \"" + column.name + "\" has unknown type \"" + type +
           "\" (int, double or text)");
    }
    if (LookingAt("/>")) {
      pos += 2;
    } else {
      Expect(">");
      SkipSpace();
      Expect("</column>");
    }
    return column;
  }

  TableDefinition Read() {
    TableDefinition definition;
    SkipMisc(true);
    if (!LookingAtTag("table")) {
      Fail("expected the root element <table>");
    }
    pos += 6;
    const auto attributes = ReadAttributes("table");
    CheckAttributeNames(attributes, {"name"}, "table");
    definition.name = Identifier(attributes.at("name"), "table name");
    Expect(">");
    std::set<std::string> seen;
    for (const auto reserved : kReservedColumns) {
      seen.insert(Lower(reserved));
    }
    for (;;) {
      SkipMisc(false);
      if (LookingAt("</table>")) {
        pos += 8;
        break;
      }
      if (!LookingAtTag("column")) {
        Fail("expected <column> or </table>");
      }
      Column column = ReadColumn();
      // SQLite compares names without regard to case, so "Gain" and "gain" are one column.
      if (!seen.insert(Lower(column.name)).second) {
        Fail("column \"" + column.name +
             "\" is declared twice or is one of the table's own "
             "columns (detector, dataType, tsStart, tsEnd)");
      }
      definition.columns.push_back(std::move(column));
    }
    SkipMisc(false);
    if (!AtEnd()) {
      Fail("unexpected text after </table>");
    }
    if (definition.columns.empty()) {
      Fail("table \"" + definition.name + "\" declares no column");
    }
    return definition;
  }
};

} // namespace

TableDefinition ReadTableDefinition(const std::string& xmlFile) {
  // A directory opens as a stream that reads nothing; say so instead of "expected <table>".
  std::error_code ignored;
  if (std::filesystem::is_directory(xmlFile, ignored)) {
    throw std::runtime_error("table definition " + xmlFile + ": is a directory, not a file");
  }
  std::ifstream in(xmlFile, std::ios::binary);
  if (!in) {
    throw std::runtime_error("table definition " + xmlFile + ": cannot open file");
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    throw std::runtime_error("table definition " + xmlFile + ": cannot read file");
  }
  const std::string text = content.str();
  DefinitionParser parser{xmlFile, text};
  return parser.Read();
}

} // namespace vesk::dbi::detail

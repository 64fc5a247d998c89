#include "dbi/detail/TableDefinition.h"

#include "dbi/detail/Sql.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

namespace vesk::dbi::detail {

namespace {

// Columns every conditions table carries besides its own; a definition may not declare them.
constexpr std::string_view kReservedColumns[] = {"detector", "dataType", "tsStart", "tsEnd"};

// No network, no loading of an external DTD or of external entities (entities are not
// substituted, so only those declared in the file itself are ever read), no error printing.
constexpr int kParseOptions =
    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_BIG_LINES;

struct ParserContextFreer {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
struct DocumentFreer {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct XmlStringFreer {
  void operator()(xmlChar* text) const { xmlFree(text); }
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

// The first error the XML parser reported.
struct ParseError {
  int line = 0;
  std::string message;
};

// `message` with its line breaks turned into spaces and without trailing white space.
std::string OneLine(std::string message) {
  for (char& c : message) {
    if (c == '\n') {
      c = ' ';
    }
  }
  while (!message.empty() && message.back() == ' ') {
    message.pop_back();
  }
  return message;
}

std::string_view NodeName(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}

bool IsElementNamed(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && node->ns == nullptr && NodeName(node) == name;
}

bool IsWhiteSpace(const xmlChar* text) {
  for (; text != nullptr && *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') {
      return false;
    }
  }
  return true;
}

// Checks the element tree of a parsed definition file against the format's rules.
class DefinitionChecker {
public:
  DefinitionChecker(const std::string& file, xmlDoc* document) : fFile(file), fDocument(document) {}

  TableDefinition Read(const xmlNode* root) {
    if (root == nullptr || !IsElementNamed(root, "table")) {
      Fail(root, "expected the root element <table>");
    }
    TableDefinition definition;
    definition.name = Identifier(root, RequiredAttributes(root, {"name"}).front(), "table name");
    for (const auto reserved : kReservedColumns) {
      fSeenColumns.insert(Lower(reserved));
    }
    ForEachChild(root->children, "table", 0, [&](const xmlNode* child, long line) {
      if (!IsElementNamed(child, "column")) {
        Fail(child, line, "expected <column> or </table>");
      }
      definition.columns.push_back(ReadColumn(child, line));
    });
    if (definition.columns.empty()) {
      Fail(root, "table \"" + definition.name + "\" declares no column");
    }
    return definition;
  }

private:
  [[noreturn]] void Fail(long line, const std::string& what) const {
    throw std::runtime_error("table definition " + fFile + ":" + std::to_string(line) + ": " +
                             what);
  }
  [[noreturn]] void Fail(const xmlNode* node, long line, const std::string& what) const {
    Fail(line > 0 ? line : (node != nullptr ? xmlGetLineNo(node) : 1), what);
  }
  [[noreturn]] void Fail(const xmlNode* node, const std::string& what) const {
    Fail(node, 0, what);
  }

  // Calls `visit(element, line)` for each element of the sibling list starting at `first`,
  // looking into references to entities declared in the file. Comments and processing
  // instructions are skipped; text (also in CDATA sections) may only be white space. `line` is
  // the line of the entity reference an element came from, or 0 for elements written in place.
  template <typename Visit>
  void ForEachChild(const xmlNode* first, std::string_view parentName, long line, Visit&& visit) {
    for (const xmlNode* child = first; child != nullptr; child = child->next) {
      switch (child->type) {
      case XML_ELEMENT_NODE:
        visit(child, line);
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (!IsWhiteSpace(child->content)) {
          Fail(child, line, "unexpected text in <" + std::string(parentName) + ">");
        }
        break;
      case XML_ENTITY_REF_NODE: {
        const std::string name(NodeName(child));
        const xmlEntity* entity = xmlGetDocEntity(fDocument, child->name);
        if (entity == nullptr) {
          Fail(child, line, "entity \"" + name + "\" is not declared");
        }
        if (entity->etype != XML_INTERNAL_GENERAL_ENTITY) {
          Fail(child, line, "entity \"" + name + "\" refers to another file, which is not read");
        }
        ForEachChild(entity->children, parentName, line > 0 ? line : xmlGetLineNo(child), visit);
        break;
      }
      default: // comments, processing instructions
        break;
      }
    }
  }

  // The values of exactly the attributes `names`, in that order; any other attribute is refused.
  std::vector<std::string> RequiredAttributes(const xmlNode* element,
                                              const std::vector<std::string>& names,
                                              long line = 0) const {
    const std::string elementName(NodeName(element));
    for (const xmlAttr* attribute = element->properties; attribute != nullptr;
         attribute = attribute->next) {
      const std::string name = reinterpret_cast<const char*>(attribute->name);
      bool known = attribute->ns == nullptr;
      known = known && std::find(names.begin(), names.end(), name) != names.end();
      if (!known) {
        Fail(element, line, "unknown attribute \"" + name + "\" of <" + elementName + ">");
      }
    }
    std::vector<std::string> values;
    for (const auto& name : names) {
      const std::unique_ptr<xmlChar, XmlStringFreer> value(
          xmlGetNoNsProp(element, reinterpret_cast<const xmlChar*>(name.c_str())));
      if (!value) {
        Fail(element, line, "<" + elementName + "> needs attribute \"" + name + "\"");
      }
      values.emplace_back(reinterpret_cast<const char*>(value.get()));
    }
    return values;
  }

  std::string Identifier(const xmlNode* element, const std::string& value, const std::string& what,
                         long line = 0) const {
    if (!IsValidIdentifier(value)) {
      Fail(element, line,
           what + " \"" + value +
               "\" is not a valid name (letters, digits, underscores; not starting with a digit "
               "or \"sqlite_\"; at most 64 characters)");
    }
    return value;
  }

  Column ReadColumn(const xmlNode* element, long line) {
    const auto attributes = RequiredAttributes(element, {"name", "type"}, line);
    Column column;
    column.name = Identifier(element, attributes[0], "column name", line);
    const std::string& type = attributes[1];
    if (type == "int") {
      column.type = ColumnType::kInt;
    } else if (type == "double") {
      column.type = ColumnType::kDouble;
    } else if (type == "text") {
      column.type = ColumnType::kText;
    } else {
      Fail(element, line,
           "column \"" + column.name + "\" has unknown type \"" + type +
               "\" (int, double or text)");
    }
    ForEachChild(element->children, "column", line, [&](const xmlNode* child, long childLine) {
      Fail(child, childLine, "<column> holds no elements");
    });
    // SQLite compares names without regard to case, so "Gain" and "gain" are one column.
    if (!fSeenColumns.insert(Lower(column.name)).second) {
      Fail(element, line,
           "column \"" + column.name +
               "\" is declared twice or is one of the table's own columns (detector, dataType, "
               "tsStart, tsEnd)");
    }
    return column;
  }

  const std::string& fFile;
  xmlDoc* fDocument;
  std::set<std::string> fSeenColumns;
};

std::string ReadWholeFile(const std::string& xmlFile) {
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
  return content.str();
}

} // namespace

TableDefinition ReadTableDefinition(const std::string& xmlFile) {
  const std::string text = ReadWholeFile(xmlFile);
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("table definition " + xmlFile + ": file too large");
  }
  const std::unique_ptr<xmlParserCtxt, ParserContextFreer> context(xmlNewParserCtxt());
  if (!context) {
    throw std::runtime_error("table definition " + xmlFile + ": cannot create an XML parser");
  }
  // The parser goes on after the first error and its last error is often a consequence of the
  // first, so the first one is kept. (The handler's error type gained a const in libxml2 2.12.)
  ParseError firstError;
  context->_private = &firstError;
  context->sax->serror = [](void* parserContext, auto* error) {
    auto* first = static_cast<ParseError*>(static_cast<xmlParserCtxt*>(parserContext)->_private);
    if (first->message.empty() && error->level >= XML_ERR_ERROR) {
      first->line = error->line;
      first->message = error->message != nullptr ? error->message : "error";
    }
  };
  const std::unique_ptr<xmlDoc, DocumentFreer> document(
      xmlCtxtReadMemory(context.get(), text.data(), static_cast<int>(text.size()), xmlFile.c_str(),
                        nullptr, kParseOptions));
  if (!document) {
    throw std::runtime_error(
        "table definition " + xmlFile + ":" +
        std::to_string(firstError.line > 0 ? firstError.line : 1) + ": " +
        OneLine(firstError.message.empty() ? "not well-formed XML" : firstError.message));
  }
  DefinitionChecker checker(xmlFile, document.get());
  return checker.Read(xmlDocGetRootElement(document.get()));
}

} // namespace vesk::dbi::detail

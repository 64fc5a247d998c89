#include "dbi/detail/TableDefinition.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace {

using vesk::dbi::ColumnType;
using vesk::dbi::detail::ReadTableDefinition;
using vesk::dbi::test::FreshFolder;
using vesk::dbi::test::WriteFile;

TEST(ReadTableDefinition, ReadsNameAndColumnsInOrder) {
  const auto folder = FreshFolder();
  const auto file = folder / "gains.xml";
  WriteFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!-- per-channel gains -->\n"
                  "<table name=\"pixel_gains\">\n"
                  "  <column name=\"channel\" type=\"int\"/>\n"
                  "  <!-- a comment between columns -->\n"
                  "  <column type='double' name='gain' />\n"
                  "  <column name=\"note\" type=\"text\"></column>\n"
                  "</table>\n");
  const auto definition = ReadTableDefinition(file.string());
  EXPECT_EQ(definition.name, "pixel_gains");
  ASSERT_EQ(definition.columns.size(), 3u);
  EXPECT_EQ(definition.columns[0].name, "channel");
  EXPECT_EQ(definition.columns[0].type, ColumnType::kInt);
  EXPECT_EQ(definition.columns[1].name, "gain");
  EXPECT_EQ(definition.columns[1].type, ColumnType::kDouble);
  EXPECT_EQ(definition.columns[2].name, "note");
  EXPECT_EQ(definition.columns[2].type, ColumnType::kText);
}

struct BadDefinition {
  const char* what;
  std::string xml;
  std::string messagePart; // expected in the error text, with the line where it applies
};

TEST(ReadTableDefinition, RefusesBadDefinitionsSayingWhereAndWhy) {
  const std::string column = "<column name=\"c\" type=\"int\"/>";
  const BadDefinition cases[] = {
      {"empty file", "", ":1: expected the root element <table>"},
      {"other root", "<tables name=\"t\">" + column + "</tables>",
       ":1: expected the root element <table>"},
      {"hostile table name", "<table name=\"t&quot;; DROP TABLE x; --\">" + column + "</table>",
       ":1: table name \"t\"; DROP TABLE x; --\" is not a valid name"},
      {"column name with space",
       "<table name=\"t\">\n\n<column name=\"a b\" type=\"int\"/></table>",
       ":3: column name \"a b\" is not a valid name"},
      {"column name with digit first",
       "<table name=\"t\"><column name=\"1a\" type=\"int\"/></table>",
       "column name \"1a\" is not a valid name"},
      {"internal name", "<table name=\"sqlite_master\">" + column + "</table>",
       "table name \"sqlite_master\" is not a valid name"},
      {"unknown type", "<table name=\"t\"><column name=\"c\" type=\"float\"/></table>",
       "column \"c\" has unknown type \"float\""},
      {"duplicate column in other case",
       "<table name=\"t\">" + column + "\n<column name=\"C\" type=\"text\"/></table>",
       ":2: column \"C\" is declared twice"},
      {"reserved column", "<table name=\"t\"><column name=\"tsstart\" type=\"int\"/></table>",
       "column \"tsstart\" is declared twice or is one of the table's own columns"},
      {"missing type", "<table name=\"t\"><column name=\"c\"/></table>",
       "<column> needs attribute \"type\""},
      {"unknown attribute", "<table name=\"t\" owner=\"x\">" + column + "</table>",
       "unknown attribute \"owner\" of <table>"},
      {"attribute twice", "<table name=\"t\" name=\"u\">" + column + "</table>",
       "attribute \"name\" given twice"},
      {"unquoted value", "<table name=t>" + column + "</table>",
       "value of attribute \"name\" must be quoted"},
      {"unknown entity", "<table name=\"t&x;\">" + column + "</table>", "unknown entity"},
      {"no columns", "<table name=\"t\">\n</table>", "table \"t\" declares no column"},
      {"text inside table", "<table name=\"t\">" + column + "junk</table>",
       "expected <column> or </table>"},
      {"text after the table", "<table name=\"t\">" + column + "</table>\nmore",
       ":2: unexpected text after </table>"},
      {"unclosed comment", "<!-- \n<table name=\"t\">" + column + "</table>",
       "comment is not closed"},
      {"unclosed table", "<table name=\"t\">" + column, "expected <column> or </table>"},
  };
  const auto folder = FreshFolder();
  const auto file = folder / "bad.xml";
  for (const auto& c : cases) {
    WriteFile(file, c.xml);
    try {
      ReadTableDefinition(file.string());
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find("table definition " + file.string()), std::string::npos)
          << c.what << ": " << message;
      EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.what << ": " << message;
    }
  }
}

TEST(ReadTableDefinition, RefusesMissingFileAndDirectory) {
  const auto folder = FreshFolder();
  const std::pair<std::string, std::string> cases[] = {
      {(folder / "absent.xml").string(), ": cannot open file"},
      {folder.string(), ": is a directory, not a file"},
  };
  for (const auto& [file, reason] : cases) {
    try {
      ReadTableDefinition(file);
      ADD_FAILURE() << file << ": accepted";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "table definition " + file + reason);
    }
  }
}

} // namespace

/*
 * Tests ReadTableDefinition on files written into a fresh folder: a plain definition read in
 * order, refusals of definitions that break the format's rules, acceptance of unusual but
 * well-formed XML spellings, refusal of malformed XML with the parser's line and message, and
 * refusal to read anything outside the file. Refusal turns each outcome into a string so one loop
 * can check many cases, and every message must start with "table definition" and the file path.
 */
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

// Comments, single-quoted attributes in either order, and both a self-closing and an explicitly
// closed column must all be read, with columns returned in file order.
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
  // ASSERT stops the test before the checks below index past a shorter column list.
  ASSERT_EQ(definition.columns.size(), 3u);
  EXPECT_EQ(definition.columns[0].name, "channel");
  EXPECT_EQ(definition.columns[0].type, ColumnType::kInt);
  EXPECT_EQ(definition.columns[1].name, "gain");
  EXPECT_EQ(definition.columns[1].type, ColumnType::kDouble);
  EXPECT_EQ(definition.columns[2].name, "note");
  EXPECT_EQ(definition.columns[2].type, ColumnType::kText);
}

// The message with which the definition `xml`, written to `file`, is refused; "accepted" when
// it is read.
std::string Refusal(const std::filesystem::path& file, const std::string& xml) {
  // Returning "accepted" instead of failing lets a wrongly accepted case show up in the comparison
  // message next to its label.
  WriteFile(file, xml);
  try {
    ReadTableDefinition(file.string());
    return "accepted";
  } catch (const std::runtime_error& error) {
    return error.what();
  }
}

// One refused input: a label for the failure output, the file text and a piece of the expected
// message.
struct BadDefinition {
  const char* what;
  std::string xml;
  std::string messagePart; // expected in the error text, with the line where it applies
};

TEST(ReadTableDefinition, RefusesBadDefinitionsSayingWhereAndWhy) {
  // The single valid column reused by most cases, so each case breaks only one rule.
  const std::string column = "<column name=\"c\" type=\"int\"/>";
  const BadDefinition cases[] = {
      {"other root", "<tables name=\"t\">" + column + "</tables>",
       ":1: expected the root element <table>"},
      {"root in a namespace", "<v:table xmlns:v=\"urn:v\" name=\"t\">" + column + "</v:table>",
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
      {"no columns", "<table name=\"t\">\n</table>", ":1: table \"t\" declares no column"},
      {"text inside table", "<table name=\"t\">\n" + column + "junk</table>",
       ":2: unexpected text in <table>"},
      {"text in a CDATA section", "<table name=\"t\">" + column + "<![CDATA[junk]]></table>",
       ":1: unexpected text in <table>"},
      {"other element", "<table name=\"t\">" + column + "\n<row/></table>",
       ":2: expected <column> or </table>"},
      {"element inside a column",
       "<table name=\"t\">\n<column name=\"c\" type=\"int\">\n<x/></column></table>",
       ":3: <column> holds no elements"},
  };
  const auto folder = FreshFolder();
  const auto file = folder / "bad.xml";
  for (const auto& c : cases) {
    const std::string message = Refusal(file, c.xml);
    // Every message must name the definition file, whichever check refused it.
    EXPECT_NE(message.find("table definition " + file.string()), std::string::npos)
        << c.what << ": " << message;
    // Only a part is matched, since messages carry more text; e.g. the reserved-column message
    // goes on to list detector, dataType, tsStart and tsEnd, and "tsstart" clashes with tsStart
    // after lowering.
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << c.what << ": " << message;
  }
}

// Well-formed XML in the spellings it allows beyond plain elements and attributes. Each file
// defines the table "gains" with the columns h (int) and gain (double).
TEST(ReadTableDefinition, ReadsEveryWellFormedSpelling) {
  // Each spelling must give the same table as the plain form. Character references resolve to the
  // plain names, and entities declared in the DOCTYPE expand both inside attributes and as a whole
  // column element. A DOCTYPE naming an absent DTD is accepted because no external DTD is loaded,
  // and CDATA holding only white space and processing instructions are skipped.
  const std::pair<const char*, std::string> cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<table name=\"gains\"><column name=\"h\" type=\"int\"/>"
                          "<column name=\"gain\" type=\"double\"/></table>\n"},
      {"space in end tags", "<table name=\"gains\"><column name=\"h\" type=\"int\"></column >"
                            "<column name=\"gain\" type=\"double\"/></table\n>"},
      {"character references", "<table name=\"g&#97;in&#x73;\"><column name=\"&#104;\" "
                               "type=\"int\"/><column name=\"gain\" type=\"&#100;ouble\"/>"
                               "</table>"},
      {"DOCTYPE with entities",
       "<?xml version=\"1.0\"?>\n"
       "<!DOCTYPE table [\n"
       "  <!ELEMENT table (column+)>\n"
       "  <!ENTITY real \"double\">\n"
       "  <!ENTITY first \"<column name='h' type='int'/>\">\n"
       "]>\n"
       "<table name=\"gains\">&first;<column name=\"gain\" type=\"&real;\"/></table>\n"},
      {"DOCTYPE naming an absent DTD",
       "<!DOCTYPE table SYSTEM \"absent.dtd\">\n<table name=\"gains\">"
       "<column name=\"h\" type=\"int\"/><column name=\"gain\" type=\"double\"/></table>"},
      {"CDATA sections and processing instructions",
       "<table name=\"gains\"><![CDATA[ ]]>\n<?editor keep-order?>"
       "<column name=\"h\" type=\"int\"><![CDATA[\n]]></column>"
       "<column name=\"gain\" type=\"double\"/></table>"},
      {"Latin-1 encoding with a comment",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- Verst\xE4rkung -->\n"
       "<table name=\"gains\"><column name=\"h\" type=\"int\"/>"
       "<column name=\"gain\" type=\"double\"/></table>"},
  };
  const auto folder = FreshFolder();
  const auto file = folder / "good.xml";
  for (const auto& [what, xml] : cases) {
    WriteFile(file, xml);
    // Catching the exception turns a refusal into a failure labelled with the case, so the
    // remaining cases still run; the ASSERT_EQ inside returns from the whole test instead.
    try {
      const auto definition = ReadTableDefinition(file.string());
      EXPECT_EQ(definition.name, "gains") << what;
      ASSERT_EQ(definition.columns.size(), 2u) << what;
      EXPECT_EQ(definition.columns[0].name, "h") << what;
      EXPECT_EQ(definition.columns[0].type, ColumnType::kInt) << what;
      EXPECT_EQ(definition.columns[1].name, "gain") << what;
      EXPECT_EQ(definition.columns[1].type, ColumnType::kDouble) << what;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << what << ": " << error.what();
    }
  }
}

// Malformed files are refused with the XML parser's line and message.
TEST(ReadTableDefinition, RefusesMalformedFilesWithLineAndMessage) {
  const std::string column = "<column name=\"c\" type=\"int\"/>";
  // The texts are libxml2's own messages, and the line is where it reports the first error, e.g. 3
  // for the mismatched end tag after two newlines and 2 for the repeated attribute placed on the
  // second line.
  const BadDefinition cases[] = {
      {"empty file", "", ":1: Document is empty"},
      {"mismatched end tag", "<table name=\"t\">\n" + column + "\n</tabel>\n",
       ":3: Opening and ending tag mismatch: table line 1 and tabel"},
      {"attribute twice", "<table name=\"t\"\n name=\"u\">" + column + "</table>",
       ":2: Attribute name redefined"},
      {"unquoted value", "<table name=t>" + column + "</table>", ":1: AttValue: \" or ' expected"},
      {"undeclared entity", "<table name=\"t&x;\">" + column + "</table>",
       ":1: Entity 'x' not defined"},
      {"less-than in a value", "<table name=\"a<b\">" + column + "</table>",
       ":1: Unescaped '<' not allowed in attributes values"},
      {"text after the table", "<table name=\"t\">" + column + "</table>\nmore",
       ":2: Extra content at the end of the document"},
      {"second root", "<table name=\"t\">" + column + "</table>\n\n<table name=\"u\"/>",
       ":3: Extra content at the end of the document"},
      {"unclosed comment", "<!-- \n<table name=\"t\">" + column + "</table>",
       ":2: Comment not terminated"},
      {"unclosed table", "<table name=\"t\">" + column, ":1: Premature end of data in tag table"},
      {"bad UTF-8", "<table name=\"t\">\n<column name=\"c\xFF\" type=\"int\"/></table>",
       ":2: Input is not proper UTF-8"},
  };
  const auto folder = FreshFolder();
  const auto file = folder / "malformed.xml";
  for (const auto& c : cases) {
    const std::string message = Refusal(file, c.xml);
    const std::string expected = "table definition " + file.string() + c.messagePart;
    // Compared as a prefix, since the parser's message may go on past the expected words.
    EXPECT_EQ(message.substr(0, expected.size()), expected) << c.what;
    // Multi-line parser messages must have been joined onto one line.
    EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": " << message;
  }
}

// Nothing outside the definition file is read: no external entity, no external DTD (whose
// attribute default would supply the missing type), and entity expansion is bounded.
TEST(ReadTableDefinition, ReadsNothingOutsideTheFile) {
  // The folder holds a column file and a DTD that would supply type="int", so reading either one
  // would change the outcome.
  const auto folder = FreshFolder();
  WriteFile(folder / "columns.xml", "<column name=\"secret\" type=\"int\"/>");
  WriteFile(folder / "defaults.dtd", "<!ATTLIST column type CDATA \"int\">");
  std::string laughs = "<!DOCTYPE table [\n<!ENTITY l0 \"xxxxxxxxxx\">\n";
  for (int level = 1; level <= 9; ++level) {
    laughs += "<!ENTITY l" + std::to_string(level) + " \"";
    for (int copy = 0; copy < 10; ++copy) {
      laughs += "&l" + std::to_string(level - 1) + ";";
    }
    laughs += "\">\n";
  }
  laughs += "]>\n<table name=\"t\"><column name=\"&l9;\" type=\"int\"/></table>\n";
  const BadDefinition cases[] = {
      {"external entity in content",
       "<!DOCTYPE table [<!ENTITY more SYSTEM \"columns.xml\">]>\n"
       "<table name=\"t\"><column name=\"c\" type=\"int\"/>\n&more;</table>",
       ":3: entity \"more\" refers to another file, which is not read"},
      {"external entity in a value",
       "<!DOCTYPE table [<!ENTITY more SYSTEM \"columns.xml\">]>\n"
       "<table name=\"t&more;\"><column name=\"c\" type=\"int\"/></table>",
       ":2: Attribute references external entity 'more'"},
      {"external DTD",
       "<!DOCTYPE table SYSTEM \"defaults.dtd\">\n"
       "<table name=\"t\"><column name=\"c\"/></table>",
       ":2: <column> needs attribute \"type\""},
      {"entity expansion", laughs, ":13: Detected an entity reference loop"},
  };
  const auto file = folder / "definition.xml";
  for (const auto& c : cases) {
    // Whole messages are compared here, not just a part.
    EXPECT_EQ(Refusal(file, c.xml), "table definition " + file.string() + c.messagePart) << c.what;
  }
}

// A missing file and a directory must each fail with their own message from reading the file,
// before any XML parsing happens.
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

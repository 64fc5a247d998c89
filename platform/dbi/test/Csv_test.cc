/*
 * Checks CsvField against a table of inputs: text needing no quotes stays as it is, while commas,
 * quotes, line breaks and the empty string force quoting with doubled inner quotes.
 */
#include "dbi/detail/Csv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct CsvCase {
  std::string text;
  std::string field;
};

TEST(CsvField, QuotesOnlyWhereRfc4180NeedsIt) {
  const CsvCase cases[] = {
      {"plain", "plain"},
      {" spaced ", " spaced "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"line1\nline2", "\"line1\nline2\""},
      {"cr\r", "\"cr\r\""},
      {"", "\"\""},
      {"x'; DROP TABLE t; --", "x'; DROP TABLE t; --"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vesk::dbi::detail::CsvField(c.text), c.field) << "text: " << c.text;
  }
}

} // namespace

/*
 * Tests the identifier rules and quoting. IsValidIdentifier runs over names covering 64 versus 65
 * characters, a leading digit, punctuation, non-ASCII bytes and the reserved prefix in any case,
 * and QuoteIdentifier wraps a keyword in double quotes.
 */
#include "dbi/detail/Sql.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IdentifierCase {
  std::string name;
  bool valid;
};

TEST(IsValidIdentifier, AcceptsPlainNamesOnly) {
  // "sqlite" is accepted because it is shorter than the seven-character prefix, so the prefix
  // comparison never runs.
  const IdentifierCase cases[] = {
      {"gain", true},
      {"_x1", true},
      {"Channel_Gain_2", true},
      {"order", true}, // a keyword is a valid name; it is quoted in SQL
      {std::string(64, 'a'), true},
      {std::string(65, 'a'), false},
      {"", false},
      {"1abc", false},
      {"a b", false},
      {"a-b", false},
      {"a\"b", false},
      {"t; DROP TABLE x", false},
      {"gain--", false},
      {"caf\xc3\xa9", false},
      {"sqlite_master", false},
      {"SQLITE_x", false},
      {"sqlite", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vesk::dbi::detail::IsValidIdentifier(c.name), c.valid) << "name: " << c.name;
  }
}

TEST(QuoteIdentifier, EnclosesInDoubleQuotes) {
  EXPECT_EQ(vesk::dbi::detail::QuoteIdentifier("order"), "\"order\"");
}

} // namespace

/*
 * Checks ParseLeafList, which turns a colon-separated leaf list of name[dims]/type specs into one
 * spec per leaf (name, title, type, fixed length and count leaf name) and refuses malformed lists
 * with std::invalid_argument.
 */
#include "detail/LeafListParser.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using root::tree::detail::ParseLeafList;

TEST(LeafListParser, ParsesNamesTypesAndDimensions) {
  // FixedLength multiplies the fixed dimensions and counts a variable one as 1: m[2][4] gives 8
  // and w[n][2] gives 2.
  const auto specs = ParseLeafList("x/D:y/I:a[3]/F:m[2][4]/S:v[n]/F:w[n][2]:s/C:p4[4]");
  ASSERT_EQ(specs.size(), 8u);
  struct Expected {
    const char* name;
    const char* title;
    char type;
    int length;
    const char* count;
  };
  // A leaf without a type takes the previous leaf's type.
  const Expected expected[] = {
      {"x", "x", 'D', 1, ""},       {"y", "y", 'I', 1, ""},      {"a", "a[3]", 'F', 3, ""},
      {"m", "m[2][4]", 'S', 8, ""}, {"v", "v[n]", 'F', 1, "n"},  {"w", "w[n][2]", 'F', 2, "n"},
      {"s", "s", 'C', 1, ""},       {"p4", "p4[4]", 'C', 4, ""},
  };
  for (std::size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    EXPECT_EQ(specs[i].name, expected[i].name);
    EXPECT_EQ(specs[i].title, expected[i].title);
    EXPECT_EQ(specs[i].type, expected[i].type);
    EXPECT_EQ(specs[i].FixedLength(), expected[i].length);
    EXPECT_EQ(specs[i].countName, expected[i].count);
  }
  // A first leaf without a type defaults to 'F'.
  EXPECT_EQ(ParseLeafList("z")[0].type, 'F');
}

TEST(LeafListParser, RefusesMalformedLists) {
  for (const char* bad :
       {"", "x/D:", ":x/D", "a[3/F", "a[0]/F", "a[3]b/F", "x/DD", "/D", "a[2][n]/F"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseLeafList(bad), std::invalid_argument);
  }
}

} // namespace

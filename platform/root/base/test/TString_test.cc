/*
 * Exercises the string class through conversions with std::string and C strings, concatenation
 * with text and numbers, ordering, case-insensitive comparison, search, replacement, number
 * parsing, printf-style formatting and in-place editing. The replacement table requires matches to
 * be taken left to right without revisiting inserted text. The formatting checks require several
 * Form results to stay valid at the same time.
 */
#include "TString.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>

TEST(TString, ConvertsFromAndToStandardStrings) {
  const std::string source = "hits/plane";
  const TString text(source);
  EXPECT_EQ(text.Length(), 10);
  EXPECT_STREQ(text.Data(), "hits/plane");
  const std::string back = text.Data();
  EXPECT_EQ(back, source);
  // The implicit conversion to const char* yields the same characters as Data().
  const char* pointer = text;
  EXPECT_STREQ(pointer, "hits/plane");
  // A null char pointer is accepted and gives the same null string as the default constructor.
  EXPECT_TRUE(TString(static_cast<const char*>(nullptr)).IsNull());
  EXPECT_TRUE(TString().IsNull());
  std::ostringstream stream;
  stream << text;
  EXPECT_EQ(stream.str(), "hits/plane");
}

TEST(TString, ConcatenatesAndCompares) {
  TString name = "h";
  // Adding an integer appends its decimal digits, so 12 becomes the text "12" rather than a
  // character code.
  name += 12;
  name += "_";
  name += 'x';
  name += std::string("y");
  EXPECT_EQ(name, "h12_xy");
  EXPECT_EQ(TString("a") + "b" + TString("c") + 1, "abc1");
  EXPECT_EQ("pre" + TString("fix"), "prefix");
  EXPECT_TRUE(TString("abc") < TString("abd"));
  EXPECT_TRUE(TString("abc") != "abd");
  EXPECT_EQ(TString("ABC").CompareTo("abc", TString::kIgnoreCase), 0);
  EXPECT_LT(TString("ABC").CompareTo("abc"), 0); // 'A' sorts before 'a'
  EXPECT_TRUE(TString("x") == std::string("x"));
}

TEST(TString, SearchesByPrefixSuffixAndContent) {
  const TString text = "CellHits_calhit_Reco";
  struct Case {
    const char* pattern;
    bool contains;
    bool begins;
    bool ends;
  };
  // An empty pattern counts as contained, as a prefix and as a suffix; a pattern longer than the
  // text matches none of the three.
  const Case cases[] = {
      {"CellHits", true, true, false}, {"Reco", true, false, true},
      {"calhit", true, false, false},  {"", true, true, true},
      {"reco", false, false, false},   {"CellHits_calhit_Reco_", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text.Contains(c.pattern), c.contains) << c.pattern;
    EXPECT_EQ(text.BeginsWith(c.pattern), c.begins) << c.pattern;
    EXPECT_EQ(text.EndsWith(c.pattern), c.ends) << c.pattern;
  }
  EXPECT_TRUE(text.Contains("RECO", TString::kIgnoreCase));
  EXPECT_TRUE(text.EndsWith("RECO", TString::kIgnoreCase));
  EXPECT_EQ(text.Index("_"), 8);
  // The second argument is where the search starts, so starting at 9 skips the underscore at 8 and
  // finds the one at 15.
  EXPECT_EQ(text.Index("_", 9), 15);
  EXPECT_EQ(text.Index("zz"), TString::kNPOS);
  EXPECT_EQ(text.Last('_'), 15);
  EXPECT_EQ(text.CountChar('_'), 2);
}

TEST(TString, ReplacesAllOccurrences) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  const Case cases[] = {
      {"a.b.c", ".", "::", "a::b::c"}, {"aaaa", "aa", "a", "aa"}, // no rescanning of replaced text
      {"abc", "", "x", "abc"},                                    // empty pattern changes nothing
      {"abc", "abc", "", ""},          {"xyz", "q", "r", "xyz"},
  };
  for (const Case& c : cases) {
    TString text = c.text;
    text.ReplaceAll(c.from, c.to);
    EXPECT_EQ(text, c.expected) << c.text << " " << c.from;
  }
}

TEST(TString, ConvertsNumbers) {
  EXPECT_EQ(TString("42").Atoi(), 42);
  EXPECT_EQ(TString("-7abc").Atoi(), -7);
  EXPECT_EQ(TString("abc").Atoi(), 0);
  EXPECT_DOUBLE_EQ(TString("2.5e3").Atof(), 2500.0);
  EXPECT_EQ(TString("123456789012").Atoll(), 123456789012LL);
  EXPECT_TRUE(TString("1234").IsDigit());
  EXPECT_FALSE(TString("12a").IsDigit());
  // An empty string does not count as digits, even though it has no non-digit character.
  EXPECT_FALSE(TString("").IsDigit());
  EXPECT_TRUE(TString("-1.5e2").IsFloat());
  EXPECT_FALSE(TString("1.5x").IsFloat());
}

TEST(TString, FormatsLikePrintf) {
  EXPECT_EQ(TString::Format("%s_%03d_%.2f", "h", 7, 1.5), "h_007_1.50");
  TString text;
  text.Form("plane %d of %d", 3, 10);
  EXPECT_EQ(text, "plane 3 of 10");
  // Nested Form calls must not overwrite each other.
  const char* outer = Form("%s+%s", Form("a%d", 1), Form("b%d", 2));
  EXPECT_STREQ(outer, "a1+b2");
  const char* first = Form("%d", 1);
  const char* second = Form("%d", 2);
  EXPECT_STREQ(first, "1");
  EXPECT_STREQ(second, "2");
  const std::string longText(5000, 'z');
  // A 5000-character result checks that Form does not truncate long output.
  EXPECT_EQ(std::string(Form("%s", longText.c_str())), longText);
}

TEST(TString, EditsInPlace) {
  TString text = "  padded  ";
  text.Strip(TString::kBoth);
  EXPECT_EQ(text, "padded");
  text.ToUpper();
  EXPECT_EQ(text, "PADDED");
  // Remove with only a position drops everything from that position to the end.
  text.Remove(3);
  EXPECT_EQ(text, "PAD");
  text.Prepend("X");
  EXPECT_EQ(text, "XPAD");
  // text(start, length) takes a substring; a length past the end is cut short, and a start past
  // the end gives an empty string.
  EXPECT_EQ(text(1, 2), "PA");
  EXPECT_EQ(text(3, 10), "D");
  EXPECT_EQ(text(9, 1), "");
  // Needs a std::hash for TString; equal strings collapse into one set entry, leaving two.
  std::unordered_set<TString> set{TString("a"), TString("a"), TString("b")};
  EXPECT_EQ(set.size(), 2u);
}

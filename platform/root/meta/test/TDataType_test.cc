/*
 * Checks TDataType's table of fundamental types: every spelling, including ROOT typedefs and std
 * fixed-width names, maps to one canonical name, the name written in StreamerInfo records, a
 * numeric code and a size. FromCode maps a code back to the canonical type, and anything that is
 * not a fundamental type is refused.
 */
#include "TDataType.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Case {
  const char* spelling;
  const char* canonical;
  // Differs from the canonical name only for the two 64-bit long long rows.
  const char* streamerName;
  int code;
  std::size_t size;
};

// Codes and StreamerInfo spellings as genuine ROOT files carry them (streamerinfo-dump.txt).
const Case kCases[] = {
    {"bool", "bool", "bool", 18, 1},
    {"Char_t", "char", "char", 1, 1},
    {"unsigned char", "unsigned char", "unsigned char", 11, 1},
    {"short", "short", "short", 2, 2},
    {"UShort_t", "unsigned short", "unsigned short", 12, 2},
    {"Int_t", "int", "int", 3, 4},
    {"unsigned", "unsigned int", "unsigned int", 13, 4},
    {"long", "long", "long", 4, 8},
    {"unsigned long", "unsigned long", "unsigned long", 14, 8},
    {"Long64_t", "long long", "Long64_t", 16, 8},
    {"unsigned long long", "unsigned long long", "ULong64_t", 17, 8},
    {"float", "float", "float", 5, 4},
    {"Double_t", "double", "double", 8, 8},
    {"std::int32_t", "int", "int", 3, 4},
};

TEST(TDataType, FindsEverySpelling) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.spelling);
    auto type = TDataType::Find(c.spelling);
    ASSERT_TRUE(type.has_value());
    EXPECT_EQ(type->GetName(), c.canonical);
    EXPECT_EQ(type->GetStreamerName(), c.streamerName);
    EXPECT_EQ(type->GetType(), c.code);
    EXPECT_EQ(type->Size(), c.size);
    // The round trip through the code gives the canonical name, e.g. "std::int32_t" gives 3, which
    // gives "int", so all aliases of a type share one code.
    EXPECT_EQ(TDataType::FromCode(c.code).GetName(), c.canonical);
  }
}

// Find returns an empty optional for class and pointer types, while FromCode throws for an unknown
// code.
TEST(TDataType, RejectsWhatIsNotFundamental) {
  EXPECT_FALSE(TDataType::Find("std::string").has_value());
  EXPECT_FALSE(TDataType::Find("TString").has_value());
  EXPECT_FALSE(TDataType::Find("int*").has_value());
  EXPECT_THROW(TDataType::FromCode(61), std::invalid_argument);
  EXPECT_EQ(TDataType::FromCode(TDataType::kCounter).GetName(), "int");
}

} // namespace

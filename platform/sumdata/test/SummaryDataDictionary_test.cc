// The persistence dictionary of the subrun exposure record, loaded by path as the framework
// loads it.
#include "SummaryData/POTSum.h"
#include "dicttest/DictionaryCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// POTSum's fields are public struct members, so the dictionary must report them with public
// access.
constexpr auto kPublic = TDataMember::EAccess::kPublic;

class SummaryDataDictionary : public ::testing::Test {
protected:
  // gtest builds a new fixture for each test, so every test loads the library at
  // SUMDATA_DICTIONARY.
  dicttest::LoadedDictionary fDictionary{SUMDATA_DICTIONARY};
};

TEST_F(SummaryDataDictionary, ExposureAsDeclaredRegisteredAndIndexed) {
  // The expected entry gives the name, class version 1, no base classes, and the four members in
  // declaration order with their types.
  dicttest::ExpectRegistered({"sumdata::POTSum",
                              1,
                              {},
                              {{"totpot", "double", kPublic},
                               {"totgoodpot", "double", kPublic},
                               {"totspills", "int", kPublic},
                               {"goodspills", "int", kPublic}}});
  std::vector<std::string> names;
  // Each name that AddProductNames gives for POTSum as a product must be both registered and
  // indexed.
  dicttest::AddProductNames<sumdata::POTSum>(names);
  dicttest::ExpectRegisteredAndIndexed(names, SUMDATA_DICTIONARY);
}

TEST_F(SummaryDataDictionary, StoredBytesWorkedOutByHand) {
  // Byte count 2 + 8 + 8 + 4 + 4 = 26, version 1, doubles 2 and 0.5, ints 3 and -1.
  const std::vector<std::uint8_t> expected = {
      0x40, 0x00, 0x00, 0x1A, 0x00, 0x01, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3F,
      0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF};
  // Aggregate order is totpot, totgoodpot, totspills, goodspills; the -1 checks that the ints are
  // stored signed.
  const sumdata::POTSum exposure{2.0, 0.5, 3, -1};
  EXPECT_EQ(dicttest::StoredBytes("sumdata::POTSum", &exposure), expected);
  sumdata::POTSum read;
  // Reading the hand-made bytes back must restore all four values, so both directions of storage
  // are checked.
  dicttest::ReadStored("sumdata::POTSum", expected, &read);
  EXPECT_EQ(read.totpot, 2.0);
  EXPECT_EQ(read.totgoodpot, 0.5);
  EXPECT_EQ(read.totspills, 3);
  EXPECT_EQ(read.goodspills, -1);
}

} // namespace

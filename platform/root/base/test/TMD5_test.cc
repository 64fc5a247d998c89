/*
 * Checks the MD5 wrapper in four ways: against known digests, against the same message fed in
 * pieces, on its usage rules, and on files. The usage rules are that digests compare equal and
 * print only after Final, and that Update is refused after Final. FileChecksum must return null
 * for a file it cannot open.
 */
#include "TMD5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

std::string DigestOf(const std::string& message) {
  TMD5 digest;
  // Passes the bytes with an explicit length, so the empty message hashes zero bytes; Final must
  // come before AsString.
  digest.Update(reinterpret_cast<const UChar_t*>(message.data()),
                static_cast<UInt_t>(message.size()));
  digest.Final();
  return digest.AsString();
}

} // namespace

TEST(TMD5, MatchesTheReferenceTestSuite) {
  // The test suite of RFC 1321, appendix A.5.
  struct Case {
    const char* message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DigestOf(c.message), c.digest) << '"' << c.message << '"';
  }
}

TEST(TMD5, PiecewiseUpdatesEqualOneUpdate) {
  // Split the 80-character vector at every position, crossing the 64-byte block boundary.
  const std::string message =
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890";
  // Split runs from 0 to 80 inclusive, so at each end one of the two pieces is empty.
  for (std::size_t split = 0; split <= message.size(); ++split) {
    TMD5 digest;
    digest.Update(message.substr(0, split).c_str());
    digest.Update(message.substr(split).c_str());
    digest.Final();
    EXPECT_STREQ(digest.AsString(), "57edf4a22be3c955ac49da2e2107b67a") << split;
  }
}

TEST(TMD5, ComparesFinalDigests) {
  TMD5 a;
  a.Update("abc");
  TMD5 b;
  b.Update("abc");
  EXPECT_FALSE(a == b); // not final yet
  a.Final();
  b.Final();
  EXPECT_TRUE(a == b);
  TMD5 c;
  c.Update("abd");
  c.Final();
  EXPECT_TRUE(a != c);
  // A digest built from another's raw digest bytes is already final, and it compares and prints
  // like that digest.
  const TMD5 copy(a.Digest().data());
  EXPECT_TRUE(copy == a);
  EXPECT_STREQ(copy.AsString(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(TMD5, RefusesMisuse) {
  TMD5 digest;
  // AsString before Final and Update after Final both throw std::logic_error.
  EXPECT_THROW(digest.AsString(), std::logic_error);
  digest.Final();
  EXPECT_THROW(digest.Update("late"), std::logic_error);
}

TEST(TMD5, DigestsAFile) {
  const std::string path = "tmd5_test_input.txt";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("message digest", file);
  std::fclose(file);
  const auto digest = TMD5::FileChecksum(path.c_str());
  ASSERT_NE(digest, nullptr);
  EXPECT_STREQ(digest->AsString(), "f96b697d7cb7938d525a2f31aaf161d0");
  std::remove(path.c_str());
  // A path that cannot be opened must yield null, not throw.
  EXPECT_EQ(TMD5::FileChecksum("no/such/file"), nullptr);
}

/*
 * Checks how cet::exception builds its text: the message gathered by streaming, the framed block
 * that what() and explain_self() return, nested causes with their history and root cause, and how
 * streamed format state and text carry through copies, assignment and moves. Each test builds
 * exceptions directly and compares whole strings, so any change to spacing or framing shows up
 * here.
 */
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Its category is fixed by its constructor, so the streaming test can tell whether operator<<
// hands back this derived type or only the base.
struct DerivedError : cet::exception {
  DerivedError() : cet::exception("Derived") {}
};

TEST(CetException, WhatShowsCategoryAndMessageBlock) {
  cet::exception error("Configuration");
  error << "missing key "
        << "MinHits"
        << " in module " << 3;
  EXPECT_EQ(std::string(error.what()), "---- Configuration BEGIN\n"
                                       "  missing key MinHits in module 3\n"
                                       "---- Configuration END\n");
  EXPECT_EQ(error.category(), "Configuration");
  EXPECT_EQ(error.message(), "missing key MinHits in module 3");
}

TEST(CetException, MessageLinesAreIndentedAndFinalNewlineNotDoubled) {
  struct Case {
    std::string message;
    std::string expected;
  };
  // Cases, in order: an empty message gives no body line at all; a final newline does not add an
  // empty line; a message without a final newline still ends its last line; a blank line inside
  // the message keeps its two-space indent.
  std::vector<Case> const cases{
      {"", "---- C BEGIN\n---- C END\n"},
      {"one\n", "---- C BEGIN\n  one\n---- C END\n"},
      {"one\ntwo", "---- C BEGIN\n  one\n  two\n---- C END\n"},
      {"a\n\nb\n", "---- C BEGIN\n  a\n  \n  b\n---- C END\n"},
  };
  for (Case const& c : cases) {
    EXPECT_EQ(cet::exception("C", c.message).explain_self(), c.expected) << c.message;
  }
}

// Each level of nesting indents the inner block two more spaces, so the innermost text sits six
// spaces deep. history() lists the categories from the outermost to the innermost, and
// root_cause() is the innermost category, even on an exception with no cause.
TEST(CetException, NestedCausesAreIndentedInsideTheOuterBlock) {
  cet::exception const innermost("FileOpen", "no such file");
  cet::exception const middle("ProductNotFound", "no product\nfor label x", innermost);
  cet::exception const outer("EventProcessing", "event 7", middle);
  EXPECT_EQ(outer.explain_self(), "---- EventProcessing BEGIN\n"
                                  "  event 7\n"
                                  "  ---- ProductNotFound BEGIN\n"
                                  "    no product\n"
                                  "    for label x\n"
                                  "    ---- FileOpen BEGIN\n"
                                  "      no such file\n"
                                  "    ---- FileOpen END\n"
                                  "  ---- ProductNotFound END\n"
                                  "---- EventProcessing END\n");
  EXPECT_EQ(outer.history(),
            (std::vector<std::string>{"EventProcessing", "ProductNotFound", "FileOpen"}));
  EXPECT_EQ(outer.root_cause(), "FileOpen");
  EXPECT_EQ(innermost.root_cause(), "FileOpen");
}

TEST(CetException, StreamingIntoTemporaryThrowsThatType) {
  try {
    // Streaming into a temporary must give back a value that throw can copy, with the text
    // appended.
    throw cet::exception("Cat") << "text " << 5;
  } catch (cet::exception const& error) {
    EXPECT_EQ(error.message(), "text 5");
  }
  try {
    // If operator<< returned the base type, the throw would slice to cet::exception and only the
    // catch-all would run.
    throw DerivedError() << "x=" << 1.5;
  } catch (DerivedError const& error) {
    EXPECT_EQ(error.message(), "x=1.5");
    EXPECT_EQ(error.category(), "Derived");
  } catch (...) {
    ADD_FAILURE() << "streaming lost the derived type";
  }
}

TEST(CetException, ManipulatorsPersistAcrossAppends) {
  cet::exception error("Fmt");
  // std::hex covers both 255 and the first 16 until std::dec resets it, which gives "ff 10 16".
  // std::endl adds only a newline to the message.
  error << std::hex << 255 << ' ' << 16 << std::dec << ' ' << 16 << std::fixed
        << std::setprecision(2) << ' ' << 3.14159 << std::endl;
  EXPECT_EQ(error.message(), "ff 10 16 3.14\n");
}

TEST(CetException, CopyIsIndependentAndKeepsFormat) {
  cet::exception original("Copy");
  original << std::hex << 10;
  // The copy carries the hex format as well as the text, so 11 is written as "b" and the message
  // reads "ab".
  cet::exception copy(original);
  copy << 11;
  original << "!";
  EXPECT_EQ(copy.message(), "ab");
  EXPECT_EQ(original.message(), "a!");
  // what() reflects appends made after an earlier call.
  std::string const before = copy.what();
  copy << "c";
  // what() is rebuilt after later appends, so an earlier result is no stale cache.
  EXPECT_NE(before, std::string(copy.what()));
  EXPECT_NE(std::string(copy.what()).find("abc"), std::string::npos);

  cet::exception assigned("Other");
  assigned = copy;
  EXPECT_EQ(assigned.category(), "Copy");
  EXPECT_EQ(assigned.message(), "abc");
}

TEST(CetException, MovedFromExceptionStaysUsable) {
  cet::exception source("Move", "payload");
  cet::exception const target(std::move(source));
  EXPECT_EQ(target.category(), "Move");
  EXPECT_EQ(target.message(), "payload");
  // The moved-from message is empty after the move, since the append leaves exactly "more".
  source << "more"; // NOLINT(bugprone-use-after-move): moved-from objects must stay valid
  EXPECT_EQ(source.message(), "more");
  EXPECT_NE(source.what(), nullptr);
}

TEST(CetException, StreamsToOstreamAsFullText) {
  cet::exception const error("Out", "text");
  std::ostringstream out;
  // Writing to an ostream gives the same framed text as explain_self().
  out << error;
  EXPECT_EQ(out.str(), "---- Out BEGIN\n  text\n---- Out END\n");
}

} // namespace

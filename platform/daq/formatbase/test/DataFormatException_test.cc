/*
 * Tests the composed exception text by cutting it at the stack-trace header. A table of piece
 * combinations fixes the part before the header. Further tests check the frame lines, the
 * message-only constructor, and that the text outlives the strings it was built from. split is the
 * one helper: it gives the head, the frame lines and whether the header was found.
 */
#include "DAQDataFormats/DataFormatException.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

namespace {

using daqdataformats::DataFormatException;

/// Splits a text at its stack part: the head before it and the frame lines after it.
struct SplitText {
  std::string head;
  std::vector<std::string> frames;
  bool hasStackHeader = false;
};

// Without the header, the whole text is the head and hasStackHeader stays false, so a missing
// trace fails its own check rather than only the head comparison.
SplitText split(const std::string& text) {
  static const std::string kStackHeader = "\n    Stack trace:\n";
  SplitText result;
  const auto at = text.find(kStackHeader);
  if (at == std::string::npos) {
    result.head = text;
    return result;
  }
  result.hasStackHeader = true;
  result.head = text.substr(0, at);
  std::istringstream rest(text.substr(at + kStackHeader.size()));
  // getline drops each newline, so the newline that ends the last frame adds no empty frame.
  for (std::string line; std::getline(rest, line);) {
    result.frames.push_back(line);
  }
  return result;
}

TEST(DataFormatExceptionTest, ComposedText) {
  // Each row gives the six constructor arguments and the expected head. Empty strings and a line
  // of 0 or -1 leave their parts out, and an empty message still leaves the head starting with the
  // newline.
  const struct {
    std::string function, file;
    int line;
    std::string message, className, constructor;
    std::string head;
  } cases[] = {
      {"", "", 0, "m", "", "", "m\n DataFormatException generated."},
      {"f", "", 0, "m", "", "", "m\n DataFormatException generated in functionf."},
      {"", "a/b.cc", 0, "m", "", "", "m\n DataFormatException generated in File a/b.cc."},
      {"f", "a/b.cc", 12, "m", "", "",
       "m\n DataFormatException generated in functionf in File a/b.cc Line:12.."},
      {"f", "a/b.cc", -1, "m", "", "",
       "m\n DataFormatException generated in functionf in File a/b.cc."},
      {"", "", 5, "m", "C", "", "m\n DataFormatException generated Line:5.\nDataFormat Class: C."},
      {"", "", 0, "m", "C", "K",
       "m\n DataFormatException generated\nDataFormat Class: C DataFormat Constructor: K."},
      {"", "", 0, "m", "", "K", "m\n DataFormatException generated DataFormat Constructor: K."},
      {"", "", 0, "", "", "", "\n DataFormatException generated."},
  };
  for (const auto& c : cases) {
    const DataFormatException e(c.function, c.file, c.line, c.message, c.className, c.constructor);
    const SplitText text = split(e.what());
    EXPECT_EQ(text.head, c.head);
    EXPECT_TRUE(text.hasStackHeader) << e.what();
  }
}

TEST(DataFormatExceptionTest, StackPartHasAtMostTenIndentedFrames) {
  const DataFormatException e("f", "x.cc", 3, "m", "", "");
  const SplitText text = split(e.what());
  ASSERT_TRUE(text.hasStackHeader);
  // The trace has at least one frame and at most ten, the cap that the composer passes to
  // backtrace.
  EXPECT_GE(text.frames.size(), 1u);
  EXPECT_LE(text.frames.size(), 10u);
  // Each frame line is six spaces of indent followed by the symbol text.
  for (const auto& frame : text.frames) {
    ASSERT_GT(frame.size(), 6u);
    EXPECT_EQ(frame.substr(0, 6), "      ");
    EXPECT_NE(frame[6], ' ');
  }
  // Every frame line, the last one too, ends with a newline.
  EXPECT_EQ(std::string(e.what()).back(), '\n');
}

TEST(DataFormatExceptionTest, MessageOnlyForm) {
  const DataFormatException e("only the message");
  const SplitText text = split(e.what());
  EXPECT_EQ(text.head, "only the message\n DataFormatException generated.");
  EXPECT_TRUE(text.hasStackHeader);
}

TEST(DataFormatExceptionTest, TextOutlivesArguments) {
  std::unique_ptr<DataFormatException> e;
  {
    // Heap strings that are gone before what() is read; ASan reports any read of them.
    auto function = std::make_unique<std::string>(std::string(40, 'f'));
    auto file = std::make_unique<std::string>(std::string(40, 'p'));
    auto message = std::make_unique<std::string>(std::string(40, 'm'));
    e = std::make_unique<DataFormatException>(*function, *file, 9, *message, std::string(30, 'c'),
                                              std::string(30, 'k'));
  }
  // The copy is made and the original destroyed before what() is read, so the text must live in
  // the copy itself.
  const DataFormatException copy = *e;
  e.reset();
  const SplitText text = split(copy.what());
  EXPECT_EQ(text.head, std::string(40, 'm') + "\n DataFormatException generated in function" +
                           std::string(40, 'f') + " in File " + std::string(40, 'p') +
                           " Line:9.\nDataFormat Class: " + std::string(30, 'c') +
                           " DataFormat Constructor: " + std::string(30, 'k') + ".");
}

} // namespace

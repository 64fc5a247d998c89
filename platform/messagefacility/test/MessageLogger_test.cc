/*
 * Tests that each logger sends one message with a fixed category, severity and text, and how
 * ScopedCapture records messages. The logger types are used as temporaries or as named objects. A
 * capture records messages only while it is in scope, and captures can nest. A capture built with
 * true also writes to standard error, filtered by the threshold that setThreshold sets, while a
 * default capture keeps standard error empty. Severity names convert both ways, and
 * severityFromName accepts only a threshold name.
 */
#include "messagefacility/MessageLogger/Capture.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(MessageLogger, EachLoggerEmitsOneMessageWithItsSeverity) {
  mf::ScopedCapture capture;
  // Each temporary emits its message when its full expression ends, so the messages arrive in
  // statement order.
  mf::LogDebug("D") << "d";
  mf::LogInfo("I") << "i" << 1;
  mf::LogVerbatim("V") << "v";
  mf::LogWarning("W") << "w";
  mf::LogPrint("P") << "p";
  mf::LogError("E") << "e";
  mf::LogProblem("Pr") << "pr";
  mf::LogSystem("S") << "s";
  mf::LogAbsolute("A") << "a";
  struct Expected {
    std::string category;
    mf::Severity severity;
    std::string text;
  };
  // Several loggers share a severity: Verbatim is Info, Print is Warning, Problem is Error and
  // Absolute is System. Streamed pieces are joined with no separator, so "i" << 1 gives "i1".
  std::vector<Expected> const expected{
      {"D", mf::Severity::Debug, "d"},   {"I", mf::Severity::Info, "i1"},
      {"V", mf::Severity::Info, "v"},    {"W", mf::Severity::Warning, "w"},
      {"P", mf::Severity::Warning, "p"}, {"E", mf::Severity::Error, "e"},
      {"Pr", mf::Severity::Error, "pr"}, {"S", mf::Severity::System, "s"},
      {"A", mf::Severity::System, "a"},
  };
  ASSERT_EQ(capture.messages().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(capture.messages()[i].category, expected[i].category);
    EXPECT_EQ(capture.messages()[i].severity, expected[i].severity) << expected[i].category;
    EXPECT_EQ(capture.messages()[i].text, expected[i].text);
  }
  // LogWarning and LogPrint both give Warning, hence 2.
  EXPECT_EQ(capture.count(mf::Severity::Warning), 2u);
}

TEST(MessageLogger, NamedLoggerEmitsWhenItEnds) {
  mf::ScopedCapture capture;
  {
    mf::LogWarning log("AssociationUtil");
    log << "unable to create requested ";
    log << "art:Assns";
    // Nothing is emitted until the named logger is destroyed at the end of this block.
    EXPECT_TRUE(capture.messages().empty());
  }
  ASSERT_EQ(capture.inCategory("AssociationUtil").size(), 1u);
  EXPECT_EQ(capture.inCategory("AssociationUtil")[0].text, "unable to create requested art:Assns");
  EXPECT_TRUE(capture.inCategory("Other").empty());
}

TEST(MessageLogger, CapturesNestAndStopAtScopeEnd) {
  mf::ScopedCapture outer;
  {
    mf::ScopedCapture inner;
    // Both live captures receive the message.
    mf::LogInfo("X") << "both";
    EXPECT_EQ(inner.messages().size(), 1u);
  }
  // The inner capture has been destroyed, so only the outer one records this message.
  mf::LogInfo("X") << "outer only";
  ASSERT_EQ(outer.messages().size(), 2u);
  EXPECT_EQ(outer.messages()[1].text, "outer only");
  // clear() drops the stored messages.
  outer.clear();
  EXPECT_TRUE(outer.messages().empty());
}

TEST(MessageLogger, StandardErrorFormatAndThreshold) {
  mf::ScopedCapture echoing(true);
  testing::internal::CaptureStderr();
  mf::LogWarning("Tracking") << "3 hits";
  mf::LogVerbatim("Tracking") << "plain line\n";
  mf::LogDebug("Tracking") << "hidden by default threshold";
  // At an Error threshold the next Warning is left off standard error, but LogAbsolute (System)
  // still appears.
  mf::setThreshold(mf::Severity::Error);
  mf::LogWarning("Tracking") << "now hidden";
  mf::LogAbsolute("Tracking") << "always shown";
  // Restores Info, the default level, so later tests see the usual filtering.
  mf::setThreshold(mf::Severity::Info);
  std::string const written = testing::internal::GetCapturedStderr();
  // Warning gets the "%MSG-Warning category: " prefix, and Verbatim text is written as it stands
  // without an extra newline. Debug falls below the Info threshold.
  EXPECT_EQ(written, "%MSG-Warning Tracking: 3 hits\nplain line\nalways shown\n");
  // The capture records all five messages, including the two kept off standard error.
  EXPECT_EQ(echoing.messages().size(), 5u);
}

TEST(MessageLogger, SeverityNames) {
  struct Case {
    mf::Severity severity;
    char const* name;
    char const* tag;
  };
  std::vector<Case> const cases{{mf::Severity::Debug, "DEBUG", "Debug"},
                                {mf::Severity::Info, "INFO", "Info"},
                                {mf::Severity::Warning, "WARNING", "Warning"},
                                {mf::Severity::Error, "ERROR", "Error"},
                                {mf::Severity::System, "SYSTEM", "System"}};
  for (Case const& c : cases) {
    EXPECT_EQ(mf::severityName(c.severity), c.name);
    EXPECT_EQ(mf::severityTag(c.severity), c.tag);
  }
  EXPECT_LT(mf::Severity::Info, mf::Severity::Warning);
  EXPECT_LT(mf::Severity::Error, mf::Severity::System);
}

TEST(MessageLogger, ThresholdSettingsNameASeverity) {
  EXPECT_EQ(mf::severityFromName("WARNING"), mf::Severity::Warning);
  EXPECT_EQ(mf::severityFromName("warning"), mf::Severity::Warning);
  EXPECT_EQ(mf::severityFromName("Debug"), mf::Severity::Debug);
  EXPECT_EQ(mf::severityFromName("ERROR"), mf::Severity::Error);
  EXPECT_EQ(mf::severityFromName("INFO"), mf::Severity::Info);
  // Matching ignores case but needs the whole name; SYSTEM is refused even though it is a
  // severity.
  for (char const* other : {"", "WARN", "WARNINGS", "SYSTEM", "loud"})
    EXPECT_FALSE(mf::severityFromName(other).has_value()) << other;
}

TEST(MessageLogger, SilentCaptureKeepsStandardErrorClean) {
  mf::ScopedCapture capture;
  testing::internal::CaptureStderr();
  mf::LogError("Quiet") << "captured only";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(capture.messages().size(), 1u);
}

} // namespace

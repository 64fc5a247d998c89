// The histogram browser driven by scripted answers: at every prompt the test records what the
// current pad shows, then hands the browser the next answer.
#include "DetectorPerformance/LoopPixels.h"

#include "TCanvas.h"
#include "TDirectory.h"
#include "TFile.h"
#include "TH1F.h"
#include "TList.h"
#include "TPaveStats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

/// Serves one scripted line per read; before serving it records the current pad's primitives
/// as "name[option]" joined by blanks (the picture the user answers to). After the script,
/// reads hit the end of input (and still record).
class ScriptedAnswers : public std::streambuf {
public:
  explicit ScriptedAnswers(std::vector<std::string> lines) : lines_{std::move(lines)} {}
  std::vector<std::string> pictures;

protected:
  int_type underflow() override {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    std::string picture;
    for (TObject* object : *gPad->GetListOfPrimitives())
      picture += std::string(picture.empty() ? "" : " ") + object->GetName() + "[" +
                 gPad->GetPrimitiveOption(object) + "]";
    pictures.push_back(picture);
    if (next_ == lines_.size())
      return traits_type::eof();
    current_ = lines_[next_++] + "\n";
    setg(current_.data(), current_.data(), current_.data() + current_.size());
    return traits_type::to_int_type(*gptr());
  }

private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::string current_;
};

/// A writable file holding histograms named `names` (each with `fills` at x = 1), current.
class LoopPixelsTest : public ::testing::Test {
protected:
  void SetUp() override {
    file_ = std::make_unique<TFile>("loop_pixels.root", "RECREATE");
    canvas_ = std::make_unique<TCanvas>("browse", "browse");
    file_->cd();
  }
  void TearDown() override {
    canvas_.reset();
    file_->Close();
    file_.reset();
    std::remove("loop_pixels.root");
  }
  TH1F* Make(const std::string& name, int fills) {
    auto* histogram = new TH1F(name.c_str(), name.c_str(), 4, 0.0, 4.0); // belongs to the file
    for (int i = 0; i < fills; ++i)
      histogram->Fill(1.0);
    return histogram;
  }
  /// Runs the browser on the script; returns the pictures seen at the prompts.
  std::vector<std::string> Browse(const std::string& pref, const std::string& suff, bool diff,
                                  unsigned int pi, unsigned int pf,
                                  std::vector<std::string> script) {
    ScriptedAnswers answers{std::move(script)};
    std::istream in{&answers};
    std::ostringstream prompts;
    LoopPixels(pref, suff, diff, pi, pf, in, prompts);
    prompts_ = prompts.str();
    return answers.pictures;
  }
  std::unique_ptr<TFile> file_;
  std::unique_ptr<TCanvas> canvas_;
  std::string prompts_;
};

const std::string kPrompt = "Hit <Enter> to continue, 'q' to quit, 'b' for Back\n";

} // namespace

TEST_F(LoopPixelsTest, EmptySuffixMovesTheStatisticsBoxAndOverlaysOnTrackHits) {
  Make("hRate00_All", 3);
  Make("hRate00_OnTracks", 1);
  Make("hRate02_All", 2); // no on-track partner; index 1 is missing altogether
  const auto pictures = Browse("hRate", "", false, 0, 2, {"", ""});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], "hRate00_All[] newstats[] hRate00_OnTracks[sames] stats[]");
  EXPECT_EQ(pictures[1], "hRate02_All[] newstats[]");
  EXPECT_EQ(prompts_, kPrompt + kPrompt);
  EXPECT_EQ(static_cast<TH1*>(file_->FindObject("hRate00_OnTracks"))->GetLineColor(), 632);
}

TEST_F(LoopPixelsTest, StatisticsBoxIsPlacedAtTheRightOfThePad) {
  Make("hRate00_All", 3);
  ScriptedAnswers answers{{"q"}};
  std::istream in{&answers};
  std::ostringstream prompts;
  LoopPixels("hRate", "", false, 0, 0, in, prompts);
  auto* stats = dynamic_cast<TPaveStats*>(gPad->GetPrimitive("newstats"));
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->GetX1NDC(), static_cast<double>(0.8f));
  EXPECT_EQ(stats->GetX2NDC(), static_cast<double>(0.9f));
  EXPECT_EQ(stats->GetY1NDC(), static_cast<double>(0.6f));
  EXPECT_EQ(stats->GetY2NDC(), 0.75);
}

TEST_F(LoopPixelsTest, DifferenceIsAllHitsMinusOnTrackHits) {
  Make("hRate05_All", 7);
  Make("hRate05_OnTracks", 3);
  const auto pictures = Browse("hRate", "", true, 5, 5, {""});
  ASSERT_EQ(pictures.size(), 1u);
  // Drawing the difference clears the pad, and with it the moved statistics box.
  EXPECT_EQ(pictures[0], "hRate05_All_NoTrack[] stats[] hRate05_OnTracks[sames] stats[]");
  auto* noTrack = dynamic_cast<TH1*>(file_->FindObject("hRate05_All_NoTrack"));
  ASSERT_NE(noTrack, nullptr);
  EXPECT_DOUBLE_EQ(noTrack->GetBinContent(2), 4.0); // 7 − 3 at x = 1
}

TEST_F(LoopPixelsTest, GivenSuffixNeitherMovesTheBoxNorOverlays) {
  Make("hRate07_X", 1);
  Make("hRate07_OnTracks", 1);
  Make("hRate123_X", 1);
  const auto pictures = Browse("hRate", "_X", true, 7, 123, {"", ""});
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], "hRate07_X[] stats[]");
  EXPECT_EQ(pictures[1], "hRate123_X[] stats[]");
}

struct AnswerCase {
  const char* what;
  unsigned int first, last;
  std::vector<std::string> script;
  std::vector<std::string> shown; // first histogram of each picture
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
  *out << c.what;
}

class LoopPixelsAnswers : public LoopPixelsTest,
                          public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(LoopPixelsAnswers, MoveThroughTheSeries) {
  for (const char* name : {"h01_X", "h02_X", "h03_X"})
    Make(name, 1);
  const AnswerCase& c = GetParam();
  const auto pictures = Browse("h", "_X", false, c.first, c.last, c.script);
  std::vector<std::string> shown;
  for (const std::string& picture : pictures)
    shown.push_back(picture.substr(0, picture.find('[')));
  EXPECT_EQ(shown, c.shown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, LoopPixelsAnswers,
    ::testing::Values(
        AnswerCase{"quit", 1, 3, {"q"}, {"h01_X"}},
        AnswerCase{"upper-case quit", 1, 3, {"", "Q"}, {"h01_X", "h02_X"}},
        AnswerCase{
            "back", 1, 3, {"", "b", "", "", ""}, {"h01_X", "h02_X", "h01_X", "h02_X", "h03_X"}},
        // At the end of the script the browser reads empty answers and goes on.
        AnswerCase{"upper-case back", 2, 3, {"B", ""}, {"h02_X", "h01_X", "h02_X", "h03_X"}},
        AnswerCase{"other text goes on", 1, 3, {"x", "bb", ""}, {"h01_X", "h02_X", "h03_X"}},
        // Back from the first index moves below it: h00_X is missing, so h01_X.
        AnswerCase{"back below first", 1, 3, {"b", "q"}, {"h01_X", "h01_X"}},
        AnswerCase{"end of input goes on", 1, 3, {}, {"h01_X", "h02_X", "h03_X"}},
        AnswerCase{"first above last", 3, 1, {""}, {}}));

TEST_F(LoopPixelsTest, BackFromIndexZeroLeavesTheSeries) {
  Make("h00_X", 1);
  Make("h01_X", 1);
  const auto pictures = Browse("h", "_X", false, 0, 1, {"b", ""});
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0], "h00_X[] stats[]");
}

TEST_F(LoopPixelsTest, LargestIndexIsNamedInFullAndEndsTheSeries) {
  // Going on from the largest unsigned index must not wrap around to 0 and start again.
  Make("h01_X", 1);
  Make("h4294967295_X", 1);
  const unsigned int largest = std::numeric_limits<unsigned int>::max();
  const auto pictures = Browse("h", "_X", false, largest - 1, largest, {"", ""});
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0], "h4294967295_X[] stats[]");
}

TEST_F(LoopPixelsTest, PlainFormReadsStandardInputAndWritesStandardOutput) {
  Make("h03_X", 1);
  Make("h04_X", 1);
  ScriptedAnswers answers{{"q"}};
  std::streambuf* const saved = std::cin.rdbuf(&answers);
  testing::internal::CaptureStdout();
  LoopPixels("h", "_X", false, 3, 4);
  const std::string output = testing::internal::GetCapturedStdout();
  std::cin.rdbuf(saved);
  EXPECT_EQ(output, kPrompt);
  ASSERT_EQ(answers.pictures.size(), 1u);
  EXPECT_EQ(answers.pictures[0], "h03_X[] stats[]");
}

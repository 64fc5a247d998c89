// Recording graphics: what Draw puts into pads, statistics boxes, canvases and subpads.

#include "TCanvas.h"
#include "TFile.h"
#include "TH1F.h"
#include "TList.h"
#include "TPaveStats.h"
#include "TStyle.h"
#include "TVirtualPad.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

/// Each test starts without canvases and with free histograms.
class Graphics : public ::testing::Test {
protected:
  void SetUp() override {
    // While AddDirectory is off, new histograms attach to no directory, so the stack and
    // unique_ptr histograms below belong to the test alone. Option 1111 turns statistics on, which
    // is why a drawn histogram is followed by a "stats" primitive; one test sets it to 0, so it is
    // set again before each test.
    TH1::AddDirectory(kFALSE);
    gStyle->SetOptStat(1111);
  }
  // Deletes the canvas of the current pad, if one is still current, such as the c1 that Draw makes
  // when no pad exists, so that the next test starts with gPad null.
  void TearDown() override {
    TH1::AddDirectory(kTRUE);
    if (gPad != nullptr) {
      delete gPad->GetCanvas();
    }
  }
};

// Names come in drawing order with duplicates kept, so a comparison also counts the statistics
// boxes (two "stats" entries after a "" and a "sames" draw).
std::vector<std::string> PrimitiveNames(const TVirtualPad& pad) {
  std::vector<std::string> names;
  for (TObject* object : *pad.GetListOfPrimitives()) {
    names.push_back(object->GetName());
  }
  return names;
}

} // namespace

TEST_F(Graphics, DrawWithoutPadMakesDefaultCanvas) {
  ASSERT_EQ(gPad, nullptr);
  TH1F h("h", "", 4, 0, 4);
  // With no current pad, Draw is expected to create the canvas "c1", make it current, and add the
  // histogram with an empty option followed by its statistics box.
  h.Draw();
  ASSERT_NE(gPad, nullptr);
  EXPECT_STREQ(gPad->GetName(), "c1");
  EXPECT_EQ(gPad, gPad->GetCanvas());
  EXPECT_EQ(PrimitiveNames(*gPad), (std::vector<std::string>{"h", "stats"}));
  EXPECT_STREQ(gPad->GetPrimitiveOption(&h), "");
  auto* stats = dynamic_cast<TPaveStats*>(gPad->GetPrimitive("stats"));
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->GetParent(), &h);
  EXPECT_TRUE(gPad->IsModified());
  gPad->Update();
  EXPECT_FALSE(gPad->IsModified());
}

TEST_F(Graphics, SameOptionsKeepThePad) {
  TCanvas canvas("canvas", "canvas", 800, 600);
  EXPECT_EQ(gPad, &canvas);
  TH1F first("first", "", 2, 0, 1);
  TH1F second("second", "", 2, 0, 1);
  TH1F third("third", "", 2, 0, 1);
  struct Step {
    TH1F* histogram;
    const char* option;
    std::vector<std::string> primitives;
  };
  // Each step gives the whole primitive list after its Draw: "same" overlays without a box,
  // "SAMES" overlays with a second box, and an option without "same" clears the pad first, so only
  // second and a fresh box remain.
  const Step steps[] = {
      {&first, "", {"first", "stats"}},
      {&second, "same", {"first", "stats", "second"}},                   // no new box
      {&third, "SAMES", {"first", "stats", "second", "third", "stats"}}, // a box of its own
      {&second, "hist", {"second", "stats"}},                            // no "same": cleared
  };
  for (const Step& step : steps) {
    step.histogram->Draw(step.option);
    EXPECT_EQ(PrimitiveNames(canvas), step.primitives) << step.option;
  }
  EXPECT_STREQ(canvas.GetPrimitiveOption(&second), "hist");
  // first was cleared away by the last step, so its option lookup returns null rather than an
  // empty string.
  EXPECT_EQ(canvas.GetPrimitiveOption(&first), nullptr);
}

TEST_F(Graphics, StatisticsBoxCanBeMovedAndRenamed) {
  TCanvas canvas("canvas", "canvas");
  TH1F h("h", "", 2, 0, 1);
  h.Draw("");
  auto* stats = dynamic_cast<TPaveStats*>(canvas.GetPrimitive("stats"));
  ASSERT_NE(stats, nullptr);
  // Default place from the style: top-right corner (0.98, 0.935), size 0.2 x 0.16.
  EXPECT_NEAR(stats->GetX2NDC(), 0.98, 1e-6);
  // The left edge follows from the width: 0.98 - 0.2 = 0.78.
  EXPECT_NEAR(stats->GetX1NDC(), 0.78, 1e-6);
  stats->SetName("newstats");
  stats->SetX1NDC(0.8f);
  stats->SetX2NDC(0.9f);
  stats->SetY1NDC(0.6f);
  stats->SetY2NDC(0.75);
  EXPECT_EQ(canvas.GetPrimitive("stats"), nullptr);
  EXPECT_EQ(canvas.GetPrimitive("newstats"), stats);
  // The float 0.8f widened to double is not exactly 0.8, so the check applies the same widening;
  // 0.75 is exact either way.
  EXPECT_DOUBLE_EQ(stats->GetX1NDC(), static_cast<double>(0.8f));
  EXPECT_DOUBLE_EQ(stats->GetY2NDC(), 0.75);
}

TEST_F(Graphics, NoStatisticsBoxWhenStatisticsAreOff) {
  TCanvas canvas("canvas", "canvas");
  TH1F quiet("quiet", "", 2, 0, 1);
  quiet.SetStats(kFALSE);
  quiet.Draw();
  EXPECT_EQ(PrimitiveNames(canvas), std::vector<std::string>{"quiet"});
  TH1F loud("loud", "", 2, 0, 1);
  // Although the first histogram has no box, "sames" still gives the overlaid one its own.
  loud.Draw("sames");
  EXPECT_EQ(PrimitiveNames(canvas), (std::vector<std::string>{"quiet", "loud", "stats"}));
  loud.SetStats(kFALSE); // removes the box already drawn
  EXPECT_EQ(PrimitiveNames(canvas), (std::vector<std::string>{"quiet", "loud"}));
  // With the style's statistics off no box is made even though styled keeps SetStats on; drawing
  // without "same" also clears quiet and loud.
  gStyle->SetOptStat(0);
  TH1F styled("styled", "", 2, 0, 1);
  styled.Draw();
  EXPECT_EQ(PrimitiveNames(canvas), std::vector<std::string>{"styled"});
}

TEST_F(Graphics, DeletedHistogramLeavesEveryPad) {
  TCanvas canvas("canvas", "canvas");
  auto h = std::make_unique<TH1F>("h", "", 2, 0, 1);
  h->Draw();
  TH1F other("other", "", 2, 0, 1);
  other.Draw("same");
  // Deleting h while it is drawn is expected to remove it and its box; other, drawn with "same",
  // never had a box.
  h.reset();
  // Both the histogram and its statistics box are gone; nothing dangles.
  EXPECT_EQ(PrimitiveNames(canvas), std::vector<std::string>{"other"});
  EXPECT_EQ(canvas.GetPrimitive("stats"), nullptr);
}

TEST_F(Graphics, DivideAndSelectSubpads) {
  TCanvas canvas("grid", "grid");
  // Subpads are named after the canvas with _1 to _4 and numbered from 1.
  canvas.Divide(2, 2);
  EXPECT_EQ(PrimitiveNames(canvas),
            (std::vector<std::string>{"grid_1", "grid_2", "grid_3", "grid_4"}));
  TVirtualPad* third = canvas.cd(3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(gPad, third);
  EXPECT_STREQ(third->GetName(), "grid_3");
  EXPECT_EQ(third->GetNumber(), 3);
  EXPECT_EQ(third->GetCanvas(), &canvas);
  EXPECT_EQ(third->GetMother(), &canvas);
  TH1F h("h", "", 2, 0, 1);
  h.Draw();
  EXPECT_EQ(PrimitiveNames(*third), (std::vector<std::string>{"h", "stats"}));
  EXPECT_EQ(canvas.GetPrimitive("h"), nullptr); // drawn into the subpad only
  EXPECT_EQ(canvas.cd(9), nullptr);
  EXPECT_EQ(gPad, third); // unchanged by a missing subpad
  canvas.Clear();         // deletes the subpads; the current pad falls back to the canvas
  EXPECT_EQ(gPad, &canvas);
  EXPECT_TRUE(PrimitiveNames(canvas).empty());
}

TEST_F(Graphics, DeletingTheCanvasClearsTheCurrentPad) {
  auto canvas = std::make_unique<TCanvas>("doomed", "doomed");
  canvas->Divide(2, 1);
  // Makes subpad 2 current, so the deletion must clear gPad even though it points at a subpad
  // rather than at the canvas.
  canvas->cd(2);
  TH1F h("h", "", 2, 0, 1);
  h.Draw();
  canvas.reset();
  EXPECT_EQ(gPad, nullptr);
  // Drawing again makes a fresh default canvas.
  h.Draw();
  ASSERT_NE(gPad, nullptr);
  EXPECT_STREQ(gPad->GetName(), "c1");
}

TEST_F(Graphics, OverlayOfTwoFileHistograms) {
  // The cold/warm overlay: clones drawn "" then "sames", coloured red and blue.
  TCanvas canvas("overlay", "overlay");
  TH1F warm("hist", "", 2, 0, 2);
  warm.Fill(0.5, 4);
  // The clones take new names so each can be found by name; with AddDirectory off nothing else
  // owns them, hence the unique_ptr.
  std::unique_ptr<TH1> warmClone(static_cast<TH1*>(warm.Clone("hist_Warm")));
  std::unique_ptr<TH1> coldClone(static_cast<TH1*>(warm.Clone("hist_Cold")));
  // 632 and 600 are kRed and kBlue in ROOT's colour numbering.
  warmClone->SetLineColor(632);
  coldClone->SetLineColor(600);
  coldClone->Draw("");
  warmClone->Draw("sames");
  EXPECT_EQ(PrimitiveNames(canvas),
            (std::vector<std::string>{"hist_Cold", "stats", "hist_Warm", "stats"}));
  EXPECT_EQ(dynamic_cast<TH1*>(canvas.GetPrimitive("hist_Warm"))->GetLineColor(), kRed);
  EXPECT_STREQ(canvas.GetPrimitiveOption(warmClone.get()), "sames");
}

TEST_F(Graphics, ClosingTheFileRemovesItsHistogramsFromPads) {
  const std::string path = std::string(VESK_BINARY_DIR) + "/roothist_graphics.root";
  TCanvas canvas("canvas", "canvas");
  TFile file(path.c_str(), "RECREATE");
  // owned is never deleted by the test: SetDirectory hands it to the file.
  auto* owned = new TH1F("owned", "", 2, 0, 1);
  owned->SetDirectory(&file);
  owned->Draw();
  TH1F kept("kept", "", 2, 0, 1);
  kept.Draw("same");
  file.Close(); // deletes "owned"
  // Closing is expected to take owned and its box out of the canvas; kept, drawn with "same", has
  // no box.
  EXPECT_EQ(PrimitiveNames(canvas), std::vector<std::string>{"kept"});
  std::remove(path.c_str());
}

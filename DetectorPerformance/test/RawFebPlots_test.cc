// The board histograms: made and filled inside vesk jobs by the test analyzer FebHitFiller and
// read back by jsroot, an independent reader; expected contents worked out by hand.
#include "DetectorPerformance/RawFebPlots.h"

#include "art/testing/RunJob.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include "TFile.h"
#include "TList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using root::testing::Json;

namespace {

/// A job of `events` empty events with FebHitFiller "febplots" configured by `filler`.
std::string Job(const std::string& file, const std::string& filler, int events = 2) {
  return "process_name: febjob\n"
         "services: { TFileService: { fileName: \"" +
         file +
         "\" } }\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) +
         " }\n"
         "physics: { analyzers: { febplots: { module_type: FebHitFiller " +
         filler + " } } e: [ febplots ] }\n";
}

} // namespace

TEST(RawFebPlots, WithoutTheFileServiceTheFrameworkErrorIsRaised) {
  const fhicl::ParameterSet pset;
  EXPECT_THROW(dprf::RawFebPlots("feb", "3", true, pset), art::Exception);
}

TEST(RawFebPlots, DetailedBoardHistogramsAfterTwoEvents) {
  std::remove("feb_detailed.root");
  // The job file: two events, each with pixel 3 at ADC 10 and 20 and pixel 5 at ADC 150.
  const JobResult job =
      RunJob("feb_detailed", art::testing::Slurp(VESK_TEST_SOURCE_DIR "/test/feb_detailed.fcl"));
  ASSERT_EQ(job.status, 0) << job.Text();
  const std::string d = "febplots/";
  const Json dump = Json::Parse(root::testing::JsrootDump(
      "feb_detailed.root",
      {d + "hADC_feb_03_3", d + "hADC_feb_F_3", d + "hADC_MZ_feb_F_3", d + "hADC_Z_feb_03_3",
       d + "hDigitsPerEvent_feb_00_3", d + "hDigitsPerEvent_feb_03_3",
       d + "hDigitsPerEvent_feb_05_3", d + "hDigitsPerEvent_feb_F_3", d + "hSumADC_feb_3",
       d + "hSumADC2_feb_3", d + "hSumHits_feb_3"}));
  const Json& objects = dump["objects"];

  const Json& adc3 = objects[d + "hADC_feb_03_3"];
  EXPECT_EQ(adc3["class"].String(), "TH1F");
  EXPECT_EQ(adc3["title"].String(), "ADC Distribution for feb, px=03 (3)");
  EXPECT_EQ(adc3["xaxis"]["nbins"].Number(), 100);
  EXPECT_EQ(adc3["xaxis"]["xmin"].Number(), -0.5);
  EXPECT_EQ(adc3["xaxis"]["xmax"].Number(), 4999.5);
  // Bins are 50 wide from −0.5: ADC 10 and 20 fall in bin 1, two events each.
  EXPECT_EQ(adc3["contents"][1].Number(), 4);
  EXPECT_EQ(adc3["entries"].Number(), 4);

  const Json& adcBoard = objects[d + "hADC_feb_F_3"];
  EXPECT_EQ(adcBoard["title"].String(), "ADC Distribution for feb  (3)");
  EXPECT_EQ(adcBoard["contents"][1].Number(), 4);
  EXPECT_EQ(adcBoard["contents"][4].Number(), 2); // ADC 150: 150.5 / 50 = 3.01 -> bin 4

  // Mid-zoomed: 10 wide; 10 -> bin 2, 20 -> bin 3, 150 -> bin 16.
  const Json& midBoard = objects[d + "hADC_MZ_feb_F_3"];
  EXPECT_EQ(midBoard["title"].String(), "ADC Distribution (Mid-Zoomed) for feb  (3)");
  EXPECT_EQ(midBoard["xaxis"]["xmax"].Number(), 999.5);
  EXPECT_EQ(midBoard["contents"][2].Number(), 2);
  EXPECT_EQ(midBoard["contents"][3].Number(), 2);
  EXPECT_EQ(midBoard["contents"][16].Number(), 2);

  // Zoomed: 1 wide from −0.5; 10 -> bin 11, 20 -> bin 21.
  const Json& zoom3 = objects[d + "hADC_Z_feb_03_3"];
  EXPECT_EQ(zoom3["xaxis"]["nbins"].Number(), 200);
  EXPECT_EQ(zoom3["contents"][11].Number(), 2);
  EXPECT_EQ(zoom3["contents"][21].Number(), 2);

  // Digits per event: 1 wide from −0.5, so value v lands in bin v + 1, once per event.
  EXPECT_EQ(objects[d + "hDigitsPerEvent_feb_00_3"]["contents"][1].Number(), 2);
  EXPECT_EQ(objects[d + "hDigitsPerEvent_feb_03_3"]["contents"][3].Number(), 2);
  EXPECT_EQ(objects[d + "hDigitsPerEvent_feb_05_3"]["contents"][2].Number(), 2);
  const Json& digitsBoard = objects[d + "hDigitsPerEvent_feb_F_3"];
  EXPECT_EQ(digitsBoard["title"].String(), "Digits per event for feb  (3)");
  EXPECT_EQ(digitsBoard["contents"][4].Number(), 2); // 3 hits per event: the counters were reset

  // Sums: x = pixel lands in bin pixel + 1; bin 33 is the whole board.
  const Json& sumADC = objects[d + "hSumADC_feb_3"];
  EXPECT_EQ(sumADC["class"].String(), "TH1D");
  EXPECT_EQ(sumADC["title"].String(), "Sum of ADC vs. Pixel, feb (3)");
  EXPECT_EQ(sumADC["xaxis"]["nbins"].Number(), 33);
  EXPECT_EQ(sumADC["contents"][4].Number(), 60);   // (10 + 20) x 2
  EXPECT_EQ(sumADC["contents"][6].Number(), 300);  // 150 x 2
  EXPECT_EQ(sumADC["contents"][33].Number(), 360); // all hits
  const Json& sumADC2 = objects[d + "hSumADC2_feb_3"];
  EXPECT_EQ(sumADC2["title"].String(), "Sum of ADC^2 vs. Pixel, feb (3)");
  EXPECT_EQ(sumADC2["contents"][4].Number(), 1000);  // (100 + 400) x 2
  EXPECT_EQ(sumADC2["contents"][6].Number(), 45000); // 22500 x 2
  EXPECT_EQ(sumADC2["contents"][33].Number(), 46000);
  const Json& sumHits = objects[d + "hSumHits_feb_3"];
  EXPECT_EQ(sumHits["class"].String(), "TH1I");
  EXPECT_EQ(sumHits["title"].String(), "Sum of Hits vs. Pixel, feb (3)");
  EXPECT_EQ(sumHits["contents"][4].Number(), 4);
  EXPECT_EQ(sumHits["contents"][6].Number(), 2);
  EXPECT_EQ(sumHits["contents"][33].Number(), 6);

  // 32 pixels and the board, four histograms each, and the three sums.
  TFile file("feb_detailed.root");
  TDirectory* directory = file.GetDirectory("febplots");
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->GetListOfKeys()->GetSize(), 33 * 4 + 3);
}

TEST(RawFebPlots, WithoutDetailOnlyTheBoardHistogramsExist) {
  std::remove("feb_board.root");
  // AddHit(10, 3) in one event.
  const JobResult job =
      RunJob("feb_board",
             Job("feb_board.root", "Label: b Suffix: x Detailed: false Hits: [ [3, 10] ]", 1));
  ASSERT_EQ(job.status, 0) << job.Text();
  const std::string d = "febplots/";
  const Json dump = Json::Parse(root::testing::JsrootDump(
      "feb_board.root", {d + "hADC_b_F_x", d + "hDigitsPerEvent_b_F_x", d + "hSumADC_b_x",
                         d + "hSumADC2_b_x", d + "hSumHits_b_x"}));
  const Json& objects = dump["objects"];
  EXPECT_EQ(objects[d + "hADC_b_F_x"]["contents"][1].Number(), 1);
  EXPECT_EQ(objects[d + "hDigitsPerEvent_b_F_x"]["contents"][2].Number(), 1);
  EXPECT_EQ(objects[d + "hSumADC_b_x"]["contents"][4].Number(), 10);
  EXPECT_EQ(objects[d + "hSumADC_b_x"]["contents"][33].Number(), 10);
  EXPECT_EQ(objects[d + "hSumADC2_b_x"]["contents"][4].Number(), 100);
  EXPECT_EQ(objects[d + "hSumADC2_b_x"]["contents"][33].Number(), 100);
  EXPECT_EQ(objects[d + "hSumHits_b_x"]["contents"][4].Number(), 1);
  EXPECT_EQ(objects[d + "hSumHits_b_x"]["contents"][33].Number(), 1);

  TFile file("feb_board.root");
  TDirectory* directory = file.GetDirectory("febplots");
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->GetListOfKeys()->GetSize(), 4 + 3);
  EXPECT_EQ(directory->GetKey("hADC_b_03_x"), nullptr);
}

TEST(RawFebPlots, WithoutResetTheCountersKeepCountingAcrossEvents) {
  std::remove("feb_noreset.root");
  // One hit of pixel 1 per event, three events, counters reset only by the constructor: the
  // digits-per-event histograms get 1, 2 and 3.
  const JobResult job =
      RunJob("feb_noreset",
             Job("feb_noreset.root",
                 "Label: n Suffix: s Detailed: true ResetEachEvent: false Hits: [ [1, 5] ]", 3));
  ASSERT_EQ(job.status, 0) << job.Text();
  const std::string d = "febplots/";
  const Json dump = Json::Parse(root::testing::JsrootDump(
      "feb_noreset.root", {d + "hDigitsPerEvent_n_01_s", d + "hDigitsPerEvent_n_02_s"}));
  const Json& pixel1 = dump["objects"][d + "hDigitsPerEvent_n_01_s"];
  EXPECT_EQ(pixel1["contents"][1].Number(), 0);
  EXPECT_EQ(pixel1["contents"][2].Number(), 1);
  EXPECT_EQ(pixel1["contents"][3].Number(), 1);
  EXPECT_EQ(pixel1["contents"][4].Number(), 1);
  EXPECT_EQ(dump["objects"][d + "hDigitsPerEvent_n_02_s"]["contents"][1].Number(),
            3); // 0 each time
}

TEST(RawFebPlots, HitsOfPixelsOutsideTheBoardAreRefusedCountedAndWarnedOnce) {
  std::remove("feb_bad_pixel.root");
  // Per event: pixel 32 (the board's own slot), pixel 40 (no slot) and pixel 3, two events.
  const JobResult job =
      RunJob("feb_bad_pixel",
             Job("feb_bad_pixel.root",
                 "Label: feb Suffix: \"3\" Detailed: true Hits: [ [32, 10], [40, 20], [3, 30] ]"));
  ASSERT_EQ(job.status, 0) << job.Text();
  EXPECT_TRUE(Contains(job.out, "FebHitFiller refused hits 4\n")) << job.Text();
  const std::string warning = "board \"feb\" (3): hit of pixel 32 refused: pixels are 0..31";
  const std::size_t first = job.Text().find(warning);
  EXPECT_NE(first, std::string::npos) << job.Text();
  EXPECT_EQ(job.Text().find("refused: pixels are", first + warning.size()), std::string::npos)
      << job.Text();
  // Only pixel 3's hits are in the histograms: one per event.
  const std::string d = "febplots/";
  const Json dump = Json::Parse(
      root::testing::JsrootDump("feb_bad_pixel.root", {d + "hSumHits_feb_3", d + "hSumADC_feb_3",
                                                       d + "hDigitsPerEvent_feb_F_3"}));
  const Json& hits = dump["objects"][d + "hSumHits_feb_3"];
  EXPECT_EQ(hits["contents"][4].Number(), 2);
  EXPECT_EQ(hits["contents"][33].Number(), 2);
  EXPECT_EQ(hits["entries"].Number(), 4); // two fills per hit: the pixel and the board
  EXPECT_EQ(dump["objects"][d + "hSumADC_feb_3"]["contents"][33].Number(), 60);
  EXPECT_EQ(dump["objects"][d + "hDigitsPerEvent_feb_F_3"]["contents"][2].Number(),
            2); // 1 digit per event
}

TEST(RawFebPlots, ASecondPlotSetOfTheSameNamesIsRefused) {
  const JobResult same = RunJob(
      "feb_twice",
      Job("feb_twice.root",
          "Label: feb Suffix: \"3\" SecondSuffix: \"3\" Detailed: false Hits: [ [3, 10] ]", 1));
  EXPECT_EQ(same.status, art::errors::Configuration) << same.Text();
  EXPECT_TRUE(Contains(
      same.Text(), "RawFebPlots with label \"feb\" and suffix \"3\": TH1F \"hADC_feb_F_3\" already "
                   "exists in feb_twice.root:/febplots"))
      << same.Text();
  // Another suffix names other histograms: both sets live side by side.
  std::remove("feb_two.root");
  const JobResult other = RunJob(
      "feb_two",
      Job("feb_two.root",
          "Label: feb Suffix: \"3\" SecondSuffix: \"4\" Detailed: false Hits: [ [3, 10] ]", 1));
  ASSERT_EQ(other.status, 0) << other.Text();
  EXPECT_FALSE(Contains(other.Text(), "Replacing")) << other.Text();
  TFile file("feb_two.root");
  TDirectory* directory = file.GetDirectory("febplots");
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(directory->GetListOfKeys()->GetSize(), 2 * (4 + 3));
}

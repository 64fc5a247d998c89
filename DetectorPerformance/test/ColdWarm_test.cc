// Warm/cold overlays from two files written by the test: clones, colours, drawing order,
// rescaling against integrals worked out by hand, and who owns the clones.
#include "DetectorPerformance/ColdWarm.h"

#include "TCanvas.h"
#include "TFile.h"
#include "TH1F.h"
#include "TList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

/// Writes `file` with the histogram "adc" (4 bins over [0, 4)) holding `contents` in bins 1..4,
/// inside the directory "dir" when `inDirectory`.
void WriteFile(const std::string& file, const std::vector<double>& contents, bool inDirectory) {
  TFile out(file.c_str(), "RECREATE");
  TDirectory* target = inDirectory ? out.mkdir("dir") : &out;
  target->cd();
  auto* histogram = new TH1F("adc", "adc", 4, 0.0, 4.0); // belongs to the file
  for (std::size_t bin = 0; bin < contents.size(); ++bin)
    histogram->SetBinContent(static_cast<int>(bin) + 1, contents[bin]);
  out.Write();
  out.Close();
}

/// Whether `file` or its directory "dir" holds an in-memory object named `name`.
bool HoldsObject(TFile& file, const std::string& name) {
  TDirectory* dir = file.GetDirectory("dir");
  return file.GetList()->FindObject(name.c_str()) != nullptr ||
         (dir != nullptr && dir->GetList()->FindObject(name.c_str()) != nullptr);
}

class ColdWarmTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Warm integral 2 + 4 + 6 + 8 = 20; cold integral 1 + 1 + 2 + 1 = 5.
    WriteFile("coldwarm_warm.root", {2, 4, 6, 8}, true);
    WriteFile("coldwarm_cold.root", {1, 1, 2, 1}, true);
    WriteFile("coldwarm_empty.root", {0, 0, 0, 0}, true);
    WriteFile("coldwarm_top.root", {3, 0, 0, 1}, false);
    canvas_ = std::make_unique<TCanvas>("compare", "compare");
  }
  void TearDown() override {
    canvas_.reset();
    for (const char* name :
         {"coldwarm_warm.root", "coldwarm_cold.root", "coldwarm_empty.root", "coldwarm_top.root"})
      std::remove(name);
  }
  std::unique_ptr<TCanvas> canvas_;
};

} // namespace

TEST_F(ColdWarmTest, RescaledColdCloneHasTheWarmIntegral) {
  TFile warm("coldwarm_warm.root");
  TFile cold("coldwarm_cold.root");
  testing::internal::CaptureStdout();
  const std::unique_ptr<TH1> coldClone{ColdWarm(warm, cold, "adc", true, "dir")};
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ASSERT_NE(coldClone, nullptr);
  EXPECT_STREQ(coldClone->GetName(), "adc_Cold");
  // Scale factor 20 / 5 = 4.
  EXPECT_DOUBLE_EQ(coldClone->GetBinContent(1), 4.0);
  EXPECT_DOUBLE_EQ(coldClone->GetBinContent(3), 8.0);
  EXPECT_DOUBLE_EQ(coldClone->Integral(), 20.0);
  EXPECT_EQ(coldClone->GetLineColor(), 600);
  auto* warmClone = dynamic_cast<TH1*>(gPad->GetPrimitive("adc_Warm"));
  ASSERT_NE(warmClone, nullptr);
  EXPECT_EQ(warmClone->GetLineColor(), 632);
  EXPECT_DOUBLE_EQ(warmClone->Integral(), 20.0);
  // Cold drawn first, warm on top with "sames".
  EXPECT_EQ(gPad->GetListOfPrimitives()->First(), coldClone.get());
  EXPECT_STREQ(gPad->GetPrimitiveOption(coldClone.get()), "");
  EXPECT_STREQ(gPad->GetPrimitiveOption(warmClone), "sames");
  // The originals in the files are untouched.
  auto* coldOriginal = cold.Get<TH1>("dir/adc");
  ASSERT_NE(coldOriginal, nullptr);
  EXPECT_DOUBLE_EQ(coldOriginal->Integral(), 5.0);
}

TEST_F(ColdWarmTest, WithoutRescaleTheColdCloneKeepsItsContents) {
  TFile warm("coldwarm_warm.root");
  TFile cold("coldwarm_cold.root");
  const std::unique_ptr<TH1> coldClone{ColdWarm(warm, cold, "adc", false, "dir")};
  ASSERT_NE(coldClone, nullptr);
  EXPECT_DOUBLE_EQ(coldClone->Integral(), 5.0);
}

TEST_F(ColdWarmTest, EmptyDirectoryNameMeansTheFileItself) {
  TFile top("coldwarm_top.root");
  TFile cold("coldwarm_top.root");
  const std::unique_ptr<TH1> coldClone{ColdWarm(top, cold, "adc", true, "")};
  ASSERT_NE(coldClone, nullptr);
  EXPECT_DOUBLE_EQ(coldClone->Integral(), 4.0); // 4 / 4 = 1
}

TEST_F(ColdWarmTest, EmptyColdHistogramIsNotRescaled) {
  TFile warm("coldwarm_warm.root");
  TFile cold("coldwarm_empty.root");
  testing::internal::CaptureStdout();
  const std::unique_ptr<TH1> coldClone{ColdWarm(warm, cold, "adc", true, "dir")};
  const std::string output = testing::internal::GetCapturedStdout();
  ASSERT_NE(coldClone, nullptr);
  EXPECT_DOUBLE_EQ(coldClone->GetBinContent(1), 0.0); // not NaN
  EXPECT_EQ(coldClone->GetBinContent(1), coldClone->GetBinContent(1));
  EXPECT_EQ(output, "Cold histogram adc has integral 0: not rescaled\n");
}

struct MissingCase {
  const char* warmFile;
  const char* coldFile;
  const char* name;
  const char* dir;
  const char* message;
};

void PrintTo(const MissingCase& c, std::ostream* out) {
  *out << c.name << " in " << c.dir;
}

class ColdWarmMissing : public ColdWarmTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ColdWarmMissing, SaysWhichOneAndReturnsNull) {
  const MissingCase& c = GetParam();
  TFile warm(c.warmFile);
  TFile cold(c.coldFile);
  testing::internal::CaptureStdout();
  TH1* result = ColdWarm(warm, cold, c.name, true, c.dir);
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(result, nullptr);
  EXPECT_NE(output.find(c.message), std::string::npos) << output;
  // A warm clone made before the cold histogram was missed is gone, not left in a file.
  const std::string warmClone = std::string(c.name) + "_Warm";
  EXPECT_FALSE(HoldsObject(warm, warmClone));
  EXPECT_FALSE(HoldsObject(cold, warmClone));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColdWarmMissing,
    ::testing::Values(MissingCase{"coldwarm_warm.root", "coldwarm_cold.root", "nothere", "dir",
                                  "Could not find warm histogram\n"},
                      MissingCase{"coldwarm_warm.root", "coldwarm_cold.root", "adc", "nodir",
                                  "Could not find warm histogram\n"},
                      // The histogram sits at the top of the cold file, not in "dir".
                      MissingCase{"coldwarm_warm.root", "coldwarm_top.root", "adc", "dir",
                                  "Could not find cold histogram\n"}));

TEST_F(ColdWarmTest, ClonesOutliveBothFiles) {
  // The cold file, opened last, is the current directory while ColdWarm runs.
  auto warm = std::make_unique<TFile>("coldwarm_warm.root");
  auto cold = std::make_unique<TFile>("coldwarm_cold.root");
  const std::unique_ptr<TH1> coldClone{ColdWarm(*warm, *cold, "adc", true, "dir")};
  ASSERT_NE(coldClone, nullptr);
  ASSERT_EQ(coldClone->GetDirectory(), nullptr);
  ASSERT_FALSE(HoldsObject(*cold, "adc_Cold"));
  ASSERT_FALSE(HoldsObject(*cold, "adc_Warm"));
  cold->Close();
  warm->Close();
  cold.reset();
  warm.reset();
  // Both clones are intact: the cold one with the caller, the warm one in the pad.
  EXPECT_DOUBLE_EQ(coldClone->Integral(), 20.0);
  EXPECT_DOUBLE_EQ(coldClone->GetBinContent(3), 8.0);
  auto* warmClone = dynamic_cast<TH1*>(gPad->GetPrimitive("adc_Warm"));
  ASSERT_NE(warmClone, nullptr);
  EXPECT_DOUBLE_EQ(warmClone->Integral(), 20.0);
}

TEST_F(ColdWarmTest, RepeatedCallsLeaveNothingInTheFiles) {
  TFile warm("coldwarm_warm.root");
  TFile cold("coldwarm_cold.root");
  testing::internal::CaptureStderr();
  for (int call = 0; call < 3; ++call) {
    const std::unique_ptr<TH1> coldClone{ColdWarm(warm, cold, "adc", call % 2 == 0, "dir")};
    ASSERT_NE(coldClone, nullptr);
  }
  // No clone replaced another one in a directory ("Replacing existing ...").
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  for (TFile* file : {&warm, &cold}) {
    EXPECT_FALSE(HoldsObject(*file, "adc_Warm")) << file->GetName();
    EXPECT_FALSE(HoldsObject(*file, "adc_Cold")) << file->GetName();
  }
  // The pad shows what is left of the last overlay: its warm clone (the earlier ones went when
  // the pad was cleared for the next cold clone) and that clone's statistics box (the cold
  // clone's went with the cold clone).
  ASSERT_EQ(gPad->GetListOfPrimitives()->GetSize(), 2);
  EXPECT_STREQ(gPad->GetListOfPrimitives()->First()->GetName(), "adc_Warm");
}

/*
 * Tests FEBRateAnalysis in three ways: how it builds summary file names from a detector alias and
 * a padded run and subrun, that a name selecting no detector throws invalid_argument, and that
 * AnaFile refuses to write a summary over the file it is reading.
 */
#include "OnlineMonitoring/ana/FEBRateAnalysis.h"

#include "TFile.h"
#include "TH2F.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

struct FileNameCase {
  const char* detector;
  int run;
  int subrun;
  const char* name;
};

class SummaryFileNameTest : public ::testing::TestWithParam<FileNameCase> {};

TEST_P(SummaryFileNameTest, NamesTheFileByDetectorRunAndSubrun) {
  const FileNameCase& c = GetParam();
  om::FEBRateAnalysis analysis(c.detector);
  EXPECT_EQ(analysis.SummaryFileName(c.run, c.subrun), c.name);
}

// Upper and lower case aliases map to one detector name, and run and subrun are padded to two
// digits; longer numbers such as 12345 or 123 are kept whole.
INSTANTIATE_TEST_SUITE_P(
    Detectors, SummaryFileNameTest,
    ::testing::Values(FileNameCase{"FD", 12, 3, "FarDet-Summary-pyrlana-subrun-12-03.root"},
                      FileNameCase{"far", 5, 0, "FarDet-Summary-pyrlana-subrun-05-00.root"},
                      FileNameCase{"NearDet", 12345, 7,
                                   "NearDet-Summary-pyrlana-subrun-12345-07.root"},
                      FileNameCase{"nd", 1, 123, "NearDet-Summary-pyrlana-subrun-01-123.root"},
                      FileNameCase{"kirp", 9, 11, "KIRP-Summary-pyrlana-subrun-09-11.root"},
                      FileNameCase{"KIRP", 0, 0, "KIRP-Summary-pyrlana-subrun-00-00.root"}));

TEST(FEBRateAnalysis, RefusesANameThatSelectsNoDetector) {
  // Matching is exact: a wrong case ("Fd"), a trailing space, the empty name and "none" (pyrlana's
  // default) all throw.
  for (const char* name : {"none", "Fd", "", "kirp "}) {
    EXPECT_THROW(om::FEBRateAnalysis analysis(name), std::invalid_argument) << "'" << name << "'";
  }
}

TEST(FEBRateAnalysis, DoesNotWriteTheSummaryOverItsOwnInput) {
  // A monitoring file that carries the summary's name, read from the working directory.
  const fs::path previous = fs::current_path();
  // The directory is fresh for each process, so the relative summary name resolves to the input
  // written below.
  const fs::path dir = fs::temp_directory_path() / ("febrate_self_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  // With detector "kirp", run 4 and subrun 2, the summary name is exactly this input's name.
  const std::string name = "KIRP-Summary-pyrlana-subrun-04-02.root";
  {
    TFile file(name.c_str(), "RECREATE");
    auto* pix = new TH2F("PixelsRateDCM_00_00", "", 1, 0., 1., 1, 0., 1.);
    pix->SetBinContent(1, 1, 3.);
    file.Write();
    file.Close();
  }
  const auto size = fs::file_size(name);
  {
    om::FEBRateAnalysis analysis("kirp");
    TFile input(name.c_str());
    try {
      analysis.AnaFile(input, 4, 2);
      ADD_FAILURE() << "no exception";
    } catch (std::runtime_error const& error) {
      EXPECT_NE(std::string(error.what())
                    .find("the summary file '" + name + "' is the input file '" + name +
                          "' itself: not overwritten"),
                std::string::npos)
          << error.what();
    }
    // The still-open input must keep its original bin, and the unchanged file size below shows
    // that nothing was written over it.
    auto* pix = input.Get<TH2F>("PixelsRateDCM_00_00");
    ASSERT_NE(pix, nullptr);
    EXPECT_EQ(pix->GetBinContent(1, 1), 3.);
  }
  EXPECT_EQ(fs::file_size(name), size);
  // The working directory is restored before its temporary replacement is removed.
  fs::current_path(previous);
  fs::remove_all(dir);
}

} // namespace

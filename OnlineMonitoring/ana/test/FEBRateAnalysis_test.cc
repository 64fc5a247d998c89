#include "OnlineMonitoring/ana/FEBRateAnalysis.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Detectors, SummaryFileNameTest,
    ::testing::Values(FileNameCase{"FD", 12, 3, "FarDet-Summary-pyrlana-subrun-12-03.root"},
                      FileNameCase{"far", 5, 0, "FarDet-Summary-pyrlana-subrun-05-00.root"},
                      FileNameCase{"NearDet", 12345, 7, "NearDet-Summary-pyrlana-subrun-12345-07.root"},
                      FileNameCase{"nd", 1, 123, "NearDet-Summary-pyrlana-subrun-01-123.root"},
                      FileNameCase{"kirp", 9, 11, "KIRP-Summary-pyrlana-subrun-09-11.root"},
                      FileNameCase{"KIRP", 0, 0, "KIRP-Summary-pyrlana-subrun-00-00.root"}));

TEST(FEBRateAnalysis, RefusesANameThatSelectsNoDetector) {
  for (const char* name : {"none", "Fd", "", "kirp "}) {
    EXPECT_THROW(om::FEBRateAnalysis analysis(name), std::invalid_argument) << "'" << name << "'";
  }
}

}  // namespace

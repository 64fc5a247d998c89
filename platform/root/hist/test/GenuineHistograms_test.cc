// Histograms written by genuine ROOT releases, read by our reader and compared with what jsroot
// (an independent reader) finds in the same files.

#include "JsrootCompare.h"
#include "TFile.h"
#include "TH1.h"
#include "TH2.h"
#include "TKey.h"
#include "TList.h"
#include "root/IOError.h"
#include "root/ReadBuffer.h"
#include "root/testing/GenuineFiles.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using root::testing::GenuineFile;

struct GenuineCase {
  const char* file;
  const char* path;
  const char* className;
};

class GenuineHistogram : public ::testing::TestWithParam<GenuineCase> {};

// Our reading of a histogram, through the file's StreamerInfo, against jsroot's reading of it.
void ExpectReadsWhatJsrootReads(const std::string& path, const GenuineCase& c) {
  const auto dumped = root::testing::Json::Parse(root::testing::JsrootDump(path, {c.path}));
  {
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
    auto* histogram = file.Get<TH1>(c.path);
    ASSERT_NE(histogram, nullptr) << c.file << " " << c.path;
    EXPECT_STREQ(histogram->ClassName(), c.className);
    roothist_test::ExpectMatchesJsroot(*histogram, dumped["objects"][c.path]);
    // A histogram read from a file belongs to its directory.
    EXPECT_NE(histogram->GetDirectory(), nullptr);
    file.Close();
  }
}

std::string CaseName(const GenuineCase& c) {
  std::string name = std::string(c.file) + "_" + c.path;
  for (char& character : name) {
    if (!std::isalnum(static_cast<unsigned char>(character))) {
      character = '_';
    }
  }
  return name;
}

} // namespace

TEST_P(GenuineHistogram, AgreesWithJsroot) {
  ExpectReadsWhatJsrootReads(GenuineFile(GetParam().file), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Files, GenuineHistogram,
    ::testing::Values(GenuineCase{"uproot-histograms.root", "one", "TH1F"},
                      GenuineCase{"uproot-histograms.root", "two", "TH1F"},
                      GenuineCase{"uproot-histograms.root", "three", "TH1F"},
                      GenuineCase{"uproot-issue-222.root", "hist", "TH1F"},
                      GenuineCase{"uproot-issue-722.root", "hist", "TH1D"},
                      GenuineCase{"gohep-gauss-h1.root", "h1d", "TH1D"},
                      GenuineCase{"gohep-gauss-h1.root", "h1f", "TH1F"},
                      GenuineCase{"gohep-gauss-h1.root", "h1d-var", "TH1F"},
                      GenuineCase{"gohep-gauss-h1.root", "h1f-var", "TH1F"},
                      GenuineCase{"gohep-gauss-h2.root", "h2f", "TH2F"},
                      GenuineCase{"gohep-gauss-h2.root", "h2d", "TH2D"},
                      GenuineCase{"gohep-gauss-h2.root", "h2f-var", "TH2F"},
                      GenuineCase{"gohep-gauss-h2.root", "h2d-var", "TH2D"},
                      GenuineCase{"uproot-issue-tbranch-of-th2.root", "g4SimHits/h", "TH2F"},
                      GenuineCase{"gohep-dirs-6.14.00.root", "dir1/dir11/h1", "TH1F"}),
    [](const ::testing::TestParamInfo<GenuineCase>& param) { return CaseName(param.param); });

// Histograms written by older ROOT releases (platform/root/testdata), of class versions without
// built-in records (TH1F 1, TAttLine 1, TAttFill 1), read through the file's StreamerInfo.
class OlderReleaseHistogram : public ::testing::TestWithParam<GenuineCase> {};

TEST_P(OlderReleaseHistogram, AgreesWithJsroot) {
  ExpectReadsWhatJsrootReads(GenuineFile(GetParam().file), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OlderReleaseHistogram,
    ::testing::Values(GenuineCase{"uproot-hepdata-example.root", "hpx", "TH1F"},
                      GenuineCase{"uproot-hepdata-example.root", "hpxpy", "TH2F"},
                      GenuineCase{"uproot-issue33.root", "cutflow", "TH1F"}),
    [](const ::testing::TestParamInfo<GenuineCase>& param) { return CaseName(param.param); });

// A version that neither a built-in record nor the file's StreamerInfo describes is refused: the
// StreamerInfo of hpx's TH1F (version 1) is taken out of the file read.
TEST(OlderReleaseHistogram, VersionWithoutStreamerInfoIsRefused) {
  TFile file(GenuineFile("uproot-hepdata-example.root").c_str());
  ASSERT_FALSE(file.IsZombie());
  ASSERT_NE(file.FindStoredStreamerInfo("TH1F", 1), nullptr);
  TKey* key = file.GetKey("hpx");
  ASSERT_NE(key, nullptr);
  const std::vector<std::uint8_t> payload = key->ReadPayload();
  root::ReadBuffer buffer(payload, key->GetKeylen(),
                          "free-standing copy"); // no file: no StreamerInfo
  try {
    buffer.ReadObjectOfClass("TH1F");
    FAIL() << "a TH1F of version 1 was read without its StreamerInfo";
  } catch (const root::IOError& error) {
    EXPECT_NE(std::string(error.what()).find("TH1F class version 1 is not supported"),
              std::string::npos)
        << error.what();
  }
}

TEST(GenuineHistogram, KnownContentOfVariableBins) {
  // uproot-issue-222 holds a TH1F with the variable bins [0, 1) and [1, 3), two entries in the
  // first and one in the second (the file's documented content), and an x axis titled "x".
  TFile file(GenuineFile("uproot-issue-222.root").c_str());
  auto* histogram = file.Get<TH1>("hist");
  ASSERT_NE(histogram, nullptr);
  EXPECT_EQ(histogram->GetNbinsX(), 2);
  EXPECT_DOUBLE_EQ(histogram->GetBinLowEdge(2), 1.0);
  EXPECT_DOUBLE_EQ(histogram->GetBinWidth(2), 2.0);
  EXPECT_DOUBLE_EQ(histogram->GetBinContent(1), 2.0);
  EXPECT_DOUBLE_EQ(histogram->GetBinContent(2), 1.0);
  EXPECT_DOUBLE_EQ(histogram->Integral(), 3.0);
  EXPECT_STREQ(histogram->GetXaxis()->GetTitle(), "x");
  // Its list of functions held a statistics box, a class without a reader here: it is skipped.
  EXPECT_EQ(histogram->GetListOfFunctions()->GetEntries(), 0);
  file.Close();
}

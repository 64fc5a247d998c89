// End-to-end runs of the pyrlana program on monitoring files written with our ROOT writer; the
// summary trees are read back with jsroot.
#include "OnlineMonitoring/ana/RateSummaryNt.h"

#include "TFile.h"
#include "TH1F.h"
#include "TH2D.h"
#include "TH2F.h"
#include "TKey.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using root::testing::Json;

namespace {

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class PyrlanaTest : public ::testing::Test {
protected:
  void SetUp() override {
    fDir = fs::temp_directory_path() /
           ("pyrlana_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override { fs::remove_all(fDir); }

  /// Runs pyrlana in the test folder with `arguments`; with `fileBlocks`, files it writes may
  /// grow to that many 512-byte blocks, and a write beyond fails (SIGXFSZ is ignored), as on a
  /// full disk.
  RunResult Run(const std::string& arguments, int fileBlocks = 0) const {
    const std::string limit =
        fileBlocks > 0 ? "trap '' XFSZ && ulimit -f " + std::to_string(fileBlocks) + " && " : "";
    const std::string command = "cd '" + fDir.string() + "' && " + limit +
                                "'" PYRLANA_PROGRAM "' " + arguments + " > out.txt 2> err.txt";
    const int raw = std::system(command.c_str());
    RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(fDir / "out.txt"),
                     Slurp(fDir / "err.txt")};
    fs::remove(fDir / "out.txt");
    fs::remove(fDir / "err.txt");
    return result;
  }

  /// A KIRP monitoring file: DCM 1 of diblock 1 over planes 0-1 and cells 0-1 with pixel,
  /// high-ADC and minimum-ADC rates; DCM 2 over plane 1, cell 33 with pixel and low-ADC rates;
  /// a pixel histogram of diblock 16, which is never read.
  void WriteMonitoringFile(const std::string& name) const {
    TFile file((fDir / name).c_str(), "RECREATE");
    ASSERT_FALSE(file.IsZombie());
    auto* pix = new TH2F("PixelsRateDCM_01_01", "", 2, 0., 2., 2, 0., 2.);
    pix->SetBinContent(1, 1, 10.);
    pix->SetBinContent(1, 2, 20.);
    pix->SetBinContent(2, 1, 30.);
    pix->SetBinContent(2, 2, 40.);
    auto* high = new TH2F("HighADCPixelsRateDCM_01_01", "", 2, 0., 2., 2, 0., 2.);
    high->SetBinContent(1, 1, 1.);
    high->SetBinContent(2, 2, 4.);
    auto* min = new TH2F("MinADCPixelsDCM_01_01", "", 2, 0., 2., 2, 0., 2.);
    min->SetBinContent(1, 2, 55.);
    auto* pix2 = new TH2F("PixelsRateDCM_01_02", "", 1, 1., 2., 1, 33., 34.);
    pix2->SetBinContent(1, 1, 7.);
    auto* low2 = new TH2F("LowADCPixelsRateDCM_01_02", "", 1, 1., 2., 1, 33., 34.);
    low2->SetBinContent(1, 1, 3.);
    auto* ignored = new TH2F("PixelsRateDCM_16_00", "", 1, 0., 1., 1, 0., 1.);
    ignored->SetBinContent(1, 1, 99.);
    file.Write(); // the histograms belong to the file, which deletes them on closing
    file.Close();
  }

  fs::path fDir;
};

TEST_F(PyrlanaTest, SummarisesEveryPixelOfEveryDcm) {
  WriteMonitoringFile("mon_r00000012_s03.root");
  const RunResult result = Run("-d kirp mon_r00000012_s03.root");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "d = kirp\nb = 0\nProcessing file mon_r00000012_s03.root\n\n\n00000012 03.\n\n"
            "FEBRateAnalysis 12:3 mon_r00000012_s03.root\n");
  const fs::path summary = fDir / "KIRP-Summary-pyrlana-subrun-12-03.root";
  ASSERT_TRUE(fs::exists(summary));

  const Json dump = Json::Parse(root::testing::JsrootDump(summary.string(), {"PyrlSummary"}));
  const Json& tree = dump["objects"]["PyrlSummary"];
  EXPECT_EQ(tree["title"].String(), "Pyrl Summary Tree");
  ASSERT_EQ(tree["branches"].Elements().size(), 1u);
  EXPECT_EQ(tree["branches"][0]["name"].String(), "fRateSummaryNt");
  EXPECT_EQ(tree["branches"][0]["class"].String(), "TBranchElement");
  ASSERT_EQ(tree["entries"].Number(), 5);
  const auto& rows = tree["rows"].Elements();
  ASSERT_EQ(rows.size(), 5u);
  // Worked out from the channel map: plane p, cell c of KIRP is diblock 1, FEB 2*(p/2) +
  // c/32, pixel c%32; X planes are read by DCM 1, Y planes by DCM 2. The bins of plane 1 in
  // DCM 1's histogram keep db 1, dcm 1, so their address is that of plane 0.
  // columns: db dcm feb pix hwx hwy blk pinb view mod cell minADC rate rateHigh rateLow rateMip
  const std::array<std::array<double, 16>, 5> expected{{
      {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1, 0, 0},
      {1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 55, 20, 0, 0, 0},
      {1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 30, 0, 0, 0},
      {1, 1, 0, 1, 0, 1, 1, 0, 0, 0, 1, 0, 40, 4, 0, 0},
      {1, 2, 1, 1, 1, 33, 1, 1, 1, 1, 1, 0, 7, 0, 3, 0},
  }};
  const std::array<const char*, 16> members{
      "db",   "dcm", "feb",  "pix",    "hwx",  "hwy",      "blk",     "pinb",
      "view", "mod", "cell", "minADC", "rate", "rateHigh", "rateLow", "rateMip"};
  for (std::size_t e = 0; e < rows.size(); ++e) {
    const Json& record = rows[e]["fRateSummaryNt"];
    EXPECT_EQ(record["run"].Number(), 12) << "entry " << e;
    EXPECT_EQ(record["subrun"].Number(), 3) << "entry " << e;
    for (std::size_t m = 0; m < members.size(); ++m)
      EXPECT_EQ(record[members[m]].Number(), expected[e][m])
          << "entry " << e << " member " << members[m];
  }
}

TEST_F(PyrlanaTest, BinsOutsideTheMapReadAsInvalidAndACompanionOfOtherBinsAsAbsent) {
  {
    TFile file((fDir / "odd_r3_s4.root").c_str(), "RECREATE");
    // x bin centres -1.5 and -0.5, y centre 0.5: truncated toward zero, -1.5 gives -1, which no
    // display coordinate holds, and -0.5 gives 0, display position (0, 0). The high-ADC
    // companion has only the first of the two x bins.
    auto* pix = new TH2F("PixelsRateDCM_01_01", "", 2, -2., 0., 1, 0., 1.);
    pix->SetBinContent(1, 1, 6.);
    pix->SetBinContent(2, 1, 8.);
    auto* high = new TH2F("HighADCPixelsRateDCM_01_01", "", 1, -2., -1., 1, 0., 1.);
    high->SetBinContent(1, 1, 5.);
    file.Write();
    file.Close();
  }
  const RunResult result = Run("-d KIRP odd_r3_s4.root");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(
      result.err.find(
          "FEBRateAnalysis: warning: \"HighADCPixelsRateDCM_01_01\" in 'odd_r3_s4.root' has 1 x 1 "
          "bins over [-2, -1] x [0, 1], \"PixelsRateDCM_01_01\" has 2 x 1 bins over [-2, 0] x [0, "
          "1]: treated as absent"),
      std::string::npos)
      << result.err;
  const Json dump = Json::Parse(root::testing::JsrootDump(
      (fDir / "KIRP-Summary-pyrlana-subrun-03-04.root").string(), {"PyrlSummary"}));
  const auto& rows = dump["objects"]["PyrlSummary"]["rows"].Elements();
  ASSERT_EQ(rows.size(), 2u);
  const std::array<double, 2> rates{6., 8.};
  const std::array<double, 2> highRates{0., 0.};
  // Entry 0 has no display position; entry 1 is KIRP plane 0, cell 0: FEB 0, pixel 0, shown at
  // (0, 0) for diblock 1, DCM 1, block 1, plane 0 in the block, view X, module 0, cell 0.
  const std::array<std::array<double, 9>, 2> positions{
      {{-1, -1, -1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, 0, 1, 0, 0, 0, 0}}};
  const std::array<const char*, 9> members{"feb",  "pix",  "hwx", "hwy", "blk",
                                           "pinb", "view", "mod", "cell"};
  for (std::size_t e = 0; e < rows.size(); ++e) {
    const Json& record = rows[e]["fRateSummaryNt"];
    EXPECT_EQ(record["rate"].Number(), rates[e]);
    EXPECT_EQ(record["rateHigh"].Number(), highRates[e]);
    EXPECT_EQ(record["db"].Number(), 1);
    for (std::size_t m = 0; m < members.size(); ++m)
      EXPECT_EQ(record[members[m]].Number(), positions[e][m])
          << "entry " << e << " member " << members[m];
  }
}

TEST_F(PyrlanaTest, AFileWithoutPixelHistogramsGivesAnEmptyTreeAndTheSameRunReplacesTheSummary) {
  {
    TFile empty((fDir / "a_r5_s1.root").c_str(), "RECREATE");
    empty.Close();
  }
  WriteMonitoringFile("b_r5_s1.root");
  // Both files are run 5, subrun 1: the second (empty) one replaces the first one's summary.
  const RunResult result = Run("-b -d FD b_r5_s1.root a_r5_s1.root");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(
      result.err.find(
          "pyrlana: warning: the summary file 'FarDet-Summary-pyrlana-subrun-05-01.root' of "
          "'a_r5_s1.root' replaced the one written for 'b_r5_s1.root' (same run 5 and subrun 1)"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(result.out.substr(0, 14), "d = FD\nb = 1\nP");
  const fs::path summary = fDir / "FarDet-Summary-pyrlana-subrun-05-01.root";
  const Json dump = Json::Parse(root::testing::JsrootDump(summary.string(), {"PyrlSummary"}));
  EXPECT_EQ(dump["objects"]["PyrlSummary"]["entries"].Number(), 0);
}

TEST_F(PyrlanaTest, UnreadableFilesAreReportedSkippedAndFailTheRun) {
  WriteMonitoringFile("good_r7_s2.root");
  std::ofstream(fDir / "junk_r8_s1.root") << "not a ROOT file";
  const RunResult result = Run("-d kirp missing_r9_s1.root junk_r8_s1.root good_r7_s2.root");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("missing_r9_s1.root"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("junk_r8_s1.root"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(fDir / "KIRP-Summary-pyrlana-subrun-09-01.root"));
  EXPECT_FALSE(fs::exists(fDir / "KIRP-Summary-pyrlana-subrun-08-01.root"));
  // The readable file after them is still summarised.
  EXPECT_TRUE(fs::exists(fDir / "KIRP-Summary-pyrlana-subrun-07-02.root"));
}

TEST_F(PyrlanaTest, ASummaryFileThatCannotBeCreatedFailsTheRun) {
  WriteMonitoringFile("m_r4_s4.root");
  WriteMonitoringFile("m_r4_s5.root");
  // A folder in the way of the first file's summary.
  fs::create_directory(fDir / "KIRP-Summary-pyrlana-subrun-04-04.root");
  const RunResult result = Run("-d kirp m_r4_s4.root m_r4_s5.root");
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("cannot create summary file 'KIRP-Summary-pyrlana-subrun-04-04.root'"),
            std::string::npos)
      << result.err;
  EXPECT_TRUE(fs::exists(fDir / "KIRP-Summary-pyrlana-subrun-04-05.root"));
}

TEST_F(PyrlanaTest, ASummaryThatCannotBeWrittenWholeLeavesThePreviousOneAsItWas) {
  WriteMonitoringFile("m_r4_s4.root");
  ASSERT_EQ(Run("-d kirp m_r4_s4.root").status, 0);
  const fs::path summary = fDir / "KIRP-Summary-pyrlana-subrun-04-04.root";
  const std::string previous = Slurp(summary);
  ASSERT_GT(previous.size(), 1024u);
  // The same run again, where no file may grow beyond 1 KiB.
  const RunResult result = Run("-d kirp m_r4_s4.root", 2);
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_NE(result.err.find("KIRP-Summary-pyrlana-subrun-04-04.root"), std::string::npos)
      << result.err;
  EXPECT_EQ(result.err.find("vesk-partial"), std::string::npos) << result.err;
  EXPECT_TRUE(Slurp(summary) == previous) << "the previous summary changed";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fDir))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files,
            (std::vector<std::string>{"KIRP-Summary-pyrlana-subrun-04-04.root", "m_r4_s4.root"}));
}

TEST_F(PyrlanaTest, ASummaryStoresItsOwnNameNotThatOfItsTemporaryFile) {
  WriteMonitoringFile("m_r4_s4.root");
  ASSERT_EQ(Run("-d kirp m_r4_s4.root").status, 0);
  const std::string bytes = Slurp(fDir / "KIRP-Summary-pyrlana-subrun-04-04.root");
  // The file's header record (at byte 100, never compressed) names the file.
  EXPECT_NE(bytes.find("KIRP-Summary-pyrlana-subrun-04-04.root"), std::string::npos);
  EXPECT_EQ(bytes.find("vesk-partial"), std::string::npos);
}

TEST_F(PyrlanaTest, UnknownDetectorFailsBeforeAnyFile) {
  WriteMonitoringFile("m_r1_s1.root");
  const RunResult result = Run("m_r1_s1.root");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "d = none\nb = 0\n");
  EXPECT_NE(result.err.find("'none'"), std::string::npos) << result.err;
  EXPECT_EQ(std::distance(fs::directory_iterator(fDir), fs::directory_iterator()), 1);
}

TEST_F(PyrlanaTest, OptionsAndUsage) {
  const std::string usage =
      "\nUsage: pyrlana\n-b       - b does not take an argument\n-d       - d detector type"
      "\n[file1.root file2.root file3.root ...]\n";
  // An invalid option or a missing option value: the usage, and a status the caller sees.
  for (const char* arguments : {"-x m.root", "-d"}) {
    const RunResult result = Run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_EQ(result.out, usage) << arguments;
  }
  const RunResult echo = Run("-b");
  EXPECT_EQ(echo.status, 0);
  EXPECT_EQ(echo.out, "d = none\nb = 1\n");
  const RunResult nothing = Run("");
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "d = none\nb = 0\n");
}

/// The entries of the summary tree in `file` as jsroot reads them.
double SummaryEntries(const fs::path& file) {
  const Json dump = Json::Parse(root::testing::JsrootDump(file.string(), {"PyrlSummary"}));
  return dump["objects"]["PyrlSummary"]["entries"].Number();
}

TEST_F(PyrlanaTest, ASummaryThatIsAnInputOfTheRunIsNotOverwritten) {
  // Run 0, subrun 0: the summary's own name parses to run 0 and subrun 0 too ("s" of "subrun",
  // "r" of "pyrlana"), so given as input it maps to itself.
  WriteMonitoringFile("m_r0_s0.root");
  ASSERT_EQ(Run("-d kirp m_r0_s0.root").status, 0);
  const std::string summary = "KIRP-Summary-pyrlana-subrun-00-00.root";
  ASSERT_EQ(SummaryEntries(fDir / summary), 5);
  fs::create_hard_link(fDir / summary, fDir / "copy_r0_s0.root");
  const struct {
    const char* arguments;
    const char* refused; // the input whose summary is refused
    const char* input;   // the input it would overwrite
  } cases[] = {
      {"-d kirp KIRP-Summary-pyrlana-subrun-00-00.root", "KIRP-Summary-pyrlana-subrun-00-00.root",
       "KIRP-Summary-pyrlana-subrun-00-00.root"},
      // Another name of the same file.
      {"-d kirp copy_r0_s0.root", "copy_r0_s0.root", "copy_r0_s0.root"},
      // A later input of the same run.
      {"-d kirp m_r0_s0.root KIRP-Summary-pyrlana-subrun-00-00.root", "m_r0_s0.root",
       "KIRP-Summary-pyrlana-subrun-00-00.root"},
  };
  for (const auto& c : cases) {
    const RunResult result = Run(c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments;
    EXPECT_NE(result.err.find(std::string("pyrlana: the summary file '") + summary + "' of '" +
                              c.refused + "' is the input file '" + c.input +
                              "' of this run: not overwritten"),
              std::string::npos)
        << c.arguments << "\n"
        << result.err;
    EXPECT_EQ(SummaryEntries(fDir / summary), 5) << c.arguments;
  }
}

/// Flips one byte in the middle of the stored payload of key `name` of `file` (compressed, so
/// that the damage cannot pass for other values).
void DamageKey(const fs::path& file, const char* name) {
  std::int64_t position = 0;
  {
    TFile input(file.c_str());
    const TKey* key = input.GetKey(name);
    ASSERT_NE(key, nullptr) << name;
    ASSERT_TRUE(key->IsCompressed()) << name;
    position = key->GetSeekKey() + key->GetKeylen() + (key->GetNbytes() - key->GetKeylen()) / 2;
  }
  std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
  bytes.seekg(position);
  const char byte = static_cast<char>(bytes.get());
  bytes.seekp(position);
  bytes.put(static_cast<char>(byte ^ 0x10));
}

TEST_F(PyrlanaTest, AnUnreadableHistogramFailsItsFileAndLeavesItsSummaryAlone) {
  // A damaged pixel-rate histogram would drop its DCM's entries, a damaged companion zero its
  // column: either way the file's summary is refused.
  for (const char* damaged : {"PixelsRateDCM_01_02", "HighADCPixelsRateDCM_01_01"}) {
    SCOPED_TRACE(damaged);
    WriteMonitoringFile("good_r7_s2.root");
    ASSERT_EQ(Run("-d kirp good_r7_s2.root").status, 0);
    WriteMonitoringFile("bad_r7_s2.root");
    DamageKey(fDir / "bad_r7_s2.root", damaged);
    WriteMonitoringFile("next_r8_s1.root");
    const RunResult result = Run("-d kirp bad_r7_s2.root next_r8_s1.root");
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_NE(result.err.find(std::string("pyrlana: FEBRateAnalysis: cannot read histogram \"") +
                              damaged + "\" of 'bad_r7_s2.root': "),
              std::string::npos)
        << result.err;
    // The summary of run 7, subrun 2 is still the one of the good file; the next file is done.
    EXPECT_EQ(SummaryEntries(fDir / "KIRP-Summary-pyrlana-subrun-07-02.root"), 5);
    EXPECT_EQ(SummaryEntries(fDir / "KIRP-Summary-pyrlana-subrun-08-01.root"), 5);
  }
}

TEST_F(PyrlanaTest, HistogramsOfOtherBinsOrClassesAreAbsentWithAWarning) {
  {
    TFile file((fDir / "mixed_r2_s6.root").c_str(), "RECREATE");
    auto* pix = new TH2F("PixelsRateDCM_01_01", "", 2, 0., 2., 2, 0., 2.);
    auto* high =
        new TH2F("HighADCPixelsRateDCM_01_01", "", 2, 0., 2., 2, 1., 3.); // same count, shifted
    auto* low = new TH1F("LowADCPixelsRateDCM_01_01", "", 4, 0., 4.);
    auto* mip = new TH2F("MipADCPixelsRateDCM_01_01", "", 2, 0., 2., 2, 0., 2.); // same bins: read
    auto* min = new TH2D("MinADCPixelsDCM_01_01", "", 2, 0., 2., 2, 0., 2.);
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        pix->SetBinContent(i, j, 10. * i + j);
        high->SetBinContent(i, j, 100.);
        mip->SetBinContent(i, j, 1000. * i + j);
        min->SetBinContent(i, j, 7.);
      }
    }
    low->SetBinContent(1, 50.);
    auto* otherPix = new TH1F("PixelsRateDCM_01_02", "", 2, 0., 2.); // its DCM is skipped
    otherPix->SetBinContent(1, 9.);
    file.Write();
    file.Close();
  }
  const RunResult result = Run("-d kirp mixed_r2_s6.root");
  EXPECT_EQ(result.status, 0) << result.err;
  for (const char* warning :
       {"\"HighADCPixelsRateDCM_01_01\" in 'mixed_r2_s6.root' has 2 x 2 bins over [0, 2] x [1, 3], "
        "\"PixelsRateDCM_01_01\" has 2 x 2 bins over [0, 2] x [0, 2]: treated as absent",
        "\"LowADCPixelsRateDCM_01_01\" in 'mixed_r2_s6.root' is a TH1F, not a TH2F: treated as "
        "absent",
        "\"MinADCPixelsDCM_01_01\" in 'mixed_r2_s6.root' is a TH2D, not a TH2F: treated as absent",
        "\"PixelsRateDCM_01_02\" in 'mixed_r2_s6.root' is a TH1F, not a TH2F: treated as absent"}) {
    EXPECT_NE(result.err.find(std::string("FEBRateAnalysis: warning: ") + warning),
              std::string::npos)
        << result.err;
  }
  const Json dump = Json::Parse(root::testing::JsrootDump(
      (fDir / "KIRP-Summary-pyrlana-subrun-02-06.root").string(), {"PyrlSummary"}));
  const auto& rows = dump["objects"]["PyrlSummary"]["rows"].Elements();
  ASSERT_EQ(rows.size(), 4u);
  // x bin outer, y bin inner: rate 10 i + j, rateMip 1000 i + j, the others absent.
  const std::array<std::array<double, 5>, 4> expected{
      {{11, 0, 0, 1001, 0}, {12, 0, 0, 1002, 0}, {21, 0, 0, 2001, 0}, {22, 0, 0, 2002, 0}}};
  for (std::size_t e = 0; e < rows.size(); ++e) {
    const Json& record = rows[e]["fRateSummaryNt"];
    EXPECT_EQ(record["dcm"].Number(), 1) << "entry " << e;
    EXPECT_EQ(record["rate"].Number(), expected[e][0]) << "entry " << e;
    EXPECT_EQ(record["rateHigh"].Number(), expected[e][1]) << "entry " << e;
    EXPECT_EQ(record["rateLow"].Number(), expected[e][2]) << "entry " << e;
    EXPECT_EQ(record["rateMip"].Number(), expected[e][3]) << "entry " << e;
    EXPECT_EQ(record["minADC"].Number(), expected[e][4]) << "entry " << e;
  }
}

} // namespace

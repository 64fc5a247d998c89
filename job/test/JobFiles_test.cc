// The demo job and the example jobs of job/examples/, run with vesk as a user runs them: the
// demo on fewer events, then every example on the demo's event file (or on the input it makes
// itself), each checked for the outputs it promises.
#include "TFile.h"
#include "TTree.h"
#include "ToySim/testing/ValidationSummary.h"
#include "art/testing/RunJob.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using evgen::testing::ReadValidationSummary;
using evgen::testing::ValidationSummary;

/// The demo, run once for all tests on 40 events.
class JobFiles : public testing::Test {
protected:
  // Runs the demo once before any test of the suite. Its two output files are removed first, so
  // the later checks can only pass on files this run wrote. The job includes demo.fcl and then
  // sets source.maxEvents to 40, and every count of 40 in the tests depends on that override.
  static void SetUpTestSuite() {
    std::filesystem::remove("demo_events.root");
    std::filesystem::remove("demo_hist.root");
    fDemo = std::make_unique<JobResult>(
        RunJob("demo40", "#include \"demo.fcl\"\nsource.maxEvents: 40\n"));
  }
  // Releases the shared result after the last test.
  static void TearDownTestSuite() { fDemo.reset(); }

  static const JobResult& Demo() { return *fDemo; }

private:
  // Null before SetUpTestSuite and after TearDownTestSuite, so Demo() is only valid inside a test.
  static std::unique_ptr<JobResult> fDemo;
};

std::unique_ptr<JobResult> JobFiles::fDemo;

TEST_F(JobFiles, TheDemoSaysWhatThePreselectionKeptAndWhatTheTracksFound) {
  // Each test asserts the demo's status first, since a failed demo leaves no event file for the
  // later jobs to read.
  ASSERT_EQ(Demo().status, 0) << Demo().Text();
  EXPECT_TRUE(Contains(Demo().out, "TrigReport Events total = 40")) << Demo().out;
  const ValidationSummary summary = ReadValidationSummary(Demo().Text());
  EXPECT_EQ(summary.events, 40) << Demo().Text();
  // A noise slice and the slices of a beam muon, a cosmic muon and an electron per event.
  EXPECT_GE(summary.slices, 40 * 3) << Demo().Text();
  // Every slice is either kept or rejected, so the two counts must add up to the slice total.
  EXPECT_EQ(summary.kept + summary.rejected, summary.slices);
  // One noise slice per event over 40 events gives at least 40 rejections.
  EXPECT_GE(summary.rejected, 40) << "every noise slice is rejected\n" << Demo().Text();
  EXPECT_GT(summary.kept, 0) << Demo().Text();
  EXPECT_GT(summary.muons, 0) << Demo().Text();
  EXPECT_GT(summary.found, 0) << Demo().Text();
  // Found muons are a subset of the true muons counted, so found can never exceed muons.
  EXPECT_LE(summary.found, summary.muons);
}

TEST_F(JobFiles, ThePreselectionListHoldsOnlySlicesTheTrackFinderLeftOut) {
  ASSERT_EQ(Demo().status, 0) << Demo().Text();
  // The check job reads the demo_events.root the demo wrote. Its analyzer throws on any track in a
  // listed slice, so a zero status already shows that the rule held, and its endJob line gives the
  // counts.
  const JobResult check = RunJob("demo_check", R"(
process_name: DemoCheck
source: { module_type: RootInput fileNames: [ "demo_events.root" ] }
physics: {
  analyzers: { check: { module_type: DemoPreselectionCheck Preselection: "tarvfilter" Tracks: "kalmantrack" } }
  e: [ check ]
}
)");
  ASSERT_EQ(check.status, 0) << check.Text();
  // In the match, group 1 is the tracks, group 2 the tracked slices and group 3 the listed slices.
  std::smatch match;
  ASSERT_TRUE(std::regex_search(
      check.out, match,
      std::regex(
          R"(DemoPreselectionCheck: 40 events, (\d+) tracks in (\d+) slices, (\d+) listed slices, none tracked)")))
      << check.out;
  EXPECT_GT(std::stol(match[1]), 0);
  EXPECT_GT(std::stol(match[3]), 0);
  // The track count must equal the demo's own Tracks(), tying both jobs to the same events.
  EXPECT_EQ(std::stol(match[1]), ReadValidationSummary(Demo().Text()).Tracks());
}

TEST_F(JobFiles, TheDemoHistogramsOpenInJsroot) {
  ASSERT_EQ(Demo().status, 0) << Demo().Text();
  const ValidationSummary summary = ReadValidationSummary(Demo().Text());
  // Reads the four histograms out of demo_hist.root as JSON. The entry counts must match the
  // summary: one hitsPerTrack entry per track, one muonHits entry per true muon, and one
  // foundMuonHits entry per found muon.
  const root::testing::Json dump = root::testing::Json::Parse(root::testing::JsrootDump(
      "demo_hist.root", {"validate/hitsPerTrack", "validate/trackSlopeVsTrue", "validate/muonHits",
                         "validate/foundMuonHits"}));
  const auto& objects = dump["objects"];
  EXPECT_EQ(objects["validate/hitsPerTrack"]["entries"].Number(), summary.Tracks());
  EXPECT_EQ(objects["validate/muonHits"]["entries"].Number(), summary.muons);
  EXPECT_EQ(objects["validate/foundMuonHits"]["entries"].Number(), summary.found);
  EXPECT_GT(objects["validate/trackSlopeVsTrue"]["entries"].Number(), 0);
  EXPECT_EQ(objects["validate/trackSlopeVsTrue"]["class"].String(), "TH2F");
}

/// Entries of the tree `name` in the ROOT file `path` (-1 when it is missing).
long long TreeEntries(const std::string& path, const std::string& name) {
  // A file that fails to open is a zombie and gives -1, the same as a missing tree. A check that
  // expects a positive count therefore fails in both cases.
  TFile file(path.c_str());
  if (file.IsZombie())
    return -1;
  auto* tree = file.Get<TTree>(name.c_str());
  return tree == nullptr ? -1 : tree->GetEntries();
}

/// One example job: what its output says and the files it leaves.
struct Example {
  const char* name;
  // Texts that must appear in the job's combined output.
  std::vector<const char*> says;
  // Files that must exist with a nonzero size after the job.
  std::vector<const char*> writes;
};

TEST_F(JobFiles, EveryExampleRuns) {
  ASSERT_EQ(Demo().status, 0) << Demo().Text();
  // In this order: the socket input reads what the DAQ simulation wrote.
  const std::vector<Example> examples = {
      {"kalmantrack",
       {"true muons in kept slices"},
       {"kalmantrack_events.root", "kalmantrack_hist.root"}},
      {"cosmictrack",
       {"true muons in kept slices"},
       {"cosmictrack_events.root", "cosmictrack_hist.root"}},
      {"tarvfiltering", {"presel (TarvFiltering)"}, {"tarvfiltering_events.root"}},
      {"showercheater", {"showers (ShowerCheater)"}, {"showercheater_events.root"}},
      {"michelana", {"michelana (MichelEAna)"}, {"michelana_hist.root"}},
      {"potana", {"potana (POTAna)"}, {"potana_hist.root"}},
      {"sumsubrunscalib",
       {"dump run 1 block0 range -800 800 channels 2",
        "dump run 1 block2 range -800 800 channels 1"},
       {"sumsubrunscalib_events.root"}},
      {"lidtraining", {"lidtrain (LIDTraining)"}, {"lidtraining_hist.root"}},
      {"daqsimulator", {"daqsim (DAQSimulatorDriver)"}, {"daqsim/demo_Events.raw"}},
  };
  // Made before the loop because the daqsimulator example writes into daqsim/.
  std::filesystem::create_directories("daqsim");
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    // Stale copies are removed so the existence check below cannot pass on an older run's file.
    for (const char* file : example.writes)
      std::filesystem::remove(file);
    std::string document = "#include \"examples/" + std::string(example.name) + ".fcl\"\n";
    // The reweighting folder is pointed at the source tree, since the job runs outside it.
    if (std::string(example.name) == "lidtraining")
      document += "physics.analyzers.lidtrain.ReweightDir: \"" VESK_SOURCE_DIR "/job/examples\"\n";
    const JobResult run = RunJob(std::string("example_") + example.name, document);
    EXPECT_EQ(run.status, 0) << run.Text();
    // A failed job's output checks are skipped so that one failure does not add a run of
    // missing-file failures; the loop goes on to the next example.
    if (run.status != 0)
      continue;
    EXPECT_TRUE(Contains(run.out, "vesk: job completed")) << run.out;
    for (const char* text : example.says)
      EXPECT_TRUE(Contains(run.Text(), text)) << text << "\n" << run.Text();
    for (const char* file : example.writes)
      EXPECT_TRUE(std::filesystem::exists(file) && std::filesystem::file_size(file) > 0) << file;
  }
  EXPECT_GT(TreeEntries("michelana_hist.root", "michelana/fMichelTree"), 0);
  // The lidtraining job must fill exactly 2 shower entries.
  EXPECT_EQ(TreeEntries("lidtraining_hist.root", "lidtrain/fShower"), 2);
  // kalmantrack reads the demo's 40 events, so its event tree must hold all 40.
  EXPECT_EQ(TreeEntries("kalmantrack_events.root", "Events"), 40);
}

// The socket input example reads the events of the DAQ simulation example from daqframeserver.
TEST_F(JobFiles, TheSocketInputExampleReadsTheSimulatedDAQEvents) {
  ASSERT_EQ(Demo().status, 0) << Demo().Text();
  // Clears any raw file left by EveryExampleRuns, so the server serves the one this test's
  // simulator run writes.
  std::filesystem::remove_all("daqsim");
  std::filesystem::create_directories("daqsim");
  const JobResult daq =
      RunJob("example_daqsimulator_for_socket", "#include \"examples/daqsimulator.fcl\"\n");
  ASSERT_EQ(daq.status, 0) << daq.Text();

  // The server's first output line announces the event count and its address. Reading that line
  // waits until the server prints it.
  FILE* server = popen(DAQ_FRAME_SERVER " daqsim/demo_Events.raw 0", "r");
  ASSERT_NE(server, nullptr);
  char line[256] = {};
  // fgets reads at most 255 characters; the buffer stays empty when the server prints nothing.
  const bool listening = std::fgets(line, sizeof line, server) != nullptr;
  std::smatch match;
  const std::string announced = line;
  const bool parsed =
      listening && std::regex_search(announced, match,
                                     std::regex(R"(serving (\d+) events on (127\.0\.0\.1:\d+))"));
  // Status -1 marks a socket job that never ran because the announcement could not be parsed.
  JobResult run{-1, "", ""};
  if (parsed)
    run = RunJob("example_vesksocketinput",
                 "#include \"examples/vesksocketinput.fcl\"\nsource.fileNames: [ \"" +
                     match[2].str() + "\" ]\n");
  // pclose comes before the assertions so the server is waited for even when one of them ends the
  // test early. It returns the server's exit status.
  const int served = pclose(server);
  ASSERT_TRUE(parsed) << announced;
  ASSERT_EQ(run.status, 0) << run.Text();
  EXPECT_EQ(served, 0);
  // match is read only after parsed has been asserted, so group 1 holds the announced event count.
  const long events = std::stol(match[1]);
  EXPECT_GT(events, 0);
  long dumped = 0;
  // Each dumped event prints "raw event " once; searching on from at + 1 steps past each hit, so
  // three events give dumped = 3.
  for (std::size_t at = run.out.find("raw event "); at != std::string::npos;
       at = run.out.find("raw event ", at + 1))
    ++dumped;
  EXPECT_EQ(dumped, events) << run.out;
  // The output file's Events tree must hold the same number of events that the server announced.
  EXPECT_EQ(TreeEntries("vesksocketinput_events.root", "Events"), events);
}

} // namespace

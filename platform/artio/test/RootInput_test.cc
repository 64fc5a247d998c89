// Runs and subruns through event files: every run and subrun a job sees is written, also those
// without a selected event, and read back in file order with its products.

#include "TFile.h"
#include "TTree.h"
#include "art/testing/RunJob.h"
#include "art_root_io/Auxiliaries.h"
#include "art_root_io/FileMetadata.h"
#include "art_root_io/OutputTree.h"
#include "artiotest/JobTesting.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using art::testing::Slurp;
using artiotest::Lines;
using artiotest::ReadLines;

/// A job of ten events, two per subrun and six per run (run 1: subruns 0, 1, 2; run 2: subruns 0,
/// 1). ShapesProducer puts into each subrun the summary {2, subrun, "subrun"} and into each run
/// {6, 1, "run"} and {4, 2, "run"}; RootOutput writes only the events of the subruns in `pass`.
std::string WriteJob(const std::string& pass, const std::string& file) {
  return R"(
process_name: write
source: { module_type: EmptyEvent maxEvents: 10 numberEventsInSubRun: 2 numberEventsInRun: 6 }
physics: {
  producers: { make: { module_type: ShapesProducer } }
  filters: { pick: { module_type: SubRunFilter pass: )" +
         pass + R"( } }
  p: [ make ]
  t: [ pick ]
  e: [ out ]
}
outputs: { out: { module_type: RootOutput fileName: ")" +
         file + R"(" SelectEvents: [ t ] } }
)";
}

/// A job that reads event files and records what it sees in `record`; with `check` it also checks
/// every event's products, with `copy` it writes all it reads to that file.
std::string ReadJob(const std::string& record, const std::string& copy = "", bool check = true) {
  std::string document = R"(
process_name: read
source: { module_type: RootInput fileNames: [ "none.root" ] }
physics: {
  analyzers: {
    record: { module_type: RunRecorder source: make fileName: ")" +
                         record + R"(" }
    check: { module_type: ShapesChecker source: make }
  }
  e: [ record)" + (check ? ", check" : "") +
                         (copy.empty() ? "" : ", out") +
                         R"( ]
}
)";
  if (!copy.empty()) {
    document += "outputs: { out: { module_type: RootOutput fileName: \"" + copy + "\" } }\n";
  }
  return document;
}

long long Entries(const std::string& path, const char* tree) {
  TFile file(path.c_str());
  auto* found = file.Get<TTree>(tree);
  return found == nullptr ? -1 : found->GetEntries();
}

struct Case {
  const char* name;
  const char* pass;
  int events;
  Lines expected;
};

// What a reading job must see for each selection, worked out from the writing job's layout.
const Case kCases[] = {
    {"none",
     "[]",
     0,
     {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun", "endSubRun 1:0",
      "beginSubRun 1:1 2/1/subrun", "endSubRun 1:1", "beginSubRun 1:2 2/2/subrun", "endSubRun 1:2",
      "endRun 1", "beginRun 2 4/2/run", "beginSubRun 2:0 2/0/subrun", "endSubRun 2:0",
      "beginSubRun 2:1 2/1/subrun", "endSubRun 2:1", "endRun 2"}},
    // Empty subruns before and after the selected one, and a run without any event.
    {"middle",
     "[[1, 1]]",
     2,
     {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun", "endSubRun 1:0",
      "beginSubRun 1:1 2/1/subrun", "event 1:1:1", "event 1:1:2", "endSubRun 1:1",
      "beginSubRun 1:2 2/2/subrun", "endSubRun 1:2", "endRun 1", "beginRun 2 4/2/run",
      "beginSubRun 2:0 2/0/subrun", "endSubRun 2:0", "beginSubRun 2:1 2/1/subrun", "endSubRun 2:1",
      "endRun 2"}},
    // A whole run without events first, the file's last subrun empty.
    {"late",
     "[[2, 0]]",
     2,
     {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun", "endSubRun 1:0",
      "beginSubRun 1:1 2/1/subrun", "endSubRun 1:1", "beginSubRun 1:2 2/2/subrun", "endSubRun 1:2",
      "endRun 1", "beginRun 2 4/2/run", "beginSubRun 2:0 2/0/subrun", "event 2:0:1", "event 2:0:2",
      "endSubRun 2:0", "beginSubRun 2:1 2/1/subrun", "endSubRun 2:1", "endRun 2"}},
    {"all",
     "[[1, 0], [1, 1], [1, 2], [2, 0], [2, 1]]",
     10,
     {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun",
      "event 1:0:1",        "event 1:0:2",
      "endSubRun 1:0",      "beginSubRun 1:1 2/1/subrun",
      "event 1:1:1",        "event 1:1:2",
      "endSubRun 1:1",      "beginSubRun 1:2 2/2/subrun",
      "event 1:2:1",        "event 1:2:2",
      "endSubRun 1:2",      "endRun 1",
      "beginRun 2 4/2/run", "beginSubRun 2:0 2/0/subrun",
      "event 2:0:1",        "event 2:0:2",
      "endSubRun 2:0",      "beginSubRun 2:1 2/1/subrun",
      "event 2:1:1",        "event 2:1:2",
      "endSubRun 2:1",      "endRun 2"}},
};

/// Writes runs_<case>.root for every case once.
class StoredRuns : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    for (const Case& c : kCases) {
      const std::string name = std::string("runs_") + c.name;
      writes.push_back(RunJob(name, WriteJob(c.pass, name + ".root")));
    }
  }
  static std::vector<JobResult> writes;
};
std::vector<JobResult> StoredRuns::writes;

TEST_F(StoredRuns, OutputWritesEveryRunAndSubRunWhateverEventsAreSelected) {
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    ASSERT_EQ(writes[i].status, 0) << c.name << ": " << writes[i].err;
    const std::string file = std::string("runs_") + c.name + ".root";
    EXPECT_EQ(Entries(file, "Events"), c.events) << c.name;
    EXPECT_EQ(Entries(file, "SubRuns"), 5) << c.name;
    EXPECT_EQ(Entries(file, "Runs"), 2) << c.name;
  }
}

TEST_F(StoredRuns, InputDeliversEveryRunAndSubRunInFileOrderWithItsProducts) {
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    ASSERT_EQ(writes[i].status, 0) << c.name << ": " << writes[i].err;
    const std::string name = std::string("runs_") + c.name;
    const std::string checked = "ShapesChecker checked " + std::to_string(c.events) + " events;";
    // Read, and written again by the reading job: the copy holds the same runs and subruns.
    const JobResult read = RunJob(name + "_read", ReadJob(name + "_read.txt", name + "_copy.root"),
                                  "-s " + name + ".root");
    ASSERT_EQ(read.status, 0) << c.name << ": " << read.err;
    EXPECT_EQ(ReadLines(name + "_read.txt"), c.expected) << c.name;
    EXPECT_TRUE(Contains(read.out, checked)) << c.name << ": " << read.out;
    EXPECT_EQ(Entries(name + "_copy.root", "SubRuns"), 5) << c.name;
    EXPECT_EQ(Entries(name + "_copy.root", "Runs"), 2) << c.name;

    // A process name of its own: "read" is in the copy's history.
    const JobResult again = RunJob(name + "_again", ReadJob(name + "_again.txt"),
                                   "-s " + name + "_copy.root --process-name again");
    ASSERT_EQ(again.status, 0) << c.name << ": " << again.err;
    EXPECT_EQ(ReadLines(name + "_again.txt"), c.expected) << c.name;
    EXPECT_TRUE(Contains(again.out, checked)) << c.name << ": " << again.out;
  }
}

TEST_F(StoredRuns, SeveralFilesAndEventLimitsKeepTheRunsAndSubRuns) {
  ASSERT_EQ(writes[1].status, 0) << writes[1].err;
  const Lines& middle = kCases[1].expected;
  Lines twice = middle;
  twice.insert(twice.end(), middle.begin(), middle.end());
  struct Limit {
    const char* arguments;
    Lines expected;
  };
  const Limit limits[] = {
      // Two files: all runs and subruns of the first, then those of the second.
      {"-s runs_none.root runs_middle.root",
       [] {
         Lines lines = kCases[0].expected;
         lines.insert(lines.end(), kCases[1].expected.begin(), kCases[1].expected.end());
         return lines;
       }()},
      {"-s runs_middle.root runs_middle.root", twice},
      // The job ends after its one event: the open subrun and run end, nothing more is read.
      {"-s runs_middle.root -n 1",
       {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun", "endSubRun 1:0",
        "beginSubRun 1:1 2/1/subrun", "event 1:1:1", "endSubRun 1:1", "endRun 1"}},
      // A skipped event is not processed; its subrun still is.
      {"-s runs_middle.root --nskip 1",
       {"beginRun 1 6/1/run", "beginSubRun 1:0 2/0/subrun", "endSubRun 1:0",
        "beginSubRun 1:1 2/1/subrun", "event 1:1:2", "endSubRun 1:1", "beginSubRun 1:2 2/2/subrun",
        "endSubRun 1:2", "endRun 1", "beginRun 2 4/2/run", "beginSubRun 2:0 2/0/subrun",
        "endSubRun 2:0", "beginSubRun 2:1 2/1/subrun", "endSubRun 2:1", "endRun 2"}},
  };
  for (const Limit& limit : limits) {
    const JobResult read = RunJob("runs_limit", ReadJob("runs_limit.txt"), limit.arguments);
    ASSERT_EQ(read.status, 0) << limit.arguments << ": " << read.err;
    EXPECT_EQ(ReadLines("runs_limit.txt"), limit.expected) << limit.arguments;
  }
}

TEST_F(StoredRuns, AProcessNameAlreadyInTheInputsHistoryIsRefusedAtTheStart) {
  ASSERT_EQ(writes[3].status, 0) << writes[3].err;
  // The writing job's process "write" again, re-making its products.
  const JobResult again = RunJob("runs_same_process", R"(
process_name: write
source: { module_type: RootInput fileNames: [ "runs_all.root" ] }
physics: { producers: { make: { module_type: ShapesProducer } } p: [ make ] }
)");
  EXPECT_EQ(again.status, 9) << again.err; // Configuration
  EXPECT_TRUE(Contains(again.err, "process name \"write\" is already in the process history of "
                                  "runs_all.root (write)"))
      << again.err;
  EXPECT_FALSE(Contains(again.err, "Begin processing")) << again.err;

  // Each job that writes a file adds its process to the history, also one without products.
  const JobResult copy = RunJob("runs_copy_history", R"(
process_name: copy
source: { module_type: RootInput fileNames: [ "runs_all.root" ] }
physics: { e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "runs_copy_history.root" } }
)");
  ASSERT_EQ(copy.status, 0) << copy.err;
  const JobResult third =
      RunJob("runs_copy_again", "process_name: copy\nsource: { module_type: RootInput }\n",
             "-s runs_copy_history.root");
  EXPECT_EQ(third.status, 9) << third.err;
  EXPECT_TRUE(Contains(third.err, "history of runs_copy_history.root (write, copy)")) << third.err;

  // The clash is in the second input: found before the first file's events are processed, and
  // the previous output of the job is left as it was.
  std::ofstream{"runs_second_clash.root"} << "previous output";
  const JobResult second =
      RunJob("runs_second_clash",
             "process_name: copy\nsource: { module_type: RootInput }\nphysics: { e: [ out ] }\n"
             "outputs: { out: { module_type: RootOutput fileName: \"runs_second_clash.root\" } }\n",
             "-s runs_all.root runs_copy_history.root");
  EXPECT_EQ(second.status, 9) << second.err;
  EXPECT_TRUE(Contains(second.err, "history of runs_copy_history.root (write, copy)"))
      << second.err;
  EXPECT_FALSE(Contains(second.err, "Begin processing")) << second.err;
  EXPECT_TRUE(Slurp("runs_second_clash.root") == "previous output")
      << "the previous output changed";
}

TEST_F(StoredRuns, AnInputFileGivenTwiceIsReportedAndReadTwice) {
  ASSERT_EQ(writes[1].status, 0) << writes[1].err;
  const JobResult read = RunJob("runs_twice", ReadJob("runs_twice.txt"),
                                "-s runs_middle.root runs_none.root ./runs_middle.root");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Contains(read.err, "the input file ./runs_middle.root is given more than once (also "
                                 "as runs_middle.root); its events are read again"))
      << read.err;
  EXPECT_FALSE(Contains(read.err, "runs_none.root is given")) << read.err;
  EXPECT_TRUE(Contains(read.out, "Events total = 4 ")) << read.out;
}

/// Writes an event file without products whose trees hold the given auxiliary records.
void WriteAuxiliaries(const std::string& path, const std::vector<art::root_io::RunAuxiliary>& runs,
                      const std::vector<art::root_io::SubRunAuxiliary>& subRuns,
                      const std::vector<art::root_io::EventAuxiliary>& events) {
  TFile file(path.c_str(), "RECREATE");
  auto fill = [&file](art::BranchType type, const char* className, const auto& records) {
    art::root_io::OutputTree tree(file, art::root_io::TreeName(type), "");
    tree.AddBranch(art::root_io::AuxiliaryBranch(type), className, 101);
    for (const auto& record : records) {
      tree.Fill({&record});
    }
    tree.Finish();
  };
  fill(art::InRun, "art::RunAuxiliary", runs);
  fill(art::InSubRun, "art::SubRunAuxiliary", subRuns);
  fill(art::InEvent, "art::EventAuxiliary", events);
  art::root_io::FileMetadata metadata;
  metadata.processHistory = {"write"};
  metadata.Write(file);
  file.Close();
}

// Events whose subrun, and a subrun whose run, the file does not store are still delivered, in
// a subrun or run made for them without products, and the gap is reported.
TEST(RootInput, DeliversEventsWhoseSubRunOrRunIsNotStored) {
  WriteAuxiliaries("runs_gaps.root", {{1, 0, 0}}, {{1, 0, 0, 0}, {2, 0, 0, 0}},
                   {{1, 0, 1, 0, false}, {1, 1, 1, 0, false}, {2, 0, 1, 0, false}});
  const JobResult read =
      RunJob("runs_gaps", ReadJob("runs_gaps.txt", "", false), "-s runs_gaps.root");
  ASSERT_EQ(read.status, 0) << read.err;
  const Lines expected = {"beginRun 1 none",
                          "beginSubRun 1:0 none",
                          "event 1:0:1",
                          "endSubRun 1:0",
                          "beginSubRun 1:1 none",
                          "event 1:1:1",
                          "endSubRun 1:1",
                          "endRun 1",
                          "beginRun 2 none",
                          "beginSubRun 2:0 none",
                          "event 2:0:1",
                          "endSubRun 2:0",
                          "endRun 2"};
  EXPECT_EQ(ReadLines("runs_gaps.txt"), expected);
  const std::string messages = read.out + read.err;
  EXPECT_TRUE(Contains(messages, "event 1:1:1 has no entry of its subrun in tree SubRuns"))
      << messages;
  EXPECT_TRUE(Contains(messages, "subrun 2:0 has no entry of its run in tree Runs")) << messages;
}

} // namespace

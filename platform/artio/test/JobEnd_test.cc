// Jobs that end early, on an error or on a stop signal, leave event files that RootInput and jsroot
// read: every completed event with its subrun and run records, the files properly closed.

#include "artiotest/JobTesting.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using artiotest::BackgroundJob;
using artiotest::JsrootEntries;
using artiotest::Lines;
using artiotest::ReadBack;
using artiotest::ReadLines;

/// A job that makes ShapesProducer products in up to `events` events, has each analysed by
/// SlowAnalyzer for `milliseconds`, and writes them to `file`.
std::string SlowJob(const std::string& file, int events, int milliseconds) {
  return "process_name: slow\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) +
         " }\n"
         "physics: {\n"
         "  producers: { make: { module_type: ShapesProducer } }\n"
         "  analyzers: { slow: { module_type: SlowAnalyzer Milliseconds: " +
         std::to_string(milliseconds) +
         " } }\n"
         "  p: [ make ]\n"
         "  e: [ slow, out ]\n"
         "}\n"
         "outputs: { out: { module_type: RootOutput fileName: \"" +
         file + "\" } }\n";
}

TEST(JobEnd, AJobThatFailsLeavesItsCompletedEventsWithTheirRunAndSubRunReadable) {
  std::remove("failed.root");
  const JobResult job = RunJob("failed", R"(
process_name: failing
source: { module_type: EmptyEvent maxEvents: 5 }
physics: {
  producers: {
    make: { module_type: ShapesProducer }
    bad: { module_type: Misbehaving Mode: ThrowAtEvent Event: 3 }
  }
  p: [ make, bad ]
  e: [ out ]
}
outputs: {
  out: { module_type: RootOutput fileName: "failed.root" outputCommands: [ "keep *", "drop *_bad_*_*" ] }
}
)");
  EXPECT_EQ(job.status, 2) << job.err; // StdException
  EXPECT_TRUE(Contains(job.err, "Misbehaving/bad for run: 1 subRun: 0 event: 3")) << job.err;

  EXPECT_EQ(JsrootEntries("failed.root"), (std::vector<long>{2, 1, 1}));
  const JobResult read = ReadBack("failed_read", "failed.root");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Contains(read.out, "Events total = 2 ")) << read.out;
  EXPECT_TRUE(Contains(read.out, "ShapesChecker checked 2 events;")) << read.out;
  // The run and subrun come from the file's own records: no gap is reported. The producer's
  // end-of-subrun summaries were never made.
  EXPECT_FALSE(Contains(read.err, "has no entry")) << read.err;
  EXPECT_EQ(ReadLines("failed_read.txt"),
            (Lines{"beginRun 1 none", "beginSubRun 1:0 none", "event 1:0:1", "event 1:0:2",
                   "endSubRun 1:0", "endRun 1"}));
}

struct StopCase {
  int signal;
  const char* name;
  int status;
};

TEST(JobEnd, TheFirstStopSignalEndsTheJobCleanlyAfterTheEventInProgress) {
  for (const StopCase& c : {StopCase{SIGINT, "SIGINT", 130}, StopCase{SIGTERM, "SIGTERM", 143},
                            StopCase{SIGHUP, "SIGHUP", 129}}) {
    const std::string name = std::string("stopped_") + c.name;
    const std::string file = name + ".root";
    std::remove(file.c_str());
    BackgroundJob job{name, SlowJob(file, 100000, 20)};
    ASSERT_TRUE(job.WaitForError("Begin processing the 3rd record")) << c.name << "\n" << job.Err();
    job.Signal(c.signal);
    const int status = job.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << c.name << " wait status " << status << "\n" << job.Err();
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.name << "\n" << job.Err();

    std::smatch match;
    const std::string err = job.Err();
    ASSERT_TRUE(std::regex_search(
        err, match, std::regex{std::string("interrupted by ") + c.name + " after (\\d+) events"}))
        << err;
    const long events = std::stol(match[1]);
    EXPECT_GE(events, 3) << c.name;
    EXPECT_TRUE(Contains(job.Out(), "TrigReport Events total = " + std::to_string(events) + " "))
        << job.Out();

    EXPECT_EQ(JsrootEntries(file), (std::vector<long>{events, 1, 1})) << c.name;
    const JobResult read = ReadBack(name + "_read", file);
    ASSERT_EQ(read.status, 0) << c.name << ": " << read.err;
    EXPECT_TRUE(Contains(read.out, "ShapesChecker checked " + std::to_string(events) + " events;"))
        << read.out;
    // The end-of-subrun and end-of-run steps ran: the producer's summaries count every event.
    const Lines lines = ReadLines(name + "_read.txt");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(events) + 4) << c.name;
    EXPECT_EQ(lines.front(), "beginRun 1 " + std::to_string(events) + "/1/run");
    EXPECT_EQ(lines[1], "beginSubRun 1:0 " + std::to_string(events) + "/0/subrun");
    EXPECT_EQ(lines.back(), "endRun 1");
  }
}

TEST(JobEnd, ASecondStopSignalEndsTheJobAtOnce) {
  // Each event takes 5 s: a job that waited for the event in progress would exit with status
  // 130 rather than die of the signal.
  BackgroundJob job{"stopped_twice", SlowJob("stopped_twice.root", 10, 5000)};
  ASSERT_TRUE(job.WaitForError("Begin processing the 1st record")) << job.Err();
  job.Signal(SIGINT);
  ASSERT_TRUE(job.WaitForError("SIGINT received")) << job.Err();
  job.Signal(SIGINT);
  const int status = job.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status << "\n" << job.Err();
  EXPECT_EQ(WTERMSIG(status), SIGINT);
}

} // namespace

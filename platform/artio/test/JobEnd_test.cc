// Jobs that end early, on an error or on a stop signal, leave event files that RootInput and jsroot
// read: every completed event with its subrun and run records, the files properly closed.

#include "artiotest/JobTesting.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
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
};

TEST(JobEnd, TheFirstStopSignalEndsTheJobCleanlyAfterTheEventInProgressThenBySignal) {
  for (const StopCase& c :
       {StopCase{SIGINT, "SIGINT"}, StopCase{SIGTERM, "SIGTERM"}, StopCase{SIGHUP, "SIGHUP"}}) {
    const std::string name = std::string("stopped_") + c.name;
    const std::string file = name + ".root";
    std::remove(file.c_str());
    BackgroundJob job{name, SlowJob(file, 100000, 20)};
    ASSERT_TRUE(job.WaitForError("Begin processing the 3rd record")) << c.name << "\n" << job.Err();
    job.Signal(c.signal);
    // After the clean stop the job ends by the same signal, as a shell or make must see it.
    const int status = job.Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << c.name << " wait status " << status << "\n" << job.Err();
    EXPECT_EQ(WTERMSIG(status), c.signal) << c.name << "\n" << job.Err();

    std::smatch match;
    const std::string err = job.Err();
    ASSERT_TRUE(std::regex_search(err, match,
                                  std::regex{std::string("interrupted by ") + c.name +
                                             " after (\\d+) events; .* the outputs are closed"}))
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
  // Each event takes 5 s: a job that waited for the event in progress would close its output
  // and say so before it ends.
  std::remove("stopped_twice.root");
  BackgroundJob job{"stopped_twice", SlowJob("stopped_twice.root", 10, 5000)};
  ASSERT_TRUE(job.WaitForError("Begin processing the 1st record")) << job.Err();
  job.Signal(SIGINT);
  ASSERT_TRUE(job.WaitForError("SIGINT received")) << job.Err();
  job.Signal(SIGINT);
  const int status = job.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status << "\n" << job.Err();
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_FALSE(Contains(job.Err(), "outputs are closed")) << job.Err();
  EXPECT_FALSE(std::filesystem::exists("stopped_twice.root"));
}

TEST(JobEnd, ASignalIgnoredWhenTheJobStartsStaysIgnored) {
  // As under nohup: SIGHUP is ignored when vesk starts, so a hang-up does not stop the job.
  std::remove("nohup.root");
  BackgroundJob job{"nohup", SlowJob("nohup.root", 30, 20), "trap '' HUP;"};
  ASSERT_TRUE(job.WaitForError("Begin processing the 3rd record")) << job.Err();
  job.Signal(SIGHUP);
  const int status = job.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << job.Err();
  EXPECT_EQ(WEXITSTATUS(status), 0) << job.Err();
  EXPECT_TRUE(Contains(job.Out(), "TrigReport Events total = 30 ")) << job.Out();
  EXPECT_EQ(JsrootEntries("nohup.root"), (std::vector<long>{30, 1, 1}));
}

TEST(JobEnd, CtrlCStopsAShellLoopOfJobsAfterTheJobInProgress) {
  // Ctrl-C reaches the whole foreground process group: the shell running the loop and the job.
  // A shell goes on with its loop when the job merely exits; it stops when the job ends by the
  // signal.
  for (const char* name : {"loop_1", "loop_2"}) {
    std::ofstream{std::string(name) + ".fcl"} << SlowJob(std::string(name) + ".root", 100000, 20);
    std::remove((std::string(name) + ".root").c_str());
    std::remove((std::string(name) + ".err").c_str());
  }
  const std::string loop = "for job in loop_1 loop_2; do FHICL_FILE_PATH=. " VESK_PROGRAM
                           " -c $job.fcl >$job.out 2>$job.err; done";
  const pid_t shell = ::fork();
  ASSERT_GE(shell, 0);
  if (shell == 0) {
    ::setpgid(0, 0);
    ::execl("/bin/bash", "bash", "-c", loop.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::setpgid(shell, shell);
  bool begun = false;
  for (auto end = std::chrono::steady_clock::now() + BackgroundJob::kDeadline;
       !begun && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    begun = Contains(art::testing::Slurp("loop_1.err"), "Begin processing the 3rd record");
  ASSERT_TRUE(begun) << art::testing::Slurp("loop_1.err");
  ::kill(-shell, SIGINT);
  int status = 0;
  bool ended = false;
  for (auto end = std::chrono::steady_clock::now() + BackgroundJob::kDeadline;
       !ended && std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    ended = ::waitpid(shell, &status, WNOHANG) == shell;
  if (!ended) {
    ::kill(-shell, SIGKILL);
    ::waitpid(shell, &status, 0);
  }
  ASSERT_TRUE(ended) << "the loop did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "wait status " << status;
  EXPECT_TRUE(Contains(art::testing::Slurp("loop_1.err"), "the outputs are closed"));
  EXPECT_FALSE(std::filesystem::exists("loop_2.err")) << "the second job started";
  EXPECT_FALSE(std::filesystem::exists("loop_2.root"));
}

} // namespace

// Jobs that end early, on an error or on a stop signal, leave event files that RootInput and jsroot
// read: every completed event with its subrun and run records, the files properly closed.

#include "TFile.h"
#include "TTree.h"
#include "art/testing/RunJob.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

/// Bound of every wait for a job started in the background.
constexpr auto kDeadline = std::chrono::seconds(60);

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

/// A job that reads `file` back: RunRecorder writes what it sees to <name>.txt, ShapesChecker
/// checks every event's products.
JobResult ReadBack(const std::string& name, const std::string& file) {
  return RunJob(name,
                "process_name: check\n"
                "source: { module_type: RootInput fileNames: [ \"" +
                    file +
                    "\" ] }\n"
                    "physics: {\n"
                    "  analyzers: {\n"
                    "    record: { module_type: RunRecorder source: make fileName: \"" +
                    name +
                    ".txt\" }\n"
                    "    check: { module_type: ShapesChecker source: make }\n"
                    "  }\n"
                    "  e: [ record, check ]\n"
                    "}\n");
}

Lines ReadLines(const std::string& path) {
  Lines lines;
  std::ifstream in{path};
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The number of entries jsroot reads in the trees Events, SubRuns and Runs of `file`.
std::vector<long> JsrootEntries(const std::string& file) {
  // The dump lists the trees in the order asked for; only trees have an "entries" field.
  const std::string dump = root::testing::JsrootDump(file, {"Events", "SubRuns", "Runs"});
  const std::regex entries{"\"entries\": (\\d+)"};
  std::vector<long> counts;
  for (auto match = std::sregex_iterator(dump.begin(), dump.end(), entries);
       match != std::sregex_iterator(); ++match) {
    counts.push_back(std::stol((*match)[1]));
  }
  return counts;
}

/// A vesk job running in the background, its output going to <name>.out and <name>.err.
class BackgroundJob {
public:
  BackgroundJob(const std::string& name, const std::string& document) : name_{name} {
    std::ofstream{name + ".fcl"} << document;
    // Output of an earlier run must not look like progress of this one.
    std::remove((name + ".out").c_str());
    std::remove((name + ".err").c_str());
    const std::string command = "FHICL_FILE_PATH=. exec " VESK_PROGRAM " -c " + name + ".fcl >" +
                                name + ".out 2>" + name + ".err";
    pid_ = ::fork();
    if (pid_ == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~BackgroundJob() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  /// Waits until standard error holds `text`; false when the job ended or the deadline passed.
  bool WaitForError(const std::string& text) {
    for (const auto end = Clock::now() + kDeadline; Clock::now() < end;) {
      if (Contains(art::testing::Slurp(name_ + ".err"), text)) return true;
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Signal(int signal) const { ::kill(pid_, signal); }
  /// Waits for the end of the job and returns its wait status; -1 when it had to be killed.
  int Wait() {
    for (const auto end = Clock::now() + kDeadline; !ended_ && Clock::now() < end;) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return ended_ ? status_ : -1;
  }
  std::string Out() const { return art::testing::Slurp(name_ + ".out"); }
  std::string Err() const { return art::testing::Slurp(name_ + ".err"); }

private:
  std::string name_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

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

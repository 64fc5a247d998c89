#pragma once

// Helpers of the tests that run vesk jobs on event files: jobs in the background (to signal
// them), reading an event file back with RootInput, and what jsroot reads in it.

#include "art/testing/RunJob.h"
#include "root/testing/JsrootDump.h"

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

namespace artiotest {

using Lines = std::vector<std::string>;

/// Bound of every wait for a job started in the background.
constexpr auto kDeadline = std::chrono::seconds(60);

/// A job that reads `file` back: RunRecorder writes what it sees to <name>.txt, ShapesChecker
/// checks every event's products (both of the producer labelled `make`).
inline art::testing::JobResult ReadBack(const std::string& name, const std::string& file) {
  return art::testing::RunJob(
      name, "process_name: check\n"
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

inline Lines ReadLines(const std::string& path) {
  Lines lines;
  std::ifstream in{path};
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// The number of entries jsroot reads in the trees Events, SubRuns and Runs of `file`.
inline std::vector<long> JsrootEntries(const std::string& file) {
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
  using Clock = std::chrono::steady_clock;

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
      if (art::testing::Contains(art::testing::Slurp(name_ + ".err"), text))
        return true;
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
  /// The process id of vesk (the shell execs it).
  pid_t Pid() const { return pid_; }
  std::string Out() const { return art::testing::Slurp(name_ + ".out"); }
  std::string Err() const { return art::testing::Slurp(name_ + ".err"); }

private:
  std::string name_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

} // namespace artiotest

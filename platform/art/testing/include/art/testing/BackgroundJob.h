#pragma once

// A vesk job started in the background, to be signalled and waited for: the helper of the tests
// of stops and of jobs that wait for a peer. Link the target art_testing (VESK_PROGRAM).

#include "art/testing/RunJob.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace art::testing {

/// A vesk job running in the background, its output going to <name>.out and <name>.err.
class BackgroundJob {
public:
  using Clock = std::chrono::steady_clock;
  /// Bound of every wait for the job: a job still running then is taken as hung.
  static constexpr auto kDeadline = std::chrono::seconds(60);

  /// Writes `document` to <name>.fcl and starts vesk on it (with FHICL_FILE_PATH "."), after the
  /// shell commands `before` (e.g. "trap '' HUP;", which makes the job start with SIGHUP
  /// ignored).
  BackgroundJob(const std::string& name, const std::string& document,
                const std::string& before = "")
      : name_{name} {
    std::ofstream{name + ".fcl"} << document;
    // Output of an earlier run must not look like progress of this one.
    std::remove((name + ".out").c_str());
    std::remove((name + ".err").c_str());
    const std::string command = before + " FHICL_FILE_PATH=. exec " VESK_PROGRAM " -c " + name +
                                ".fcl >" + name + ".out 2>" + name + ".err";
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
      if (Contains(Slurp(name_ + ".err"), text))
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
  /// Waits at most `bound` for the end of the job and returns its wait status; -1 when it had
  /// not ended by then (it is then killed).
  int Wait(Clock::duration bound = kDeadline) {
    for (const auto end = Clock::now() + bound; !ended_ && Clock::now() < end;) {
      if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
        ended_ = true;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    return ended_ ? status_ : -1;
  }
  /// Whether the job is still running.
  bool Running() {
    if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
      ended_ = true;
    return !ended_;
  }
  /// The process id of vesk (the shell execs it).
  pid_t Pid() const { return pid_; }
  std::string Out() const { return Slurp(name_ + ".out"); }
  std::string Err() const { return Slurp(name_ + ".err"); }

private:
  std::string name_;
  pid_t pid_ = -1;
  int status_ = 0;
  bool ended_ = false;
};

} // namespace art::testing

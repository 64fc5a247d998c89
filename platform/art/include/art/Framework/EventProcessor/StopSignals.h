#pragma once

#include <csignal>

namespace art {

/// Turns SIGINT, SIGTERM and SIGHUP into a clean stop while it exists: the first one asks the job
/// to stop (the event loop, and every blocking wait of a source, polls received()); a second one
/// ends the process at once. A signal ignored when it is made (nohup, a background job of a
/// script that ignores SIGINT) stays ignored. The previous handlers come back when it is
/// destroyed. One at a time.
class StopSignals {
public:
  /// Installs the handlers; LogicError when another StopSignals exists.
  StopSignals();
  ~StopSignals();
  StopSignals(StopSignals const&) = delete;
  StopSignals& operator=(StopSignals const&) = delete;

  /// The first stop signal received while a StopSignals exists, 0 when none.
  static int received() noexcept;
  /// "SIGINT", "SIGTERM", "SIGHUP" (else "signal").
  static char const* name(int signal) noexcept;
  /// The exit status of a job that a signal stopped: 128 + its number, as shells report it.
  static constexpr int exitStatus(int signal) noexcept { return 128 + signal; }
  /// The stop signal whose exitStatus() `status` is, 0 for any other status.
  static int signalOfExitStatus(int status) noexcept;
  /// Ends the process by `signal` after a clean stop, as interactive programs do, so that a
  /// shell loop or make running the job stops too: the default disposition comes back and the
  /// signal is raised (the process exits with exitStatus(signal) should it survive that).
  [[noreturn]] static void endBy(int signal) noexcept;

private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
  struct sigaction previousHangUp_ {};
};

} // namespace art

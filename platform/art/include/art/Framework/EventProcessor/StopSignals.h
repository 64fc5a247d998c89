#pragma once

#include <csignal>

namespace art {

/// Turns SIGINT, SIGTERM and SIGHUP into a clean stop while it exists: the first one asks the job
/// to stop after the event in progress (the event loop polls received()); a second one ends the
/// process at once. The previous handlers come back when it is destroyed. One at a time.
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

private:
  struct sigaction previousInterrupt_ {};
  struct sigaction previousTerminate_ {};
  struct sigaction previousHangUp_ {};
};

} // namespace art

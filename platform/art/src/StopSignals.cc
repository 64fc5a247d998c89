#include "art/Framework/EventProcessor/StopSignals.h"
#include "canvas/Utilities/Exception.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace art {

namespace {

// Written by the signal handler, read by the event loop.
volatile std::sig_atomic_t gReceived = 0;
std::atomic<bool> gInstalled{false};

void say(char const* text) noexcept {
  // write() is safe in a signal handler; a failed write leaves nothing to do.
  [[maybe_unused]] ssize_t const written = ::write(STDERR_FILENO, text, std::strlen(text));
}

extern "C" void onStopSignal(int signal) {
  if (gReceived != 0) {
    // Second signal: end at once, as if no handler were installed.
    say("\nvesk: second stop signal: ending the job at once\n");
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal); // delivered when this handler returns
    return;
  }
  gReceived = signal;
  say("\nvesk: ");
  say(StopSignals::name(signal));
  say(" received: the job stops after the event in progress and closes its outputs "
      "(a second signal ends it at once)\n");
}

void install(int signal, struct sigaction* previous) {
  ::sigaction(signal, nullptr, previous);
  // An ignored signal stays ignored: the user who started the job asked for that.
  if (previous->sa_handler == SIG_IGN)
    return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  for (int other : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, other);
  // Slow system calls (a socket source waiting for data) resume instead of failing.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

} // namespace

StopSignals::StopSignals() {
  if (gInstalled.exchange(true))
    throw Exception(errors::LogicError) << "Only one StopSignals may exist at a time\n";
  gReceived = 0;
  install(SIGINT, &previousInterrupt_);
  install(SIGTERM, &previousTerminate_);
  install(SIGHUP, &previousHangUp_);
}

StopSignals::~StopSignals() {
  ::sigaction(SIGINT, &previousInterrupt_, nullptr);
  ::sigaction(SIGTERM, &previousTerminate_, nullptr);
  ::sigaction(SIGHUP, &previousHangUp_, nullptr);
  gReceived = 0;
  gInstalled = false;
}

int StopSignals::received() noexcept {
  return gReceived;
}

int StopSignals::signalOfExitStatus(int status) noexcept {
  for (int signal : {SIGINT, SIGTERM, SIGHUP})
    if (status == exitStatus(signal))
      return signal;
  return 0;
}

void StopSignals::endBy(int signal) noexcept {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  ::raise(signal);
  ::_exit(exitStatus(signal));
}

char const* StopSignals::name(int signal) noexcept {
  switch (signal) {
  case SIGINT:
    return "SIGINT";
  case SIGTERM:
    return "SIGTERM";
  case SIGHUP:
    return "SIGHUP";
  default:
    return "signal";
  }
}

} // namespace art

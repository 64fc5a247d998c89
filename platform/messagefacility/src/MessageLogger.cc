/*
 * Holds the logger's shared state and delivers every message: a threshold read and written
 * atomically, and a mutex-guarded list of active captures. deliver records each finished message
 * into every capture first. It then writes one line to standard error unless a non-echoing capture
 * is active or the severity falls below the threshold.
 */
#include "messagefacility/MessageLogger/MessageLogger.h"
#include "CaptureRegistry.h"
#include "messagefacility/MessageLogger/Capture.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <mutex>
#include <vector>

namespace mf {

namespace {

std::atomic<Severity> current_threshold{Severity::Info};

// The active captures, innermost last. Guarded by capture_mutex.
std::mutex capture_mutex;
std::vector<ScopedCapture*>& active_captures() {
  // The function-local static is built on first use, so it exists before any capture registers.
  static std::vector<ScopedCapture*> captures;
  return captures;
}

} // namespace

void setThreshold(Severity threshold) noexcept {
  current_threshold = threshold;
}

Severity threshold() noexcept {
  return current_threshold;
}

void detail::deliver(std::string const& category, Severity severity, std::string const& text,
                     bool verbatim, bool always) {
  bool silenced = false;
  {
    std::lock_guard lock(capture_mutex);
    for (ScopedCapture* capture : active_captures()) {
      capture->record({category, severity, text});
      // One non-echoing capture silences standard error, however many other captures echo.
      silenced = silenced || !capture->echoes();
    }
  }
  // Captures already have the message, so they still receive messages below the threshold.
  if (silenced || (!always && severity < current_threshold.load())) {
    return;
  }
  std::string line;
  if (!verbatim) {
    line = "%MSG-";
    line += severityTag(severity);
    line += ' ';
    line += category;
    line += ": ";
  }
  line += text;
  // An empty text still produces a single newline.
  if (line.empty() || line.back() != '\n') {
    line += '\n';
  }
  // The whole line goes to the stream in one insertion and is flushed at once.
  std::cerr << line << std::flush;
}

void detail::add_capture(ScopedCapture* capture) {
  std::lock_guard lock(capture_mutex);
  active_captures().push_back(capture);
}

void detail::remove_capture(ScopedCapture const* capture) noexcept {
  std::lock_guard lock(capture_mutex);
  auto& captures = active_captures();
  captures.erase(std::remove(captures.begin(), captures.end(), capture), captures.end());
}

} // namespace mf

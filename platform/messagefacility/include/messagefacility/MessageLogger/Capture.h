#pragma once

#include "messagefacility/MessageLogger/Severity.h"

#include <cstddef>
#include <string>
#include <vector>

namespace mf {

/// One message as the logger delivered it.
struct CapturedMessage {
  std::string category;
  Severity severity;
  std::string text; ///< the streamed text exactly as composed (no decoration, no added newline)
};

/// Collects every message emitted while it exists (whatever the threshold). Captures may nest;
/// each active capture receives every message. While at least one capture that does not echo is
/// active, messages are not written to standard error.
class ScopedCapture {
public:
  /// Starts capturing; with `echo`, messages are still written to standard error as usual.
  explicit ScopedCapture(bool echo = false);
  ScopedCapture(ScopedCapture const&) = delete;
  ScopedCapture& operator=(ScopedCapture const&) = delete;
  /// Stops capturing.
  ~ScopedCapture();

  /// Every message captured so far, in emission order.
  std::vector<CapturedMessage> const& messages() const noexcept;
  /// The captured messages of one category, in emission order.
  std::vector<CapturedMessage> inCategory(std::string const& category) const;
  /// Number of captured messages of a severity.
  std::size_t count(Severity severity) const;
  /// Forgets what was captured so far.
  void clear() noexcept;

  /// Called by the logger: records one message.
  void record(CapturedMessage message);
  /// Whether this capture lets messages through to standard error.
  bool echoes() const noexcept { return echo_; }

private:
  bool echo_;
  std::vector<CapturedMessage> messages_;
};

} // namespace mf

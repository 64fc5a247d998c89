#pragma once

#include "messagefacility/MessageLogger/Severity.h"

#include <sstream>
#include <string>

namespace mf {

/// Messages below this severity are not written to standard error (they are still delivered to
/// captures, see Capture.h). The initial threshold is Severity::Info, so LogDebug is quiet.
void setThreshold(Severity threshold) noexcept;
/// The current threshold for standard error.
Severity threshold() noexcept;

namespace detail {

/// Delivers one finished message: to every active capture, and to standard error when its
/// severity reaches the threshold (verbatim ones regardless of the threshold when `always`).
///
/// Standard-error format, one message per call:
///   decorated:  "%MSG-<tag> <category>: <text>\n"   e.g. "%MSG-Warning Tracking: 3 hits\n"
///   verbatim:   "<text>\n"
/// A text that already ends with a newline gets no second one.
void deliver(std::string const& category, Severity severity, std::string const& text, bool verbatim,
             bool always);

/// A message being composed: collects streamed values and emits one message when destroyed.
/// `Verbatim` messages are written without the "%MSG" decoration; `Always` ones ignore the
/// threshold.
template <Severity Level, bool Verbatim, bool Always> class MessageBuilder {
public:
  /// Starts a message under `category` (for example the module's name).
  explicit MessageBuilder(std::string category) : category_(std::move(category)) {}
  MessageBuilder(MessageBuilder const&) = delete;
  MessageBuilder& operator=(MessageBuilder const&) = delete;
  /// Emits the message composed so far.
  ~MessageBuilder() { deliver(category_, Level, text_.str(), Verbatim, Always); }

  /// Appends a value, formatted as by an std::ostream.
  template <class T> MessageBuilder& operator<<(T const& value) {
    text_ << value;
    return *this;
  }
  /// Applies an ostream manipulator (std::endl, std::setw, ...).
  MessageBuilder& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    text_ << manipulator;
    return *this;
  }
  MessageBuilder& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
    text_ << manipulator;
    return *this;
  }

private:
  std::string category_;
  std::ostringstream text_;
};

} // namespace detail

/// Debug message (quiet on standard error unless the threshold is lowered).
using LogDebug = detail::MessageBuilder<Severity::Debug, false, false>;
/// Informational message.
using LogInfo = detail::MessageBuilder<Severity::Info, false, false>;
/// Informational message written without decoration.
using LogVerbatim = detail::MessageBuilder<Severity::Info, true, false>;
/// Warning.
using LogWarning = detail::MessageBuilder<Severity::Warning, false, false>;
/// Warning written without decoration.
using LogPrint = detail::MessageBuilder<Severity::Warning, true, false>;
/// Error.
using LogError = detail::MessageBuilder<Severity::Error, false, false>;
/// Error written without decoration.
using LogProblem = detail::MessageBuilder<Severity::Error, true, false>;
/// Severe system-level message; always written.
using LogSystem = detail::MessageBuilder<Severity::System, false, true>;
/// Message written without decoration and regardless of the threshold.
using LogAbsolute = detail::MessageBuilder<Severity::System, true, true>;

} // namespace mf

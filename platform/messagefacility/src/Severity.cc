/*
 * Converts severities to and from their upper-case names and their short tags for standard-error
 * lines.
 */
#include "messagefacility/MessageLogger/Severity.h"

#include <algorithm>
#include <cctype>

namespace mf {

std::string_view severityName(Severity severity) noexcept {
  switch (severity) {
  case Severity::Debug:
    return "DEBUG";
  case Severity::Info:
    return "INFO";
  case Severity::Warning:
    return "WARNING";
  case Severity::Error:
    return "ERROR";
  case Severity::System:
    return "SYSTEM";
  }
  // Reached only for a value outside the listed enumerators, for example one made by a cast.
  return "UNKNOWN";
}

std::string_view severityTag(Severity severity) noexcept {
  switch (severity) {
  case Severity::Debug:
    return "Debug";
  case Severity::Info:
    return "Info";
  case Severity::Warning:
    return "Warning";
  case Severity::Error:
    return "Error";
  case Severity::System:
    return "System";
  }
  return "Unknown";
}

std::optional<Severity> severityFromName(std::string_view name) noexcept {
  // System is left out, so a threshold name can never select it.
  for (Severity severity : {Severity::Debug, Severity::Info, Severity::Warning, Severity::Error}) {
    std::string_view const known = severityName(severity);
    // The four-iterator equal also requires matching lengths, so "info" matches INFO but "inf" and
    // an empty name match nothing.
    if (std::equal(name.begin(), name.end(), known.begin(), known.end(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == b;
        })) {
      return severity;
    }
  }
  return std::nullopt;
}

} // namespace mf

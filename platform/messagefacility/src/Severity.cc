#include "messagefacility/MessageLogger/Severity.h"

namespace mf {

std::string_view severityName(Severity severity) noexcept
{
  switch (severity) {
  case Severity::Debug: return "DEBUG";
  case Severity::Info: return "INFO";
  case Severity::Warning: return "WARNING";
  case Severity::Error: return "ERROR";
  case Severity::System: return "SYSTEM";
  }
  return "UNKNOWN";
}

std::string_view severityTag(Severity severity) noexcept
{
  switch (severity) {
  case Severity::Debug: return "Debug";
  case Severity::Info: return "Info";
  case Severity::Warning: return "Warning";
  case Severity::Error: return "Error";
  case Severity::System: return "System";
  }
  return "Unknown";
}

} // namespace mf

#pragma once

#include <optional>
#include <string_view>

namespace mf {

/// How serious a message is, in increasing order.
enum class Severity { Debug, Info, Warning, Error, System };

/// Upper-case name of a severity: "DEBUG", "INFO", "WARNING", "ERROR", "SYSTEM".
std::string_view severityName(Severity severity) noexcept;

/// Short name used in the one-line destination format: "Debug", "Info", "Warning", "Error",
/// "System".
std::string_view severityTag(Severity severity) noexcept;

/// The severity a threshold setting names ("DEBUG", "INFO", "WARNING", "ERROR", any case), or
/// nothing for another text.
std::optional<Severity> severityFromName(std::string_view name) noexcept;

} // namespace mf

#pragma once

// Reads the summary that the validation analyzer ToyTrackValidation logs at the end of a job:
// the test helper of the jobs that run it. Link the target evgen_testing.

#include <regex>
#include <string>

namespace evgen::testing {

/// The numbers of the summary; -1 where the job's output has none.
struct ValidationSummary {
  long events = -1;
  long slices = -1, kept = -1, rejected = -1;
  long tracksX = -1, tracksY = -1, tracks3D = -1;
  long muons = -1, found = -1;

  /// Tracks of every view.
  long Tracks() const { return tracksX + tracksY + tracks3D; }
};

/// The summary in the output `text` of a job.
inline ValidationSummary ReadValidationSummary(const std::string& text) {
  ValidationSummary summary;
  std::smatch match;
  if (std::regex_search(text, match,
                        std::regex(R"(slices (\d+): kept (\d+), rejected (\d+) by)"))) {
    summary.slices = std::stol(match[1]);
    summary.kept = std::stol(match[2]);
    summary.rejected = std::stol(match[3]);
  }
  if (std::regex_search(text, match,
                        std::regex(R"(events (\d+); tracks X (\d+), Y (\d+), 3D (\d+); )"
                                   R"(true muons in kept slices (\d+), found (\d+))"))) {
    summary.events = std::stol(match[1]);
    summary.tracksX = std::stol(match[2]);
    summary.tracksY = std::stol(match[3]);
    summary.tracks3D = std::stol(match[4]);
    summary.muons = std::stol(match[5]);
    summary.found = std::stol(match[6]);
  }
  return summary;
}

} // namespace evgen::testing

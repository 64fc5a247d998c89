#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art {

/// The job runner's command line:
///   vesk -c job.fcl [-s in ...] [-o out] [-T hist.root] [-n N] [--nskip N] [--process-name NAME]
struct JobOptions {
  std::string configFile;               ///< -c / --config
  std::vector<std::string> sourceFiles; ///< -s / --source (repeatable; sets source.fileNames)
  std::string outputFile;               ///< -o / --output (the first output's fileName)
  std::string histogramFile;            ///< -T / --TFileName (services.TFileService.fileName)
  std::optional<long> maxEvents;        ///< -n / --nevts (source.maxEvents)
  std::optional<long> skipEvents;       ///< --nskip (events skipped before processing)
  std::string processName;              ///< --process-name (process_name)
  bool help{false};                     ///< -h / --help

  /// Parses the arguments after the program name; a Configuration error names a bad option.
  static JobOptions parse(std::vector<std::string> const& arguments);
  /// The usage text.
  static std::string usage();
  /// Applies the options to a job document (the overridden keys are replaced or added).
  void applyTo(fhicl::ParameterSet& job) const;
};

} // namespace art

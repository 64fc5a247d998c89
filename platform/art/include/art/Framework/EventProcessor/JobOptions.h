#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art {

/// The job runner's command line (long and short forms, `--option=value`):
///   vesk -c job.fcl [-s in ...] [-o out] [-T hist.root] [-n N] [--nskip N] [--process-name NAME]
///        [--debug-config FILE] [--config-out FILE]
struct JobOptions {
  std::string configFile;               ///< -c / --config
  std::vector<std::string> sourceFiles; ///< -s / --source (repeatable; sets source.fileNames)
  std::string outputFile;               ///< -o / --output (the first output's fileName)
  std::string histogramFile;            ///< -T / --TFileName (services.TFileService.fileName)
  std::optional<long> maxEvents;        ///< -n / --nevts (source.maxEvents; -1 for all)
  std::optional<long> skipEvents;       ///< --nskip (events skipped before processing)
  std::string processName;              ///< --process-name (process_name)
  std::string debugConfig;              ///< --debug-config: write the resolved document, stop
  std::string configOut;                ///< --config-out: write the resolved document, run
  bool help{false};                     ///< -h / --help

  /// Parses the arguments after the program name; a Configuration error names a bad option.
  static JobOptions parse(std::vector<std::string> const& arguments);
  /// The help text: the option table and the exit statuses.
  static std::string usage();
  /// Applies the options to a job document (the overridden keys are replaced or added).
  void applyTo(fhicl::ParameterSet& job) const;
  /// How messages name the key `key` of `job` after applyTo: "-o (outputs.out.fileName)" when an
  /// option set it, else the key.
  std::string roleOf(std::string const& key, fhicl::ParameterSet const& job) const;
  /// Where the job document is: `configFile` itself when it names a file relative to the
  /// current folder (or an absolute one), else the name for a FHICL_FILE_PATH lookup.
  std::string jobDocumentPath() const;
};

} // namespace art

/*
 * Turns a command line into JobOptions and applies them to a FHiCL job document. parse fills the
 * fields through a boost option table, range-checks the event counts and requires -c unless help
 * was asked for. Failures become Configuration exceptions carrying the usage text, which lists the
 * options, exit statuses and stop-signal behaviour. applyTo overwrites document keys with
 * whichever options were given, and roleOf names the option behind such a key for messages.
 */
#include "art/Framework/EventProcessor/JobOptions.h"
#include "art/Framework/EventProcessor/StopSignals.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <boost/program_options.hpp>

#include <csignal>
#include <filesystem>
#include <iomanip>
#include <sstream>

namespace art {

namespace {

namespace po = boost::program_options;

/// The option table; parsed values land in `options`.
po::options_description optionTable(JobOptions& options) {
  // Most values are bound to fields of options, so po::notify writes straight into that object.
  // nevts and nskip stay unbound longs in the variables map so count can range-check them.
  po::options_description table{"Options"};
  table.add_options() //
      ("config,c", po::value(&options.configFile)->value_name("FILE"),
       "the job document (looked for in the current folder, then in FHICL_FILE_PATH)") //
      ("source,s",
       po::value(&options.sourceFiles)->value_name("FILE ...")->multitoken()->composing(),
       "input files of the source (repeatable)") //
      ("output,o", po::value(&options.outputFile)->value_name("FILE"),
       "file name of the first output module") //
      ("TFileName,T", po::value(&options.histogramFile)->value_name("FILE"),
       "file name of the TFileService")                                                         //
      ("nevts,n", po::value<long>()->value_name("N"), "process at most N events (-1: all)")     //
      ("nskip", po::value<long>()->value_name("N"), "skip the first N events of the source")    //
      ("process-name", po::value(&options.processName)->value_name("NAME"), "the process name") //
      ("debug-config", po::value(&options.debugConfig)->value_name("FILE"),
       "write the resolved job document to FILE and stop") //
      ("config-out", po::value(&options.configOut)->value_name("FILE"),
       "write the resolved job document to FILE, then run the job") //
      ("help,h", po::bool_switch(&options.help), "this text");
  return table;
}

// Callers check values.count first, since the entry has to exist. For example, --nevts -2 with
// lowest -1 throws a Configuration error that names the option and the bad value.
long count(po::variables_map const& values, char const* option, long lowest, char const* meaning) {
  long const value = values[option].as<long>();
  if (value < lowest)
    throw Exception(errors::Configuration)
        << "The option --" << option << " needs " << meaning << ", not " << value << "\n";
  return value;
}

std::string exitStatuses() {
  std::ostringstream text;
  text << "Exit status:\n  " << std::setw(5) << 0 << "  the job completed\n";
  // Prints every code from OtherArt through TypeConversion by number; any unnamed value in that
  // range would print as "UnknownCode".
  for (int code = errors::OtherArt; code <= errors::TypeConversion; ++code)
    text << "  " << std::setw(5) << code << "  " << codeName(static_cast<errors::ErrorCodes>(code))
         << " error\n";
  text << "Stop signals: the first SIGINT (Ctrl-C), SIGTERM or SIGHUP stops the job cleanly: the\n"
          "event in progress is finished, the outputs are closed and the summary printed, then\n"
          "the job ends by that same signal, so that a shell loop or make running it stops too\n"
          "(shells report 128+N: "
       << StopSignals::exitStatus(SIGHUP) << " SIGHUP, " << StopSignals::exitStatus(SIGINT)
       << " SIGINT, " << StopSignals::exitStatus(SIGTERM)
       << " SIGTERM). A second signal ends the job at once,\n"
          "leaving the previous output files as they were. A signal ignored when the job starts\n"
          "(nohup, a background job of a script) stays ignored.\n";
  return text.str();
}

} // namespace

std::string JobOptions::usage() {
  // The table needs fields to bind its values to; a throwaway object serves because only the
  // description is printed.
  JobOptions unused;
  std::ostringstream text;
  text << "usage: vesk -c job.fcl [options]\n" << optionTable(unused) << exitStatuses();
  return text.str();
}

JobOptions JobOptions::parse(std::vector<std::string> const& arguments) {
  JobOptions options;
  po::variables_map values;
  try {
    po::store(po::command_line_parser(arguments)
                  .options(optionTable(options))
                  .positional(po::positional_options_description{})
                  .run(),
              values);
    // notify copies the stored values into the bound fields. Its errors, like store's, are
    // po::error and become Configuration errors with the usage text attached.
    po::notify(values);
  } catch (po::error const& error) {
    throw Exception(errors::Configuration) << "Bad command line: " << error.what() << "\n"
                                           << usage();
  }
  // -1 is allowed for --nevts and means all events; --nskip needs 0 or more, so --nskip -1 is
  // rejected.
  if (values.count("nevts"))
    options.maxEvents = count(values, "nevts", -1, "a number of events (-1 for all)");
  if (values.count("nskip"))
    options.skipEvents = count(values, "nskip", 0, "a number of events of 0 or more");
  // --help is allowed without -c so a caller can print the usage.
  if (!options.help && options.configFile.empty())
    throw Exception(errors::Configuration) << "No job document given (-c job.fcl)\n" << usage();
  return options;
}

std::string JobOptions::jobDocumentPath() const {
  std::filesystem::path const path{configFile};
  std::error_code ignored;
  // Absolute names, and names that are not a regular file in the current folder, come back
  // unchanged. The error_code overload keeps a failed file check from throwing. For example,
  // "job.fcl" present in the current folder becomes "./job.fcl".
  if (path.is_absolute() || !std::filesystem::is_regular_file(path, ignored))
    return configFile;
  // "./" keeps the FHiCL reader from looking the name up in FHICL_FILE_PATH.
  return (std::filesystem::path{"."} / path).string();
}

void JobOptions::applyTo(fhicl::ParameterSet& job) const {
  // Each key is replaced only when its option was given; otherwise the document's own value stays.
  if (!sourceFiles.empty())
    job.put_or_replace("source.fileNames", sourceFiles);
  if (maxEvents)
    job.put_or_replace("source.maxEvents", *maxEvents);
  if (skipEvents)
    job.put_or_replace("source.skipEvents", *skipEvents);
  if (!processName.empty())
    job.put_or_replace("process_name", processName);
  if (!histogramFile.empty())
    job.put_or_replace("services.TFileService.fileName", histogramFile);
  if (!outputFile.empty()) {
    // A missing "outputs" counts as an empty table, so the error below reports it.
    auto const outputs =
        job.has_key("outputs") ? job.get<fhicl::ParameterSet>("outputs") : fhicl::ParameterSet{};
    auto const labels = outputs.get_pset_names();
    if (labels.empty())
      throw Exception(errors::Configuration)
          << "-o " << outputFile << " given, but the job has no output module in \"outputs\"\n";
    // Only the first name returned by get_pset_names receives the -o file name; any other output
    // modules keep theirs.
    job.put_or_replace("outputs." + labels.front() + ".fileName", outputFile);
  }
}

// Gives a key for messages, for example "-o (outputs.out.fileName)" when an option set it, or the
// bare key otherwise. The -o case picks the first output label the same way applyTo does. Keys set
// from -n, --nskip or --process-name also come back bare.
std::string JobOptions::roleOf(std::string const& key, fhicl::ParameterSet const& job) const {
  char const* option = nullptr;
  if (key == "source.fileNames" && !sourceFiles.empty())
    option = "-s";
  else if (key == "services.TFileService.fileName" && !histogramFile.empty())
    option = "-T";
  else if (!outputFile.empty() && job.is_key_to_table("outputs")) {
    auto const labels = job.get<fhicl::ParameterSet>("outputs").get_pset_names();
    if (!labels.empty() && key == "outputs." + labels.front() + ".fileName")
      option = "-o";
  }
  return option == nullptr ? key : std::string{option} + " (" + key + ")";
}

} // namespace art

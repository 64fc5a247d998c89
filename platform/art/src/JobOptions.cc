#include "art/Framework/EventProcessor/JobOptions.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <charconv>

namespace art {

namespace {

long parseCount(std::string const& option, std::string const& text) {
  long value = 0;
  auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0)
    throw Exception(errors::Configuration)
        << "The option " << option << " needs a count of 0 or more, not \"" << text << "\"\n";
  return value;
}

} // namespace

std::string JobOptions::usage() {
  return "usage: vesk -c job.fcl [-s input ...] [-o output] [-T hist.root] [-n N] [--nskip N]\n"
         "            [--process-name NAME]\n"
         "  -c, --config FILE       the job document (looked up in FHICL_FILE_PATH)\n"
         "  -s, --source FILE       an input file of the source (repeatable)\n"
         "  -o, --output FILE       file name of the first output module\n"
         "  -T, --TFileName FILE    file name of the TFileService\n"
         "  -n, --nevts N           process at most N events\n"
         "      --nskip N           skip the first N events of the source\n"
         "      --process-name NAME the process name\n"
         "  -h, --help              this text\n";
}

JobOptions JobOptions::parse(std::vector<std::string> const& arguments) {
  JobOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string const& option = arguments[i];
    auto value = [&]() -> std::string const& {
      if (i + 1 >= arguments.size())
        throw Exception(errors::Configuration) << "The option " << option << " needs a value\n";
      return arguments[++i];
    };
    if (option == "-h" || option == "--help")
      options.help = true;
    else if (option == "-c" || option == "--config")
      options.configFile = value();
    else if (option == "-s" || option == "--source") {
      options.sourceFiles.push_back(value());
      // Files may follow -s without repeating it: "-s a.root b.root".
      while (i + 1 < arguments.size() && !arguments[i + 1].starts_with('-'))
        options.sourceFiles.push_back(arguments[++i]);
    } else if (option == "-o" || option == "--output")
      options.outputFile = value();
    else if (option == "-T" || option == "--TFileName")
      options.histogramFile = value();
    else if (option == "-n" || option == "--nevts")
      options.maxEvents = parseCount(option, value());
    else if (option == "--nskip")
      options.skipEvents = parseCount(option, value());
    else if (option == "--process-name")
      options.processName = value();
    else
      throw Exception(errors::Configuration) << "Unknown option \"" << option << "\"\n" << usage();
  }
  if (!options.help && options.configFile.empty())
    throw Exception(errors::Configuration) << "No job document given (-c job.fcl)\n" << usage();
  return options;
}

void JobOptions::applyTo(fhicl::ParameterSet& job) const {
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
    auto const outputs =
        job.has_key("outputs") ? job.get<fhicl::ParameterSet>("outputs") : fhicl::ParameterSet{};
    auto const labels = outputs.get_pset_names();
    if (labels.empty())
      throw Exception(errors::Configuration)
          << "-o " << outputFile << " given, but the job has no output module in \"outputs\"\n";
    job.put_or_replace("outputs." + labels.front() + ".fileName", outputFile);
  }
}

} // namespace art

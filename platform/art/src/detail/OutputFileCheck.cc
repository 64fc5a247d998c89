/*
 * Collects the files that a job configuration reads and writes, each with a role used in messages.
 * Before anything is written, it refuses an output that is also an input and two outputs that
 * share a file. Outputs come from each listed output module's fileName and from the TFileService
 * table, and inputs from source.fileNames.
 */
#include "detail/OutputFileCheck.h"
#include "art_root_io/TFileService.h"
#include "canvas/Utilities/Exception.h"
#include "cetlib/replacement_file.h"
#include "fhiclcpp/ParameterSet.h"

namespace art::detail {

namespace {

std::string roleOf(RoleOfKey const& roleOfKey, std::string const& key) {
  // Without a mapping, the configuration key itself serves as the role.
  return roleOfKey ? roleOfKey(key) : key;
}

} // namespace

std::vector<JobFile> outputFilesOf(fhicl::ParameterSet const& job,
                                   std::vector<std::string> const& outputLabels,
                                   RoleOfKey const& roleOfKey) {
  std::vector<JobFile> files;
  for (std::string const& label : outputLabels) {
    std::string const key = "outputs." + label + ".fileName";
    // Output modules without a fileName atom are skipped.
    if (job.is_key_to_atom(key))
      files.push_back({roleOf(roleOfKey, key), job.get<std::string>(key)});
  }
  if (job.is_key_to_table("services.TFileService")) {
    std::string const key = "services.TFileService.fileName";
    files.push_back(
        {roleOf(roleOfKey, key), job.get<std::string>(key, TFileService::defaultFileName)});
  }
  return files;
}

std::vector<JobFile> inputFilesOf(fhicl::ParameterSet const& job, RoleOfKey const& roleOfKey) {
  std::vector<JobFile> files;
  if (job.is_key_to_sequence("source.fileNames"))
    for (std::string const& name : job.get<std::vector<std::string>>("source.fileNames"))
      files.push_back({"the input file of " + roleOf(roleOfKey, "source.fileNames"), name});
  return files;
}

void refuseClashingFiles(std::vector<JobFile> const& inputs, std::vector<JobFile> const& outputs) {
  for (std::size_t index = 0; index < outputs.size(); ++index) {
    JobFile const& output = outputs[index];
    for (JobFile const& input : inputs)
      if (cet::same_file(output.name, input.name))
        throw Exception(errors::Configuration)
            << output.role << " \"" << output.name << "\" is " << input.role << " \"" << input.name
            << "\": the job would replace its own input, so nothing was written. Write the "
               "output to another file.\n";
    // Comparing only with earlier outputs reports each pair once, naming the later output first.
    for (std::size_t other = 0; other < index; ++other)
      if (cet::same_file(output.name, outputs[other].name))
        throw Exception(errors::Configuration)
            << output.role << " \"" << output.name << "\" is also written by "
            << outputs[other].role << " (\"" << outputs[other].name
            << "\"): every output needs a file of its own, so nothing was written.\n";
  }
}

} // namespace art::detail

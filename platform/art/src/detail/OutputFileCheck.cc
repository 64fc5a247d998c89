#include "detail/OutputFileCheck.h"
#include "art_root_io/TFileService.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace art::detail {

namespace {

/// A file named in the job document and the key that names it.
struct JobFile {
  std::string key;
  std::string name;
};

/// What a file name stands for: an existing file by device and inode; a file still to be made
/// by its folder's device and inode and its name there (or, in a missing folder, its path).
struct Identity {
  dev_t device{0};
  ino_t inode{0};
  std::string name;
  bool operator==(Identity const&) const = default;
};

std::optional<Identity> existingFile(std::string const& name) {
  struct stat status {};
  if (::stat(name.c_str(), &status) != 0)
    return std::nullopt;
  return Identity{status.st_dev, status.st_ino, ""};
}

Identity outputIdentity(std::string const& name) {
  if (auto const existing = existingFile(name))
    return *existing;
  std::filesystem::path const path{name};
  auto const folder = existingFile(path.has_parent_path() ? path.parent_path().string() : ".");
  if (folder)
    return Identity{folder->device, folder->inode, path.filename().string()};
  return Identity{0, 0, std::filesystem::absolute(path).lexically_normal().string()};
}

std::vector<JobFile> outputFiles(fhicl::ParameterSet const& job,
                                 std::vector<std::string> const& outputLabels) {
  std::vector<JobFile> files;
  for (std::string const& label : outputLabels) {
    std::string const key = "outputs." + label + ".fileName";
    if (job.is_key_to_atom(key))
      files.push_back({key, job.get<std::string>(key)});
  }
  if (job.is_key_to_table("services.TFileService"))
    files.push_back(
        {"services.TFileService.fileName",
         job.get<std::string>("services.TFileService.fileName", TFileService::defaultFileName)});
  return files;
}

std::vector<JobFile> inputFiles(fhicl::ParameterSet const& job) {
  std::vector<JobFile> files;
  if (job.is_key_to_sequence("source.fileNames"))
    for (std::string const& name : job.get<std::vector<std::string>>("source.fileNames"))
      files.push_back({"source.fileNames", name});
  return files;
}

} // namespace

void refuseClashingOutputFiles(fhicl::ParameterSet const& job,
                               std::vector<std::string> const& outputLabels) {
  std::vector<JobFile> const outputs = outputFiles(job, outputLabels);
  std::vector<JobFile> const inputs = inputFiles(job);
  std::vector<Identity> identities;
  for (JobFile const& output : outputs) {
    Identity const identity = outputIdentity(output.name);
    for (JobFile const& input : inputs)
      if (existingFile(input.name) == identity)
        throw Exception(errors::Configuration)
            << output.key << " \"" << output.name << "\" is the input file \"" << input.name
            << "\" of " << input.key
            << ": the job would replace its own input. Write the output to another file.\n";
    for (std::size_t other = 0; other < identities.size(); ++other)
      if (identities[other] == identity)
        throw Exception(errors::Configuration)
            << output.key << " \"" << output.name << "\" is also written by " << outputs[other].key
            << " (\"" << outputs[other].name << "\"): every output needs a file of its own.\n";
    identities.push_back(identity);
  }
}

} // namespace art::detail

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art::detail {

/// A file a job reads or writes, with the role that names it in messages: an output's role is the
/// key or option that names it ("-o (outputs.out.fileName)"), an input's says what it is ("the job
/// document", "the input file of source.fileNames").
struct JobFile {
  std::string role;
  std::string name;
};

/// Names the role of a job-document key ("-o (outputs.out.fileName)" when a command-line option
/// set it); the key itself by default.
using RoleOfKey = std::function<std::string(std::string const& key)>;

/// The files the outputs of `job` write: the fileName of each output module of `outputLabels`
/// that has one, and TFileService's file when the service is configured.
std::vector<JobFile> outputFilesOf(fhicl::ParameterSet const& job,
                                   std::vector<std::string> const& outputLabels,
                                   RoleOfKey const& roleOfKey = {});

/// The files the source of `job` reads: source.fileNames.
std::vector<JobFile> inputFilesOf(fhicl::ParameterSet const& job, RoleOfKey const& roleOfKey = {});

/// Refuses, before anything is written, outputs that clash: an output that is one of `inputs`,
/// or that another output writes (cet::same_file: the same device and inode where the file
/// exists, the same resolved path where it does not). Throws art::Exception Configuration naming
/// both roles and files.
void refuseClashingFiles(std::vector<JobFile> const& inputs, std::vector<JobFile> const& outputs);

} // namespace art::detail

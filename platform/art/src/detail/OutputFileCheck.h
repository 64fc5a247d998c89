#pragma once

#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art::detail {

/// Refuses, before anything is opened, a job whose output files clash: the `fileName` of an
/// output module of `outputLabels` or of the file service that is one of the input files of
/// `source.fileNames` (the same device and inode, however spelled or linked), or that two outputs
/// write. Throws art::Exception Configuration naming the file and the keys.
void refuseClashingOutputFiles(fhicl::ParameterSet const& job,
                               std::vector<std::string> const& outputLabels);

} // namespace art::detail

#pragma once

#include "art_root_io/TFileDirectory.h"

#include <memory>
#include <string>

namespace fhicl {
class ParameterSet;
}

class TFile;

namespace art {

class ActivityRegistry;
class ModuleDescription;

/// The file service: a ROOT file (`fileName`, default "hist.root"; the job runner's -T sets it)
/// with one directory per module label. make<T>() from a module creates the object in the
/// directory named after the calling module's label; the file is written and closed when the
/// service is destroyed at the end of the job.
class TFileService : public TFileDirectory {
public:
  TFileService(fhicl::ParameterSet const& pset, ActivityRegistry& activities);
  ~TFileService();
  TFileService(TFileService const&) = delete;
  TFileService& operator=(TFileService const&) = delete;

  /// The file.
  TFile& file() const;
  std::string const& fileName() const noexcept { return fileName_; }
  /// The label of the module now being called ("" outside module calls).
  std::string const& currentModuleLabel() const noexcept { return currentModuleLabel_; }

private:
  void enterModule(ModuleDescription const& description);
  void leaveModule(ModuleDescription const& description);

  std::string fileName_;
  std::string currentModuleLabel_;
  std::unique_ptr<TFile> file_;
};

} // namespace art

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
class PartialOutputFile;

/// The file service: a ROOT file (`fileName`, default "hist.root"; the job runner's -T sets it)
/// with one directory per module label. make<T>() from a module creates the object in the
/// directory named after the calling module's label. The file is written under a temporary name
/// (see PartialOutputFile) and replaces `fileName` when it is written and closed: at the end of
/// the job (a failure to finish it fails the job), or when the service is destroyed after a job
/// that failed once it had begun. A job that failed before it began leaves `fileName` as it was.
class TFileService : public TFileDirectory {
public:
  /// The file written when the configuration names none.
  static constexpr char const* defaultFileName = "hist.root";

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
  /// Writes every object, closes the file and moves it over `fileName`.
  void closeFile();

  std::string fileName_;
  std::string currentModuleLabel_;
  std::unique_ptr<PartialOutputFile> partial_;
  std::unique_ptr<TFile> file_;
  bool jobBegan_{false};
  bool closed_{false};
};

} // namespace art

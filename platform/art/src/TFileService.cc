/*
 * Provides a ROOT file that modules fill with their objects, each under a directory named by its
 * label. The current label follows activity signals sent around each module's construction and
 * calls. The file is written under a temporary name and moved onto fileName at the end of the job,
 * or at destruction if the job began but never ended.
 */
#include "art_root_io/TFileService.h"
#include "art/Framework/IO/PartialOutputFile.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include "TFile.h"

namespace art {

TFileService::TFileService(fhicl::ParameterSet const& pset, ActivityRegistry& activities)
    : TFileDirectory{*this, "", ""}, fileName_{pset.get<std::string>("fileName", defaultFileName)},
      partial_{std::make_unique<PartialOutputFile>(
          fileName_, "TFileService (services.TFileService.fileName)")} {
  // TContext puts ROOT's current directory back when the constructor ends, so creating the file
  // does not redirect other objects into it.
  TDirectory::TContext keepCurrent;
  // The file, its errors, and the paths of booked objects name the file the user asked for.
  file_ = TFile::RecreateAs(partial_->temporaryName(), fileName_.c_str());
  if (file_->IsZombie())
    throw Exception(errors::Configuration)
        << "TFileService cannot create the file \"" << fileName_ << "\" (services.TFileService."
        << "fileName): " << file_->GetErrorMessage() << "\n";
  // Both construction and processing set the label, so objects booked in a module constructor also
  // land under that module's directory.
  activities.sPreModuleConstruction.watch(this, &TFileService::enterModule);
  activities.sPostModuleConstruction.watch(this, &TFileService::leaveModule);
  activities.sPreModule.watch(this, &TFileService::enterModule);
  activities.sPostModule.watch(this, &TFileService::leaveModule);
  activities.sPostBeginJob.watch([this] { jobBegan_ = true; });
  activities.sPostEndJob.watch(this, &TFileService::closeFile);
}

TFileService::~TFileService() {
  if (closed_ || !jobBegan_)
    return; // written already, or nothing to keep: the temporary file goes, fileName stays
  try {
    closeFile();
  } catch (std::exception const& error) {
    // A failure is logged instead of thrown, because the destructor must not throw.
    mf::LogError("TFileService") << error.what();
  }
}

void TFileService::closeFile() {
  if (closed_)
    return;
  // Set before writing, so after a failure neither a second call nor the destructor tries again.
  closed_ = true;
  TDirectory::TContext keepCurrent;
  partial_->closeAndReplace([this] {
    file_->Write();
    file_->Close();
  });
}

TFile& TFileService::file() const {
  return *file_;
}

void TFileService::enterModule(ModuleDescription const& description) {
  currentModuleLabel_ = description.moduleLabel();
}

void TFileService::leaveModule(ModuleDescription const&) {
  currentModuleLabel_.clear();
}

} // namespace art

DEFINE_ART_LINKED_SERVICE(art::TFileService, "TFileService")

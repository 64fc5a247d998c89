#include "art_root_io/TFileService.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include "TFile.h"

namespace art {

TFileService::TFileService(fhicl::ParameterSet const& pset, ActivityRegistry& activities)
    : TFileDirectory{*this, "", ""}, fileName_{pset.get<std::string>("fileName", "hist.root")} {
  TDirectory::TContext keepCurrent;
  file_ = std::make_unique<TFile>(fileName_.c_str(), "RECREATE");
  if (file_->IsZombie())
    throw Exception(errors::Configuration)
        << "TFileService cannot create the file \"" << fileName_ << "\" (services.TFileService."
        << "fileName): " << file_->GetErrorMessage() << "\n";
  activities.sPreModuleConstruction.watch(this, &TFileService::enterModule);
  activities.sPostModuleConstruction.watch(this, &TFileService::leaveModule);
  activities.sPreModule.watch(this, &TFileService::enterModule);
  activities.sPostModule.watch(this, &TFileService::leaveModule);
}

TFileService::~TFileService() {
  try {
    TDirectory::TContext keepCurrent;
    file_->Write();
    file_->Close();
  } catch (std::exception const& error) {
    mf::LogError("TFileService") << "Writing \"" << fileName_ << "\" failed: " << error.what();
  }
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

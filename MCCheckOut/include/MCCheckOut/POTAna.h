#pragma once

#include "art/Framework/Core/EDAnalyzer.h"

#include <memory>
#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}
namespace sumdata {
struct POTSum;
}

namespace mcchk {

/// Per-subrun accounts of the beam exposure and of the events a job processed.
///
/// At every begin-subrun the subrun's sumdata::POTSum (input tag PotLabel) is copied and logged
/// under the category "POTAna"; events are counted; at every end-subrun the event count, the POT,
/// the POT per spill and the events per POT are logged and recorded; at the end of the job the
/// records become five TH1F in the file service ("fNeventsPOTSubrun", "pot_subrun",
/// "pot_spill_subrun", "nevents_subrun", "fNevents").
///
/// Each instance counts its own events. A subrun without POT records 0 events per POT, one
/// without spills 0 POT per spill, each with a warning naming run and subrun.
class POTAna : public art::EDAnalyzer {
public:
  /// Reads PotLabel (required); MCTruthModuleLabel is read only by reconfigure.
  explicit POTAna(fhicl::ParameterSet const& pset);
  ~POTAna() override;

  /// Counts the event, in the job and in the current subrun.
  void analyze(art::Event const& evt) override;
  /// Allocates the module's copy of the subrun summary.
  void beginJob() override;
  /// Books and fills the five histograms through the file service.
  void endJob() override;
  /// Reads MCTruthModuleLabel, then PotLabel; both required. A missing MCTruthModuleLabel
  /// throws before PotLabel is read, so the previous PotLabel stays.
  void reconfigure(fhicl::ParameterSet const& pset) override;
  /// Copies the subrun's sumdata::POTSum (ProductNotFound when absent) and logs it.
  void beginSubRun(art::SubRun const& sr) override;
  /// Logs and records the subrun's event count and exposure, then starts the count afresh.
  void endSubRun(art::SubRun const& sr) override;

private:
  int fNevents = 0;                         ///< events seen by this instance in the job
  int fEventsInSubrun = 0;                  ///< events seen by this instance in the subrun
  std::vector<double> fNeventsSubrun;       ///< per ended subrun: event count
  std::vector<double> fNeventsPOTSubrun;    ///< per ended subrun: events per POT
  std::vector<double> fPOTSubrun;           ///< per ended subrun: POT
  std::vector<double> fPOTSpillSubrun;      ///< per ended subrun: POT per spill
  std::unique_ptr<sumdata::POTSum> fPOTSum; ///< copy of the current subrun's summary
  std::string fMCTruthModuleLabel;          ///< read at reconfigure; unused
  std::string fPotLabel;                    ///< input tag of the subrun's POTSum
};

} // namespace mcchk

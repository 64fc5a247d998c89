// The protons-on-target analyzer: per-subrun exposure and event counts, histogrammed at the end
// of the job.
#include "MCCheckOut/POTAna.h"

#include "SummaryData/POTSum.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include "TH1F.h"

#include <cstddef>
#include <vector>

namespace mcchk {

// Only PotLabel is read here; without it the constructor throws. MCTruthModuleLabel stays empty
// until reconfigure.
POTAna::POTAna(fhicl::ParameterSet const& pset)
    : art::EDAnalyzer(pset), fPotLabel(pset.get<std::string>("PotLabel")) {}

POTAna::~POTAna() = default;

void POTAna::analyze(art::Event const&) {
  // The job count is never reset; the subrun count is reset at each endSubRun.
  ++fNevents;
  ++fEventsInSubrun;
}

void POTAna::beginJob() {
  // beginSubRun writes through this pointer, so beginJob must run before the first subrun begins.
  fPOTSum = std::make_unique<sumdata::POTSum>();
}

void POTAna::endJob() {
  art::ServiceHandle<art::TFileService> tfs;
  int const nSubruns = static_cast<int>(fNeventsSubrun.size());
  double const low = -0.5;
  // There are nSubruns + 1 bins of width 1, centred on 0 to nSubruns; for example, 2 subruns give
  // 3 bins over [-0.5, 2.5]. Subrun i fills the bin at x = i, so the last bin stays empty; with no
  // subruns the single bin is empty.
  double const high = nSubruns + 0.5;

  auto* eventsPerPOT =
      tfs->make<TH1F>("fNeventsPOTSubrun", "Total number of events", nSubruns + 1, low, high);
  eventsPerPOT->GetXaxis()->SetTitle("Run number");
  eventsPerPOT->GetYaxis()->SetTitle("Events per POT");

  auto* pot = tfs->make<TH1F>("pot_subrun", "POT", nSubruns + 1, low, high);
  pot->GetXaxis()->SetTitle("Run number");
  pot->GetYaxis()->SetTitle("POT");
  pot->GetYaxis()->SetTitleOffset(1.2);

  auto* potPerSpill = tfs->make<TH1F>("pot_spill_subrun", "POT per spill", nSubruns + 1, low, high);
  potPerSpill->GetXaxis()->SetTitle("Run number");
  potPerSpill->GetYaxis()->SetTitle("POT per spill");
  potPerSpill->GetYaxis()->SetTitleOffset(1.2);

  auto* events =
      tfs->make<TH1F>("nevents_subrun", "Total number of events", nSubruns + 1, low, high);
  events->GetXaxis()->SetTitle("Run number");
  events->GetYaxis()->SetTitle("Events");

  auto* total = tfs->make<TH1F>("fNevents", "Total number of events", 1, -0.5, 0.5);

  // The job count is filled once, as a weight at x = 0, so the histogram has one entry.
  total->Fill(0, fNevents);
  struct Record {
    TH1F* histogram;
    // The record binds a reference to a member vector, so the values are read in place.
    std::vector<double> const& values;
  };
  for (Record const& record :
       {Record{eventsPerPOT, fNeventsPOTSubrun}, Record{pot, fPOTSubrun},
        Record{potPerSpill, fPOTSpillSubrun}, Record{events, fNeventsSubrun}}) {
    // Each value is filled as a weight, giving one entry per ended subrun.
    for (std::size_t i = 0; i < record.values.size(); ++i)
      record.histogram->Fill(static_cast<double>(i), record.values[i]);
  }
}

void POTAna::reconfigure(fhicl::ParameterSet const& pset) {
  // This key is read first; if it is missing, the throw leaves the previous PotLabel in place.
  fMCTruthModuleLabel = pset.get<std::string>("MCTruthModuleLabel");
  fPotLabel = pset.get<std::string>("PotLabel");
}

void POTAna::beginSubRun(art::SubRun const& sr) {
  // An absent summary throws ProductNotFound here, before anything is copied.
  auto const summary = sr.getValidHandle<sumdata::POTSum>(fPotLabel);
  // The fields are copied so that endSubRun divides by this subrun's own exposure.
  fPOTSum->totpot = summary->totpot;
  fPOTSum->totgoodpot = summary->totgoodpot;
  fPOTSum->totspills = summary->totspills;
  fPOTSum->goodspills = summary->goodspills;

  mf::LogInfo("POTAna") << "fPOTSum This sub run has " << fPOTSum->totspills
                        << " total spills with an exposure of " << fPOTSum->totpot << " POT "
                        << "\n"
                        << "with cuts on beam quality, there are " << fPOTSum->goodspills
                        << " good spills with an exposure of " << fPOTSum->totgoodpot << "\n";
}

void POTAna::endSubRun(art::SubRun const& sr) {
  double const count = fEventsInSubrun;
  double const totpot = fPOTSum->totpot;
  // Without POT or without spills a ratio does not exist; 0 is recorded so that the histograms'
  // sums stay finite.
  double eventsPerPOT = 0;
  // For example, 3 events over 1e13 POT give 3e-13 events per POT.
  if (totpot != 0)
    eventsPerPOT = count / totpot;
  else
    mf::LogWarning("POTAna") << "events per POT recorded as 0: no POT in run " << sr.run()
                             << ", subrun " << sr.subRun() << "\n";
  double potPerSpill = 0;
  // For example, 1e13 POT in 2 spills give 5e12 POT per spill.
  if (fPOTSum->totspills != 0)
    potPerSpill = totpot / fPOTSum->totspills;
  else
    mf::LogWarning("POTAna") << "POT per spill recorded as 0: no spills in run " << sr.run()
                             << ", subrun " << sr.subRun() << "\n";

  mf::LogInfo("POTAna") << "Event Number " << fEventsInSubrun << "\n";
  mf::LogInfo("POTAna") << "Subrun Number " << sr.subRun() << "\n";
  mf::LogInfo("POTAna") << "Event per POT " << eventsPerPOT << "\n";

  // The four vectors each grow by one element per subrun, so index i refers to the same subrun in
  // all of them.
  fNeventsPOTSubrun.push_back(eventsPerPOT);
  fPOTSubrun.push_back(totpot);
  fPOTSpillSubrun.push_back(potPerSpill);
  fNeventsSubrun.push_back(count);

  // The count is reset so that events of the next subrun are counted from zero.
  fEventsInSubrun = 0;
}

} // namespace mcchk

DEFINE_ART_MODULE(mcchk::POTAna)

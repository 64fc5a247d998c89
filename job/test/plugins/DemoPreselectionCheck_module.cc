// Reads the demo's event file: every slice that a filter list of the preselection (label
// Preselection) names must have no track of the track finder (label Tracks, its track-to-slice
// association), which leaves listed slices out; any such track throws. endJob prints
// "DemoPreselectionCheck: <E> events, <T> tracks in <K> slices, <L> listed slices, none tracked".

#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <set>
#include <string>

namespace jobtest {

class DemoPreselectionCheck : public art::EDAnalyzer {
public:
  explicit DemoPreselectionCheck(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fPreselection(pset.get<std::string>("Preselection")),
        fTracks(pset.get<std::string>("Tracks")) {}

  void analyze(art::Event const& event) override {
    ++fEvents;
    std::set<art::Ptr<rb::Cluster>> listed;
    for (auto const& slice :
         event.getValidHandle<rb::FilterList<rb::Cluster>>(fPreselection)->fFiltered)
      listed.insert(slice);
    fListed += static_cast<long>(listed.size());
    // Without a track product the track finder did not run: the event had no slice left.
    art::Handle<art::Assns<rb::Track, rb::Cluster>> links;
    if (!event.getByLabel(fTracks, links))
      return;
    std::set<art::Ptr<rb::Cluster>> tracked;
    for (auto const& [track, slice] : *links) {
      if (listed.count(slice) != 0)
        throw art::Exception(art::errors::LogicError)
            << "DemoPreselectionCheck: event " << event.event() << ": track " << track.key()
            << " lies in slice " << slice.key() << ", which the preselection listed\n";
      tracked.insert(slice);
      ++fTracked;
    }
    fTrackedSlices += static_cast<long>(tracked.size());
  }

  void endJob() override {
    std::printf("DemoPreselectionCheck: %ld events, %ld tracks in %ld slices, %ld listed slices, "
                "none tracked\n",
                fEvents, fTracked, fTrackedSlices, fListed);
  }

private:
  std::string fPreselection;
  std::string fTracks;
  long fEvents = 0;
  long fTracked = 0;
  long fTrackedSlices = 0;
  long fListed = 0;
};

} // namespace jobtest

DEFINE_ART_MODULE(jobtest::DemoPreselectionCheck)

/*
 * Runs one of two track algorithms on each non-noise slice of the event, keeps the tracks that
 * have cells, and associates each kept track with its slice. The constructor calls reconfigure
 * first, so the algorithm choice follows TrackingAlgEnumeration. Then produce runs that algorithm
 * slice by slice and puts both products.
 */
#include "TrackFit/CosmicTrack.h"

#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "Utilities/AssociationUtil.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "fhiclcpp/ParameterSet.h"
#include "trkalg/CosmicTrackAlg.h"
#include "trkalg/WindowTrackingAlg.h"

#include <vector>

namespace trk {

CosmicTrack::CosmicTrack(const fhicl::ParameterSet& pset) : art::EDProducer(pset) {
  reconfigure(pset);
  produces<std::vector<rb::Track>>();
  produces<art::Assns<rb::Track, rb::Cluster>>();

  const auto algPSet = pset.get<fhicl::ParameterSet>("TrackAlgPSet");
  // Value 1 selects the window algorithm; any other value, including the default 0, selects the
  // cosmic one.
  if (fTrackAlgEnum == 1)
    fTrkAlg = std::make_unique<trk::WindowTrackingAlg>(algPSet);
  else
    fTrkAlg = std::make_unique<trk::CosmicTrackAlg>(algPSet);
}

CosmicTrack::~CosmicTrack() = default;

void CosmicTrack::reconfigure(const fhicl::ParameterSet& pset) {
  fClusterInput = pset.get<std::string>("ClusterInput");
  fTrackAlgEnum = pset.get<int>("TrackingAlgEnumeration", 0);
}

void CosmicTrack::produce(art::Event& evt) {
  auto tracks = std::make_unique<std::vector<rb::Track>>();
  auto assns = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();

  art::Handle<std::vector<rb::Cluster>> sliceHandle;
  evt.getByLabel(fClusterInput, sliceHandle);
  std::vector<art::Ptr<rb::Cluster>> slices;
  for (std::size_t i = 0; i < sliceHandle->size(); ++i)
    slices.emplace_back(sliceHandle, i);

  for (const auto& slice : slices) {
    if (slice.isNonnull() && slice->IsNoise())
      continue;
    const rb::Cluster* sliceForAlg = slice.isNonnull() ? slice.get() : nullptr;
    for (const auto& track : fTrkAlg->MakeTrack(sliceForAlg)) {
      // A track with no X and no Y cells is dropped and gets no association.
      if (track.NXCell() + track.NYCell() == 0)
        continue;
      tracks->push_back(track);
      // Called after push_back, so the product vector already holds the new track when its slice
      // association is made.
      util::CreateAssn(*this, evt, *tracks, slice, *assns);
    }
  }

  evt.put(std::move(tracks));
  evt.put(std::move(assns));
}

} // namespace trk

DEFINE_ART_MODULE(trk::CosmicTrack)

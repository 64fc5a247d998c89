// Test producer: one 2-D track per view of every non-noise slice, holding all the slice's hits
// of that view, so that the validation analyzer can be run without a track finder.

#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace evgentest {

class ToyCheatTracks : public art::EDProducer {
public:
  explicit ToyCheatTracks(fhicl::ParameterSet const& pset)
      : art::EDProducer(pset), fSliceLabel(pset.get<std::string>("SliceLabel")) {
    produces<std::vector<rb::Track>>();
  }

  void produce(art::Event& event) override {
    auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fSliceLabel);
    auto tracks = std::make_unique<std::vector<rb::Track>>();
    for (std::size_t s = 0; s < slices->size(); ++s) {
      rb::Cluster const& slice = (*slices)[s];
      if (slice.IsNoise())
        continue;
      for (geo::View_t view : {geo::kX, geo::kY}) {
        if (slice.NCell(view) == 0)
          continue;
        rb::Cluster hits(view, static_cast<int>(s));
        for (unsigned int i = 0; i < slice.NCell(view); ++i)
          hits.Add(slice.Cell(view, i));
        tracks->emplace_back(hits, 0.0, 0.0, 0.0, 1.0, static_cast<int>(s));
      }
    }
    event.put(std::move(tracks));
  }

private:
  std::string fSliceLabel;
};

} // namespace evgentest

DEFINE_ART_MODULE(evgentest::ToyCheatTracks)

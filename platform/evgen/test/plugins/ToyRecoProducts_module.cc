// Test producer: reconstruction-like products made deterministically from the toy simulation's
// hits and slices (label SimLabel), with every member of every class set away from its default,
// so that a stored copy that lost a member differs from one made afresh. Puts:
//   std::vector<rb::CellHit>   the hits with shifted times and alternating timing flags
//   std::vector<rb::Prong>, std::vector<rb::Shower>, std::vector<rb::Track>,
//   std::vector<rb::Vertex>, std::vector<rb::PID>   per non-noise slice
//   rb::FilterList<rb::Cluster>   the noise slices
//   art::Assns<rb::Track, rb::Cluster>   each track with its slice
//   art::Assns<rb::Prong, rb::CellHit>   each prong with its hits

#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/PID.h"
#include "RecoBase/Prong.h"
#include "RecoBase/Shower.h"
#include "RecoBase/Track.h"
#include "RecoBase/Vertex.h"
#include "TVector3.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "fhiclcpp/ParameterSet.h"

#include <memory>
#include <string>
#include <vector>

namespace evgentest {

/// Makes the products listed above from the toy simulation's hits and slices.
class ToyRecoProducts : public art::EDProducer {
public:
  // Every product put in produce must be declared here with the same type, or art rejects the put.
  explicit ToyRecoProducts(fhicl::ParameterSet const& pset)
      : art::EDProducer(pset), fSimLabel(pset.get<std::string>("SimLabel")) {
    produces<std::vector<rb::CellHit>>();
    produces<std::vector<rb::Prong>>();
    produces<std::vector<rb::Shower>>();
    produces<std::vector<rb::Track>>();
    produces<std::vector<rb::Vertex>>();
    produces<std::vector<rb::PID>>();
    produces<rb::FilterList<rb::Cluster>>();
    produces<art::Assns<rb::Track, rb::Cluster>>();
    produces<art::Assns<rb::Prong, rb::CellHit>>();
  }

  void produce(art::Event& event) override {
    auto const hits = event.getValidHandle<std::vector<rb::CellHit>>(fSimLabel);
    auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fSimLabel);

    // Hit i's time grows by 0.5 * i, e.g. hit 4 by 2.0, and its good-timing flag is true for even
    // i and false for odd.
    auto shifted = std::make_unique<std::vector<rb::CellHit>>();
    for (std::size_t i = 0; i < hits->size(); ++i) {
      rb::CellHit hit = (*hits)[i];
      hit.SetTNS(hit.TNS() + 0.5f * static_cast<float>(i), i % 2 == 0);
      shifted->push_back(hit);
    }

    auto prongs = std::make_unique<std::vector<rb::Prong>>();
    auto showers = std::make_unique<std::vector<rb::Shower>>();
    auto tracks = std::make_unique<std::vector<rb::Track>>();
    auto vertices = std::make_unique<std::vector<rb::Vertex>>();
    auto pids = std::make_unique<std::vector<rb::PID>>();
    auto vetoed = std::make_unique<rb::FilterList<rb::Cluster>>();
    auto trackSlices = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();
    auto prongHits = std::make_unique<art::Assns<rb::Prong, rb::CellHit>>();
    // PtrMakers make Ptrs into the track and prong products before they are put; each Ptr's index
    // must be the element's final position, hence size() - 1 right after each push.
    art::PtrMaker<rb::Track> const trackPtr(event);
    art::PtrMaker<rb::Prong> const prongPtr(event);

    for (std::size_t s = 0; s < slices->size(); ++s) {
      rb::Cluster const& slice = (*slices)[s];
      art::Ptr<rb::Cluster> const slicePtr(slices, s);
      // Noise slices only go into the filter list; no prong, shower, track, vertex or PID is made
      // for them.
      if (slice.IsNoise()) {
        vetoed->Add(slicePtr);
        continue;
      }
      double const n = static_cast<double>(s);
      // Cluster ID is 100 + s, and hit i gets weight 0.5 + 0.25 * i, e.g. 1.0 for i = 2; the copy
      // is flagged noise for odd s.
      rb::Cluster weighted(geo::kXorY, 100 + static_cast<int>(s));
      for (unsigned int i = 0; i < slice.NCell(); ++i)
        weighted.Add(slice.Cell(i), 0.5 + 0.25 * i);
      weighted.SetNoise(s % 2 == 1);
      // Prong ID is 200 + s, starting at (1.5 * s, -2, 3.25).
      prongs->emplace_back(weighted, TVector3(1.5 * n, -2.0, 3.25), TVector3(0.0, 0.6, 0.8),
                           200 + static_cast<int>(s));
      // One association pair per slice hit, all to the prong just added.
      for (unsigned int i = 0; i < slice.NCell(); ++i)
        prongHits->addSingle(prongPtr(prongs->size() - 1), slice.Cell(i));

      showers->emplace_back(slice.AllCells(), TVector3(-1.0, n, 7.5), TVector3(0.6, 0.0, 0.8),
                            TVector3(10.0 + n, 20.0, 30.5), 300 + static_cast<int>(s));
      // Flagged noise so that member is set away from its default.
      showers->back().SetNoise(true);

      // One 2-D track per view with hits, ID 400 + s, weights 1 + i; each point is cell * 4 + 0.5
      // and plane * 6.6, so a first hit in cell 3, plane 2 starts at 12.5, 13.2.
      for (geo::View_t view : {geo::kX, geo::kY}) {
        if (slice.NCell(view) == 0)
          continue;
        rb::Cluster ofView(view, static_cast<int>(s));
        for (unsigned int i = 0; i < slice.NCell(view); ++i)
          ofView.Add(slice.Cell(view, i), 1.0 + i);
        rb::CellHit const& first = *slice.Cell(view, 0);
        rb::Track track(ofView, first.Cell() * 4.0 + 0.5, first.Plane() * 6.6, 0.3, 0.95,
                        400 + static_cast<int>(s));
        for (unsigned int i = 1; i < slice.NCell(view); ++i) {
          rb::CellHit const& hit = *slice.Cell(view, i);
          track.AppendTrajectoryPoint(hit.Cell() * 4.0 + 0.5, hit.Plane() * 6.6);
        }
        tracks->push_back(track);
        trackSlices->addSingle(trackPtr(tracks->size() - 1), slicePtr);
      }
      // A 3-D track of all the slice's hits, ID 500 + s, with one extra point at z = 40.
      rb::Track spatial(slice.AllCells(), TVector3(n, 1.0, 2.0), TVector3(0.0, 0.0, 1.0),
                        500 + static_cast<int>(s));
      spatial.AppendTrajectoryPoint(TVector3(n, 1.5, 40.0));
      tracks->push_back(spatial);
      trackSlices->addSingle(trackPtr(tracks->size() - 1), slicePtr);

      // For s = 2 the vertex is (2, -4, 6.5) at t 20.25.
      vertices->emplace_back(1.0 * n, -2.0 * n, 3.0 * n + 0.5, 10.0 * n + 0.25);
      // PDG 13 + s and value 0.125 * s + 0.5, e.g. 15 and 0.75 for s = 2.
      pids->emplace_back(13 + static_cast<int>(s), 0.125 * n + 0.5);
    }
    // Exactly one default PID is appended per event, even when there are no slices.
    pids->emplace_back(); // a result not computed yet

    // Each put hands the product to the event; the unique_ptr is empty afterwards.
    event.put(std::move(shifted));
    event.put(std::move(prongs));
    event.put(std::move(showers));
    event.put(std::move(tracks));
    event.put(std::move(vertices));
    event.put(std::move(pids));
    event.put(std::move(vetoed));
    event.put(std::move(trackSlices));
    event.put(std::move(prongHits));
  }

private:
  // Label of the hits and slices that every product here is built from.
  std::string fSimLabel;
};

} // namespace evgentest

DEFINE_ART_MODULE(evgentest::ToyRecoProducts)

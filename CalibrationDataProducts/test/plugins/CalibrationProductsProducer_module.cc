// Puts the calibration products of CalibrationJobValues.h and CalibrationRecordValues.h: per
// event the drift responses, a profile, hits, calibration tracks (whose Ptrs name the hits),
// DCM statistics, summaries, offsets, mean responses, histogram and profile maps, reconstructed
// tracks and the associations of track k with hit, calibration track and DCM statistics k in
// both directions (the reverse direction as "back", pairs in reverse order); per run the
// attenuation profiles under the instance "block0".
#include "CalibrationJobValues.h"
#include "CalibrationRecordValues.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <map>
#include <memory>
#include <vector>

namespace calibjob {

/// The writing side of the job test.
class CalibrationProductsProducer : public art::EDProducer {
public:
  explicit CalibrationProductsProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<caldp::DriftResponse>>();
    produces<caldp::LiteProfile>();
    produces<caldp::AttenProfilesMap, art::InRun>("block0");
    produces<std::vector<caldp::PCHit>>();
    produces<std::vector<caldp::TCTrack>>();
    produces<std::vector<caldp::DCMStat>>();
    produces<std::vector<caldp::DCMSummary>>();
    produces<caldp::DCMSummary>();
    produces<std::vector<caldp::DCMOffset>>();
    produces<std::map<int, caldp::MeanStruct>>();
    produces<caldp::AttenHistsMap>();
    produces<std::map<geo::OfflineChan, caldp::AttenHists>>();
    produces<std::map<geo::OfflineChan, caldp::AttenProfiles>>();
    produces<std::vector<rb::Track>>();
    ProducesBoth<caldp::PCHit>();
    ProducesBoth<caldp::TCTrack>();
    ProducesBoth<caldp::DCMStat>();
  }

  void produce(art::Event& event) override {
    const unsigned n = event.event();
    event.put(std::make_unique<std::vector<caldp::DriftResponse>>(DriftResponses(n)));
    event.put(std::make_unique<caldp::LiteProfile>(Profile(n)));

    auto hits = std::make_unique<std::vector<caldp::PCHit>>();
    auto calibrationTracks = std::make_unique<std::vector<caldp::TCTrack>>();
    auto stats = std::make_unique<std::vector<caldp::DCMStat>>();
    auto tracks = std::make_unique<std::vector<rb::Track>>();
    const art::PtrMaker<caldp::PCHit> hitPtr(event);
    for (unsigned k = 0; k < kRecordCount; ++k) {
      hits->push_back(Hit(n, k));
      const TrackLayout layout = Layout(n, k);
      caldp::TCTrack& calibrationTrack = calibrationTracks->emplace_back();
      calibrationTrack.AddPCHit(hitPtr(layout.xHit), geo::kX);
      calibrationTrack.AddPCHit(hitPtr(layout.yHit), geo::kY);
      calibrationTrack.AddDropPCHit(hitPtr(layout.dropHit));
      calibrationTrack.SetStart(layout.start);
      calibrationTrack.SetStop(layout.stop);
      calibrationTrack.SetTotalLength(layout.totalLength);
      calibrationTrack.SetFiberVelocity(layout.fiberVelocity);
      stats->push_back(Stat(n, k));
      tracks->emplace_back().SetID(50 + static_cast<int>(k));
    }
    event.put(std::move(hits));
    event.put(std::move(calibrationTracks));
    event.put(std::move(stats));
    event.put(std::move(tracks));
    event.put(std::make_unique<std::vector<caldp::DCMSummary>>(
        std::vector{Summary(n, 1000), Summary(n + 1, 2000)}));
    event.put(std::make_unique<caldp::DCMSummary>(Summary(n, 3000)));
    event.put(
        std::make_unique<std::vector<caldp::DCMOffset>>(std::vector{Offset(n, 0), Offset(n, 1)}));
    event.put(std::make_unique<std::map<int, caldp::MeanStruct>>(Means(n)));
    event.put(std::make_unique<caldp::AttenHistsMap>(HistsMap(n)));
    event.put(std::make_unique<std::map<geo::OfflineChan, caldp::AttenHists>>(HistsByChannel(n)));
    event.put(
        std::make_unique<std::map<geo::OfflineChan, caldp::AttenProfiles>>(ProfilesByChannel(n)));
    PutBoth<caldp::PCHit>(event);
    PutBoth<caldp::TCTrack>(event);
    PutBoth<caldp::DCMStat>(event);
  }

  void endRun(art::Run& run) override {
    run.put(std::make_unique<caldp::AttenProfilesMap>(RunProfiles(run.run())), "block0");
  }

private:
  template <class R> void ProducesBoth() {
    produces<art::Assns<rb::Track, R>>();
    produces<art::Assns<R, rb::Track>>("back");
  }

  /// Track k with record k: forward in order, "back" in reverse order.
  template <class R> static void PutBoth(art::Event& event) {
    const art::PtrMaker<rb::Track> track(event);
    const art::PtrMaker<R> record(event);
    auto forward = std::make_unique<art::Assns<rb::Track, R>>();
    auto backward = std::make_unique<art::Assns<R, rb::Track>>();
    for (unsigned k = 0; k < kRecordCount; ++k) {
      forward->addSingle(track(k), record(k));
    }
    for (unsigned k = kRecordCount; k-- > 0;) {
      backward->addSingle(record(k), track(k));
    }
    event.put(std::move(forward));
    event.put(std::move(backward), "back");
  }
};

} // namespace calibjob

DEFINE_ART_MODULE(calibjob::CalibrationProductsProducer)

// Compares the calibration products read from a file with CalibrationJobValues.h and
// CalibrationRecordValues.h, the hits also through the calibration tracks' Ptrs, hits,
// calibration tracks and DCM statistics also through both directions of their track
// associations, and the first hit of event 1 also with numbers written here. Any difference
// throws. With Check, only the product types listed (see art/testing/CheckedProducts.h).
// endJob prints "CalibrationProductsChecker checked <N> events and <M> runs".
#include "CalibrationJobValues.h"
#include "CalibrationRecordValues.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/testing/CheckedProducts.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace calibjob {

/// The reading side of the job test.
class CalibrationProductsChecker : public art::EDAnalyzer {
public:
  // Source is the producer's label used for every read. fChecked, built from the same parameter
  // set, decides which product types are checked and whether Ptrs are followed.
  explicit CalibrationProductsChecker(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSource{pset.get<std::string>("Source")}, fChecked{pset} {}

  void analyze(art::Event const& event) override {
    // The event number n drives every expected value, just as it does in the producer.
    const unsigned n = event.event();
    const auto responses = DriftResponses(n);
    // The drift responses are compared pairwise in list order using the shared ResponseDifference.
    CheckList<caldp::DriftResponse>(
        event, n, "drift response", responses.size(),
        [&responses](std::size_t k) { return responses[k]; }, ResponseDifference);
    if (fChecked.Checks<caldp::LiteProfile>()) {
      const auto profile = event.getValidHandle<caldp::LiteProfile>(fSource);
      if (const std::string what = ProfileDifference(Profile(n), *profile); !what.empty()) {
        Fail("event", n, "profile " + what);
      }
    }
    // These checks each return early for product types that fChecked leaves out, so a partial
    // selection still runs them all.
    CheckRecords(event, n);
    CheckSummaries(event, n);
    CheckMaps(event, n);
    CheckAssociations(event, n);
    // The event is counted only after every check passes, because any failure throws before this
    // line.
    ++fEvents;
  }

  // Runs are counted even when the profile map is not checked.
  void endRun(art::Run const& run) override {
    ++fRuns;
    if (!fChecked.Checks<caldp::AttenProfilesMap>())
      return;
    // The run product is read from the instance block0 of the same source label.
    const auto map = run.getValidHandle<caldp::AttenProfilesMap>(art::InputTag{fSource, "block0"});
    if (const std::string what = MapDifference(RunProfiles(run.run()), *map); !what.empty()) {
      Fail("run", run.run(), "profiles " + what);
    }
  }

  void endJob() override {
    std::printf("CalibrationProductsChecker checked %u events and %u runs\n", fEvents, fRuns);
  }

private:
  // Every mismatch throws a LogicError that names where it happened (event or run), the number and
  // the label. Because it never returns, callers need no code after a failure.
  [[noreturn]] static void Fail(const char* where, unsigned number, const std::string& what) {
    throw art::Exception(art::errors::LogicError)
        << "CalibrationProductsChecker, " << where << " " << number << ": " << what << "\n";
  }

  /// Each item of the list read equals the expected one (`expected(k)`).
  template <class T, class Expected, class Difference>
  void CheckList(art::Event const& event, unsigned n, const std::string& what, std::size_t count,
                 Expected expected, Difference difference) const {
    // Unchecked types are skipped before any read, so the product need not exist in the file.
    if (!fChecked.Checks<std::vector<T>>())
      return;
    const auto read = event.getValidHandle<std::vector<T>>(fSource);
    // The count is checked first, so the indexed reads below stay within the vector.
    if (read->size() != count)
      Fail("event", n, what + " count");
    for (std::size_t k = 0; k < count; ++k) {
      // The difference function receives the expected item first and the read item second.
      if (const std::string differs = difference(expected(k), (*read)[k]); !differs.empty())
        Fail("event", n, what + " " + std::to_string(k) + ": " + differs);
    }
  }

  /// Hits, calibration tracks (with the hits reached through their Ptrs), DCM statistics and
  /// reconstructed tracks.
  void CheckRecords(art::Event const& event, unsigned n) const {
    CheckList<caldp::PCHit>(
        event, n, "hit", kRecordCount, [n](std::size_t k) { return Hit(n, k); }, HitDifference);
    CheckList<caldp::DCMStat>(
        event, n, "DCM statistics", kRecordCount, [n](std::size_t k) { return Stat(n, k); },
        StatDifference);
    // Tracks are compared only by identifier, expected to be 50 + k. The lambda returns a C
    // string, which becomes the std::string label.
    CheckList<rb::Track>(
        event, n, "track", kRecordCount, [](std::size_t k) { return 50 + static_cast<int>(k); },
        [](int id, const rb::Track& track) { return track.ID() == id ? "" : "identifier"; });
    // Here expected(k) is just the index, so the difference function can rebuild the layout and
    // the hits itself.
    CheckList<caldp::TCTrack>(
        event, n, "calibration track", kRecordCount, [](std::size_t k) { return k; },
        [this, n](std::size_t k, const caldp::TCTrack& track) {
          return CalibrationTrackDifference(n, static_cast<unsigned>(k), track);
        });
    // The count was checked above, so front() exists. Hit 0 of event 1 is compared with the
    // numbers written here, independently of Hit(n, k).
    if (n == 1 && fChecked.Checks<std::vector<caldp::PCHit>>()) {
      const caldp::PCHit& hit = event.getValidHandle<std::vector<caldp::PCHit>>(fSource)->front();
      if (hit.Plane() != 100 || hit.Cell() != 383 || hit.Diblock() != 14 || hit.DCM() != 12 ||
          hit.APD() != 31 || hit.Pixel() != -7 || hit.View() != geo::kY || hit.PE() != 101.5f ||
          hit.Path() != 6.25f || hit.W() != -712.125f || hit.TrueMeV() != 1.0e-3f ||
          hit.TruePE() != 99.75f || hit.TNS() != 218001.5f || !hit.GoodTime() ||
          hit.FlightLen() != 1500.5f || hit.ReadDist() != 345.0f || hit.PoissonLambda() != 0.3f) {
        Fail("event", n, "hit 0 differs from the written numbers");
      }
    }
  }

  /// Track k of event n against its layout: one hit in each list, reached through its Ptr when
  /// Ptrs are followed.
  std::string CalibrationTrackDifference(unsigned n, unsigned k,
                                         const caldp::TCTrack& track) const {
    // Each Ptr list is paired with the hit key its layout expects: X, then Y, then dropped.
    const TrackLayout layout = Layout(n, k);
    const std::pair<const std::vector<art::Ptr<caldp::PCHit>>*, unsigned> lists[] = {
        {&track.XPCHits(), layout.xHit},
        {&track.YPCHits(), layout.yHit},
        {&track.DropPCHits(), layout.dropHit}};
    for (const auto& [list, key] : lists) {
      // Each list must hold exactly one Ptr, and its key must equal the layout's key.
      if (list->size() != 1 || list->front().key() != key)
        return "hit list";
      if (!fChecked.FollowsPtrs())
        continue;
      // Dereferencing the Ptr loads the hit from the event. This is done only when fChecked
      // follows Ptrs.
      if (const std::string what = HitDifference(Hit(n, key), *list->front()); !what.empty())
        return "hit reached through its Ptr: " + what;
    }
    // The vectors are compared component by component with exact equality.
    const auto same = [](const TVector3& a, const TVector3& b) {
      return a.X() == b.X() && a.Y() == b.Y() && a.Z() == b.Z();
    };
    if (!same(track.Start(), layout.start) || !same(track.Stop(), layout.stop))
      return "start or stop";
    if (track.TotalLength() != layout.totalLength || track.FiberVelocity() != layout.fiberVelocity)
      return "length or fibre velocity";
    return {};
  }

  /// Summaries (list and single) and offsets.
  void CheckSummaries(art::Event const& event, unsigned n) const {
    // The list holds Summary(n, 1000) and Summary(n + 1, 2000), matching the producer's order.
    CheckList<caldp::DCMSummary>(
        event, n, "summary", 2,
        [n](std::size_t k) { return Summary(n + static_cast<unsigned>(k), 1000 * (k + 1)); },
        SummaryDifference);
    // The single summary is expected to be Summary(n, 3000).
    if (fChecked.Checks<caldp::DCMSummary>()) {
      if (const std::string what = SummaryDifference(
              Summary(n, 3000), *event.getValidHandle<caldp::DCMSummary>(fSource));
          !what.empty())
        Fail("event", n, "single summary: " + what);
    }
    CheckList<caldp::DCMOffset>(
        event, n, "offset", 2, [n](std::size_t k) { return Offset(n, static_cast<unsigned>(k)); },
        OffsetDifference);
    // The last offset's statistics are compared with the literal 251, in addition to the list
    // comparison against Offset(n, 1).
    if (fChecked.Checks<std::vector<caldp::DCMOffset>>() &&
        event.getValidHandle<std::vector<caldp::DCMOffset>>(fSource)->back().Stats() != 251)
      Fail("event", n, "statistics of offset 1");
  }

  /// Mean responses and the histogram and profile maps.
  void CheckMaps(art::Event const& event, unsigned n) const {
    using MeanMap = std::map<int, caldp::MeanStruct>;
    using HistsByChan = std::map<geo::OfflineChan, caldp::AttenHists>;
    using ProfilesByChan = std::map<geo::OfflineChan, caldp::AttenProfiles>;
    // Each map type is checked only when selected. A mismatch reports the first differing label.
    if (fChecked.Checks<MeanMap>()) {
      if (const std::string what =
              MeansDifference(Means(n), *event.getValidHandle<MeanMap>(fSource));
          !what.empty())
        Fail("event", n, "mean responses: " + what);
    }
    if (fChecked.Checks<HistsByChan>()) {
      if (const std::string what = HistsByChannelDifference(
              HistsByChannel(n), *event.getValidHandle<HistsByChan>(fSource));
          !what.empty())
        Fail("event", n, "histograms by channel: " + what);
    }
    if (fChecked.Checks<ProfilesByChan>()) {
      if (const std::string what = ProfilesByChannelDifference(
              ProfilesByChannel(n), *event.getValidHandle<ProfilesByChan>(fSource));
          !what.empty())
        Fail("event", n, "profiles by channel: " + what);
    }
    if (!fChecked.Checks<caldp::AttenHistsMap>())
      return;
    // A copy: looking a channel up inserts it when missing.
    caldp::AttenHistsMap read = *event.getValidHandle<caldp::AttenHistsMap>(fSource);
    const auto planes = read.GetAllHistsByPlane();
    // Exactly two planes, 3 and 900, are expected, and each must have 5 entries.
    if (planes.size() != 2 || planes.count(3) != 1 || planes.count(900) != 1 ||
        planes.at(3).size() != 5 || planes.at(900).size() != 5)
      Fail("event", n, "histogram map channels");
    caldp::AttenHistsMap expected = HistsMap(n);
    // The channels compared are plane 3, cell 7 and plane 900, cell 0. Both maps are non-const
    // copies, because GetHists may insert a missing channel.
    for (const auto& [plane, cell] : {std::pair{3, 7}, std::pair{900, 0}}) {
      if (const std::string what =
              HistsDifference(expected.GetHists(plane, cell), read.GetHists(plane, cell));
          !what.empty())
        Fail("event", n, "histogram map, plane " + std::to_string(plane) + ": " + what);
    }
  }

  /// Track k with record k, both directions ("back" in reverse order), the tracks and records
  /// reached through the Ptrs when they are followed; `difference(k, reached)` compares a
  /// reached record with the one written under key k.
  template <class R, class Difference>
  void CheckBoth(art::Event const& event, unsigned n, const std::string& what,
                 Difference difference) const {
    // The forward associations hold pair k as track k with record k, in order.
    if (fChecked.Checks<art::Assns<rb::Track, R>>()) {
      const auto forward = event.getValidHandle<art::Assns<rb::Track, R>>(fSource);
      if (forward->size() != kRecordCount)
        Fail("event", n, what + " association count");
      for (unsigned k = 0; k < kRecordCount; ++k) {
        const auto& [track, record] = (*forward)[k];
        CheckPair(n, what, k, track, record, difference);
      }
    }
    if (fChecked.Checks<art::Assns<R, rb::Track>>()) {
      const auto backward =
          event.getValidHandle<art::Assns<R, rb::Track>>(art::InputTag{fSource, "back"});
      if (backward->size() != kRecordCount)
        Fail("event", n, "back " + what + " association count");
      for (unsigned k = 0; k < kRecordCount; ++k) {
        // The back associations are stored in reverse, so record k is found at position
        // kRecordCount - 1 - k, and the last pair holds k = 0.
        const auto& [record, track] = (*backward)[kRecordCount - 1 - k];
        CheckPair(n, "back " + what, k, track, record, difference);
      }
    }
  }

  /// One pair of track k and record k.
  template <class R, class Difference>
  void CheckPair(unsigned n, const std::string& what, unsigned k, const art::Ptr<rb::Track>& track,
                 const art::Ptr<R>& record, Difference difference) const {
    // Keys are compared before any dereference, so a wrong key fails without loading a product.
    if (track.key() != k || record.key() != k)
      Fail("event", n, what + " association keys, pair " + std::to_string(k));
    if (!fChecked.FollowsPtrs())
      return;
    // Dereferencing the track Ptr loads the track from the event, and its identifier must be 50 +
    // k.
    if (track->ID() != 50 + static_cast<int>(k))
      Fail("event", n, what + " association, track reached through pair " + std::to_string(k));
    if (const std::string differs = difference(k, *record); !differs.empty())
      Fail("event", n,
           what + " association, record reached through pair " + std::to_string(k) + ": " +
               differs);
  }

  /// The track associations of hits, calibration tracks (whose own hit Ptrs are followed too)
  /// and DCM statistics.
  void CheckAssociations(art::Event const& event, unsigned n) const {
    // Each lambda rebuilds the record written under key k and compares it with the one reached
    // through the association.
    CheckBoth<caldp::PCHit>(event, n, "track-hit", [n](unsigned k, const caldp::PCHit& hit) {
      return HitDifference(Hit(n, k), hit);
    });
    // Calibration tracks reached this way have their own hit Ptrs followed too, through
    // CalibrationTrackDifference.
    CheckBoth<caldp::TCTrack>(event, n, "track-calibration track",
                              [this, n](unsigned k, const caldp::TCTrack& track) {
                                return CalibrationTrackDifference(n, k, track);
                              });
    CheckBoth<caldp::DCMStat>(
        event, n, "track-statistics",
        [n](unsigned k, const caldp::DCMStat& stat) { return StatDifference(Stat(n, k), stat); });
  }

  // This is the module label from the Source parameter, used for every event and run read.
  std::string fSource;
  // This decides which product types are read and whether Ptrs are dereferenced.
  art::testing::CheckedProducts fChecked;
  // This counts the events that passed all checks and is printed by endJob.
  unsigned fEvents = 0;
  // This counts the runs ended, including those whose profile map was not checked, and is printed
  // by endJob.
  unsigned fRuns = 0;
};

} // namespace calibjob

// This registers the analyzer as an art module plugin.
DEFINE_ART_MODULE(calibjob::CalibrationProductsChecker)

// Test analyzer: checks the products of ToyDetSim in a job and prints one line per event and
// per subrun for the test to compare. A broken invariant throws, so the job fails.

#include "BackTracker/BackTracker.h"
#include "Calibrator/Calibrator.h"
#include "ChannelInfo/BadChanList.h"
#include "Geometry/Geometry.h"
#include "Geometry/HardwareChannelMap.h"
#include "Geometry/LiveGeometry.h"
#include "RawData/RawDigit.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "Simulation/FLSHit.h"
#include "SimulationBase/MCTruth.h"
#include "SummaryData/POTSum.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Utilities/InputTag.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace evgentest {

// Reads the hits, slices, truths and digits that SimLabel put and throws cet::exception at the
// first broken rule, so a job that finishes has checked every event; the printed lines only
// summarize what passed.
class ToyDetSimCheck : public art::EDAnalyzer {
public:
  // SimLabel is required; TruthClusters and CheckServices default to false, so a minimal
  // configuration runs only the per-event product checks and the subrun exposure line.
  explicit ToyDetSimCheck(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fLabel(pset.get<std::string>("SimLabel")),
        fTruthClusters(pset.get<bool>("TruthClusters", false)),
        fCheckServices(pset.get<bool>("CheckServices", false)) {}

  /// With CheckServices, reports what the live-geometry, bad-channel and calibrator services
  /// answer, to show that the job made them from its configuration.
  void beginJob() override {
    if (!fCheckServices)
      return;
    // InstrumentedDetEnds fills all four by reference; only front and back are printed.
    double front = 0, back = 0, front2 = 0, back2 = 0;
    art::ServiceHandle<geo::LiveGeometry>()->InstrumentedDetEnds(front, back, front2, back2);
    art::ServiceHandle<chaninfo::BadChanList> badChannels;
    // The calibrator is asked for a reco hit of a made-up cell hit; only whether it came back
    // calibrated is printed.
    rb::RecoHit const calibrated = art::ServiceHandle<calib::Calibrator>()->MakeRecoHit(
        rb::CellHit(0, 3, geo::kX, 80.0f, 0, 0.0f), 0.0);
    // Bools print as 0 or 1 with no separator between the two bad-channel answers, so channel
    // (1,2) bad and (2,1) good prints "bad 10".
    std::cout << "ToyDetSimCheck services live " << front << " " << back << " bad "
              << badChannels->IsBad(1, 2) << badChannels->IsBad(2, 1) << " calibrated "
              << calibrated.IsCalibrated() << "\n";
  }

  void analyze(art::Event const& event) override {
    auto const hits = event.getValidHandle<std::vector<rb::CellHit>>(fLabel);
    auto const slices = event.getValidHandle<std::vector<rb::Cluster>>(fLabel);
    auto const truths = event.getValidHandle<std::vector<simb::MCTruth>>(fLabel);
    // The noise slice must sit at index 0; an empty slice list fails here too.
    if (slices->empty() || !slices->front().IsNoise())
      throw cet::exception("ToyDetSimCheck") << "the first slice must be the noise slice\n";
    std::map<std::size_t, int> sliceCount;
    for (std::size_t s = 0; s < slices->size(); ++s) {
      rb::Cluster const& slice = (*slices)[s];
      // Every slice ID must equal its index, and no slice other than slice 0 may be noise.
      if (slice.ID() != static_cast<int>(s) || (s > 0 && slice.IsNoise()))
        throw cet::exception("ToyDetSimCheck") << "slice " << s << " has ID " << slice.ID() << "\n";
      for (auto const& hit : slice.AllCells()) {
        // Each slice hit's Ptr must point into this same SimLabel hit vector, not into some other
        // product.
        if (hit.id() != hits.id())
          throw cet::exception("ToyDetSimCheck") << "slice hit from another product\n";
        // Counts, per hit key, how many slices hold that hit.
        ++sliceCount[hit.key()];
      }
    }
    // The map has one entry per distinct sliced hit, so equal sizes mean as many distinct hits are
    // sliced as the product holds; the next loop then demands each exactly once, e.g. key 3 in two
    // slices throws "hit 3 is in 2 slices".
    if (sliceCount.size() != hits->size())
      throw cet::exception("ToyDetSimCheck")
          << "hits in slices " << sliceCount.size() << " of " << hits->size() << "\n";
    for (auto const& [key, count] : sliceCount)
      if (count != 1)
        throw cet::exception("ToyDetSimCheck")
            << "hit " << key << " is in " << count << " slices\n";

    auto const digits = event.getValidHandle<std::vector<rawdata::RawDigit>>(fLabel);
    // Digits are parallel to hits: digit i must describe hit i.
    if (digits->size() != hits->size())
      throw cet::exception("ToyDetSimCheck") << "one digit per hit expected\n";
    geo::HardwareChannelMap const channelMap(*art::ServiceHandle<geo::Geometry>());
    for (std::size_t i = 0; i < hits->size(); ++i) {
      rb::CellHit const& hit = (*hits)[i];
      rawdata::RawDigit const& digit = (*digits)[i];
      // The logical channel must give the hit's plane and cell, and the DAQ channel, decoded and
      // mapped through the geometry's hardware map, must give the same channel, so both encodings
      // agree.
      geo::OfflineChan const channel = geo::HardwareChannelMap::FromLogicalChannel(digit.Channel());
      if (channel.Plane() != hit.Plane() || channel.Cell() != hit.Cell() ||
          digit.ADC() != hit.ADC() || !digit.IsMC() ||
          !(channelMap.Offline(geo::HardwareChannelMap::DecodeDaqChannel(digit.DaqChannel())) ==
            channel))
        throw cet::exception("ToyDetSimCheck") << "digit " << i << " does not match its hit\n";
    }

    art::ServiceHandle<cheat::BackTracker> backTracker;
    // Without truth for this event the slice-to-interaction checks below cannot run.
    if (!backTracker->HaveTruthInfo())
      throw cet::exception("ToyDetSimCheck") << "no truth in the back-tracker\n";
    // Ptrs to every hit form the full set that SliceToMCTruth weighs each slice against.
    std::vector<art::Ptr<rb::CellHit>> allHits;
    for (std::size_t i = 0; i < hits->size(); ++i)
      allHits.emplace_back(hits, i);
    // Starts at 1 to skip the noise slice; the best match must have a purity above 0.5, so a
    // purity of exactly 0.5 fails.
    for (std::size_t s = 1; s < slices->size(); ++s) {
      auto const matches = backTracker->SliceToMCTruth((*slices)[s].AllCells(), allHits);
      if (matches.empty() || matches.front().purity <= 0.5)
        throw cet::exception("ToyDetSimCheck")
            << "slice " << s << " does not belong to one interaction\n";
    }
    // The noise slice's hit count is passed so the truth clusters must cover every other hit.
    if (fTruthClusters)
      CheckTruthClusters(event, slices->front().NCell(), hits->size());
    // The summed PE includes the hits of the noise slice.
    double pe = 0;
    for (auto const& hit : *hits)
      pe += hit.PE();
    std::cout << "ToyDetSimCheck event " << event.event() << " hits " << hits->size() << " pe "
              << pe << " slices " << slices->size() << " truths " << truths->size() << "\n";
  }

  // Prints the subrun exposure stored under SimLabel, with no checks.
  void endSubRun(art::SubRun const& subRun) override {
    auto const exposure = subRun.getValidHandle<sumdata::POTSum>(fLabel);
    std::cout << "ToyDetSimCheck subrun spills " << exposure->totspills << " good "
              << exposure->goodspills << " pot " << exposure->totpot << "\n";
  }

private:
  /// Each truth cluster holds the hits its particle dominates; together they hold every
  /// signal hit once, and the association lists exactly the cluster's hits.
  void CheckTruthClusters(art::Event const& event, std::size_t noiseHits,
                          std::size_t allHits) const {
    // Truth clusters are the "truth" instance of SimLabel.
    auto const clusters =
        event.getValidHandle<std::vector<rb::Cluster>>(art::InputTag(fLabel, "truth"));
    // hitsOf.at(c) lists the associated hits of cluster c, in the order of the cluster vector.
    art::FindManyP<rb::CellHit> const hitsOf(clusters, event, art::InputTag(fLabel, "truth"));
    art::ServiceHandle<cheat::BackTracker> backTracker;
    std::size_t heldHits = 0;
    int previousId = -1;
    for (std::size_t c = 0; c < clusters->size(); ++c) {
      rb::Cluster const& cluster = (*clusters)[c];
      // IDs must be multiples of 1000 and strictly rising; previousId starts at -1 so a first ID
      // of 0 passes. For example 1000 then 3000 pass, 3000 then 2000 fails, 1500 fails.
      if (cluster.ID() % 1000 != 0 || cluster.ID() <= previousId)
        throw cet::exception("ToyDetSimCheck")
            << "truth cluster IDs must be 1000 * track id, ascending\n";
      previousId = cluster.ID();
      // Both lists are sorted before comparing, so order is ignored but a duplicate on one side
      // still makes them differ.
      std::vector<art::Ptr<rb::CellHit>> linked = hitsOf.at(c);
      auto const cells = cluster.AllCells();
      std::vector<art::Ptr<rb::CellHit>> held(cells.begin(), cells.end());
      std::sort(linked.begin(), linked.end());
      std::sort(held.begin(), held.end());
      if (linked != held)
        throw cet::exception("ToyDetSimCheck") << "the association differs from the cluster\n";
      for (unsigned int i = 0; i < cluster.NCell(); ++i) {
        // The first track IDE of each hit must belong to the cluster's particle, e.g. track 7 for
        // cluster 7000.
        auto const ides = backTracker->HitToTrackIDE(cluster.Cell(i));
        if (ides.empty() || ides.front().trackID * 1000 != cluster.ID())
          throw cet::exception("ToyDetSimCheck") << "hit not dominated by the cluster's particle\n";
      }
      heldHits += cluster.NCell();
    }
    // With 40 hits and 5 in the noise slice, the clusters must hold 35 hits between them.
    if (heldHits + noiseHits != allHits)
      throw cet::exception("ToyDetSimCheck") << "truth clusters miss hits\n";
    std::cout << "ToyDetSimCheck truth clusters " << clusters->size() << "\n";
  }

  std::string fLabel;
  bool fTruthClusters;
  bool fCheckServices;
};

} // namespace evgentest

// Registers the analyzer so art can load it by its class name.
DEFINE_ART_MODULE(evgentest::ToyDetSimCheck)

// Test analyzer of a job that reads an event file written by ToyDetSim (label StoredSim) and
// ToyRecoProducts (label StoredReco), and that makes the same products afresh with the same
// configuration (labels FreshSim and FreshReco). Every product is compared field by field through
// the classes' public accessors; every Ptr (slice hits, filter list, associations) is resolved on
// both sides, its key compared and its product matched (stored Ptrs must point into stored
// products, fresh ones into fresh products); the associations are also read from their other
// side (art::FindManyP from hits and slices). The subrun exposure is checked against the events
// seen in the subrun times POTPerSpill. Optionally, the tracks and track-slice associations of
// other track finders are compared too: StoredTracks and FreshTracks, lists of labels in pairs.
// endJob prints
//   "ToyStoredProductsCheck: <events> events, <values> values, <differences> differences"
// and lists the first differences, then throws when there was any.

#include "RawData/RawDigit.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/PID.h"
#include "RecoBase/Prong.h"
#include "RecoBase/Shower.h"
#include "RecoBase/Track.h"
#include "RecoBase/Vertex.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCTruth.h"
#include "SummaryData/POTSum.h"
#include "TLorentzVector.h"
#include "TVector3.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/SubRun.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace evgentest {

namespace {

// Vectors print as "(x, y, z)", so a difference shows all components.
std::string Text(TVector3 const& v) {
  std::ostringstream out;
  out << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ")";
  return out.str();
}

// Four-vectors print as "(x, y, z, t)".
std::string Text(TLorentzVector const& v) {
  std::ostringstream out;
  out << "(" << v.X() << ", " << v.Y() << ", " << v.Z() << ", " << v.T() << ")";
  return out.str();
}

// Other values go through operator<<, so bools print as 1 or 0.
template <class V> std::string Text(V const& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

} // namespace

/// Compares stored products with products made afresh, as described above.
class ToyStoredProductsCheck : public art::EDAnalyzer {
public:
  // StoredTracks and FreshTracks default to empty, which skips the extra track comparisons.
  explicit ToyStoredProductsCheck(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer(pset), fStoredSim(pset.get<std::string>("StoredSim")),
        fFreshSim(pset.get<std::string>("FreshSim")),
        fStoredReco(pset.get<std::string>("StoredReco")),
        fFreshReco(pset.get<std::string>("FreshReco")),
        fPOTPerSpill(pset.get<double>("POTPerSpill")),
        fStoredTracks(pset.get<std::vector<std::string>>("StoredTracks", {})),
        fFreshTracks(pset.get<std::vector<std::string>>("FreshTracks", {})) {
    // The two lists pair by index, so their sizes must match.
    if (fStoredTracks.size() != fFreshTracks.size())
      throw art::Exception(art::errors::Configuration)
          << "ToyStoredProductsCheck: StoredTracks and FreshTracks must pair up labels\n";
  }

  // fWhere prefixes every difference found in this event; the stored-to-fresh product map is
  // cleared and rebuilt by the Lists calls below.
  void analyze(art::Event const& event) override {
    fWhere = "event " + std::to_string(event.event());
    fFreshIdOf.clear();
    // Fetching hits and slices first records their ids, so slice hit Ptrs and association Ptrs
    // compared later find their fresh product.
    auto const hits = Lists<rb::CellHit>(event, fStoredSim, fFreshSim);
    auto const slices = Lists<rb::Cluster>(event, fStoredSim, fFreshSim);
    // "label:truth" selects the truth instance of each label.
    auto const truthClusters =
        Lists<rb::Cluster>(event, fStoredSim + ":truth", fFreshSim + ":truth");
    auto const tracks = Lists<rb::Track>(event, fStoredReco, fFreshReco);
    auto const prongs = Lists<rb::Prong>(event, fStoredReco, fFreshReco);

    // Each list compares element i with element i; a list that lost or gained an element shows up
    // in the count and shifts no other index.
    CompareLists("hit", hits, &ToyStoredProductsCheck::CompareHit);
    CompareLists("slice", slices, &ToyStoredProductsCheck::CompareCluster);
    CompareLists("truth cluster", truthClusters, &ToyStoredProductsCheck::CompareCluster);
    CompareAssns<rb::Cluster, rb::CellHit>(event, ":truth", fStoredSim, fFreshSim);
    CompareLists("truth", Lists<simb::MCTruth>(event, fStoredSim, fFreshSim),
                 &ToyStoredProductsCheck::CompareTruth);
    CompareLists("particle", Lists<sim::Particle>(event, fStoredSim, fFreshSim),
                 &ToyStoredProductsCheck::CompareSimParticle);
    CompareLists("deposit", Lists<sim::FLSHit>(event, fStoredSim, fFreshSim),
                 &ToyStoredProductsCheck::CompareDeposit);
    CompareLists("digit", Lists<rawdata::RawDigit>(event, fStoredSim, fFreshSim),
                 &ToyStoredProductsCheck::CompareDigit);

    CompareLists("shifted hit", Lists<rb::CellHit>(event, fStoredReco, fFreshReco),
                 &ToyStoredProductsCheck::CompareHit);
    CompareLists("prong", prongs, &ToyStoredProductsCheck::CompareProng);
    CompareLists("shower", Lists<rb::Shower>(event, fStoredReco, fFreshReco),
                 &ToyStoredProductsCheck::CompareShower);
    CompareLists("track", tracks, &ToyStoredProductsCheck::CompareTrack);
    CompareLists("vertex", Lists<rb::Vertex>(event, fStoredReco, fFreshReco),
                 &ToyStoredProductsCheck::CompareVertex);
    CompareLists("pid", Lists<rb::PID>(event, fStoredReco, fFreshReco),
                 &ToyStoredProductsCheck::ComparePID);
    // The filter list is not a vector, so its Ptrs rely on the slice entries recorded by the
    // slices Lists call.
    auto const storedVetoed = event.getValidHandle<rb::FilterList<rb::Cluster>>(fStoredReco);
    auto const freshVetoed = event.getValidHandle<rb::FilterList<rb::Cluster>>(fFreshReco);
    // The count is compared, then only the common prefix of both lists.
    Value("vetoed slices", storedVetoed->fFiltered.size(), freshVetoed->fFiltered.size());
    for (std::size_t i = 0; i < storedVetoed->fFiltered.size() && i < freshVetoed->fFiltered.size();
         ++i)
      ComparePtr("vetoed slice", storedVetoed->fFiltered[i], freshVetoed->fFiltered[i],
                 &ToyStoredProductsCheck::CompareCluster);
    // An empty instance leaves the label as is; the truth association above uses ":truth".
    CompareAssns<rb::Track, rb::Cluster>(event, "", fStoredReco, fFreshReco);
    CompareAssns<rb::Prong, rb::CellHit>(event, "", fStoredReco, fFreshReco);
    // The associations read from their other side: the truth clusters of each hit, the tracks
    // of each slice, the prongs of each hit.
    CompareFromRightSide<rb::CellHit, rb::Cluster>("truth clusters of hit", hits, event,
                                                   fStoredSim + ":truth", fFreshSim + ":truth");
    CompareFromRightSide<rb::Cluster, rb::Track>("tracks of slice", slices, event, fStoredReco,
                                                 fFreshReco);
    CompareFromRightSide<rb::CellHit, rb::Prong>("prongs of hit", hits, event, fStoredReco,
                                                 fFreshReco);
    // Each extra label pair fetches its tracks through Lists so their product ids are recorded
    // before the association Ptrs are checked.
    for (std::size_t i = 0; i < fStoredTracks.size(); ++i) {
      CompareLists(fStoredTracks[i] + " track",
                   Lists<rb::Track>(event, fStoredTracks[i], fFreshTracks[i]),
                   &ToyStoredProductsCheck::CompareTrack);
      CompareAssns<rb::Track, rb::Cluster>(event, "", fStoredTracks[i], fFreshTracks[i]);
      CompareFromRightSide<rb::Cluster, rb::Track>(fStoredTracks[i] + " tracks of slice", slices,
                                                   event, fStoredTracks[i], fFreshTracks[i]);
    }
    // fEvents feeds the final report; fEventsInSubRun feeds the exposure check.
    ++fEvents;
    ++fEventsInSubRun;
  }

  // Resets the count so endSubRun sees only this subrun's events.
  void beginSubRun(art::SubRun const&) override { fEventsInSubRun = 0; }

  // One spill per event is expected, and POT is events times POTPerSpill, e.g. 5 events at 2e13
  // gives 1e14.
  void endSubRun(art::SubRun const& subRun) override {
    fWhere = "subrun " + std::to_string(subRun.subRun());
    auto const exposure = subRun.getValidHandle<sumdata::POTSum>(fStoredSim);
    Value("totspills", exposure->totspills, fEventsInSubRun);
    Value("goodspills", exposure->goodspills, fEventsInSubRun);
    Value("totpot", exposure->totpot, fEventsInSubRun * fPOTPerSpill);
    Value("totgoodpot", exposure->totgoodpot, fEventsInSubRun * fPOTPerSpill);
  }

  // The report is printed and flushed before the throw, so it reaches the log even when the job
  // fails with LogicError.
  void endJob() override {
    std::printf("ToyStoredProductsCheck: %d events, %ld values, %ld differences\n", fEvents,
                fValues, fDifferenceCount);
    for (std::string const& difference : fDifferences)
      std::printf("  %s\n", difference.c_str());
    std::fflush(stdout);
    if (fDifferenceCount > 0)
      throw art::Exception(art::errors::LogicError)
          << "ToyStoredProductsCheck: " << fDifferenceCount
          << " differences, first: " << fDifferences.front() << "\n";
  }

private:
  // The stored and fresh vectors of one product type, fetched together.
  template <class T> struct Pair {
    art::ValidHandle<std::vector<T>> stored;
    art::ValidHandle<std::vector<T>> fresh;
  };

  /// The stored and fresh lists of T; remembers which fresh product each stored one matches.
  template <class T>
  Pair<T> Lists(art::Event const& event, std::string const& stored, std::string const& fresh) {
    // getValidHandle throws when a product is missing, which ends the event instead of counting a
    // difference.
    Pair<T> lists{event.getValidHandle<std::vector<T>>(stored),
                  event.getValidHandle<std::vector<T>>(fresh)};
    // Keys are ProductID values, which ComparePtr uses to check that a stored Ptr's product
    // corresponds to the fresh Ptr's product.
    fFreshIdOf[lists.stored.id().value()] = lists.fresh.id().value();
    return lists;
  }

  /// Counts a difference; the first few are kept for the report.
  void AddDifference(std::string text) {
    // The count grows for every difference; only the first kKeptDifferences texts are kept.
    ++fDifferenceCount;
    if (fDifferences.size() < kKeptDifferences)
      fDifferences.push_back(std::move(text));
  }

  // Every call counts one value; equality uses ==, so floating values must match exactly, and a
  // difference reads like "event 3, hit 5 tns: stored 1.5, fresh 2".
  template <class V> void Value(std::string const& what, V const& stored, V const& fresh) {
    ++fValues;
    if (stored == fresh)
      return;
    if (fDifferences.size() < kKeptDifferences)
      AddDifference(fWhere + ", " + fPath + what + ": stored " + Text(stored) + ", fresh " +
                    Text(fresh));
    else
      ++fDifferenceCount;
  }

  // Pointer to one of the per-type Compare members, called on a stored and a fresh element.
  template <class T> using Comparator = void (ToyStoredProductsCheck::*)(T const&, T const&);

  template <class T>
  void CompareLists(std::string const& what, Pair<T> const& lists, Comparator<T> compare) {
    Value(what + " count", lists.stored->size(), lists.fresh->size());
    for (std::size_t i = 0; i < lists.stored->size() && i < lists.fresh->size(); ++i) {
      // fPath is extended for the element and restored after, so nested names read like "slice 2 x
      // hit 0 -> plane".
      std::string const outer = fPath;
      fPath += what + " " + std::to_string(i) + " ";
      // An exception from one element is recorded and the loop goes on with the next.
      try {
        (this->*compare)((*lists.stored)[i], (*lists.fresh)[i]);
      } catch (std::exception const& e) {
        // An accessor refusing a read-back object (hits without weights) is a difference too.
        AddDifference(fWhere + ", " + fPath + "unreadable: " + e.what());
      }
      fPath = outer;
    }
  }

  /// Same key, pointing into matching products, and equal targets once resolved.
  template <class T>
  void ComparePtr(std::string const& what, art::Ptr<T> const& stored, art::Ptr<T> const& fresh,
                  Comparator<T> compare) {
    // Keys are compared even when a Ptr is null.
    Value(what + " key", stored.key(), fresh.key());
    auto const match = fFreshIdOf.find(stored.id().value());
    // A stored Ptr into a product not recorded this event reports 0 as its product.
    Value(what + " product", match == fFreshIdOf.end() ? 0u : match->second, fresh.id().value());
    // When either side is null only the null flags are compared; nothing is dereferenced.
    if (stored.isNull() || fresh.isNull()) {
      Value(what + " null", stored.isNull(), fresh.isNull());
      return;
    }
    std::string const outer = fPath;
    fPath += what + " -> ";
    (this->*compare)(*stored, *fresh);
    fPath = outer;
  }

  template <class L, class R>
  void CompareAssns(art::Event const& event, std::string const& instance, std::string const& stored,
                    std::string const& fresh) {
    // The instance is appended to each label, giving e.g. "label:truth".
    auto const storedPairs = event.getValidHandle<art::Assns<L, R>>(stored + instance);
    auto const freshPairs = event.getValidHandle<art::Assns<L, R>>(fresh + instance);
    // Names the association by its two types in the difference text.
    std::string const what = "association " + art::typeName<L>() + "-" + art::typeName<R>();
    Value(what + " count", storedPairs->size(), freshPairs->size());
    for (std::size_t i = 0; i < storedPairs->size() && i < freshPairs->size(); ++i) {
      try {
        // Left and right Ptrs of pair i are checked with the comparator that Compare picks for
        // their type.
        ComparePtr(what + " " + std::to_string(i) + " left", (*storedPairs)[i].first,
                   (*freshPairs)[i].first, Compare<L>());
        ComparePtr(what + " " + std::to_string(i) + " right", (*storedPairs)[i].second,
                   (*freshPairs)[i].second, Compare<R>());
      } catch (std::exception const& e) {
        AddDifference(fWhere + ", " + what + " " + std::to_string(i) + " unreadable: " + e.what());
      }
    }
  }

  /// The partners (B) of each element of `lists` (A) found through the association of B with A.
  template <class A, class B>
  void CompareFromRightSide(std::string const& what, Pair<A> const& lists, art::Event const& event,
                            std::string const& storedTag, std::string const& freshTag) {
    // Built on the list handles, so entry i holds the partners of element i of that list.
    art::FindManyP<B> const stored(lists.stored, event, storedTag);
    art::FindManyP<B> const fresh(lists.fresh, event, freshTag);
    ++fValues;
    // A missing association on either side counts as one difference, and nothing more is compared.
    if (!stored.isValid() || !fresh.isValid()) {
      AddDifference(fWhere + ", " + what + ": association not found (stored " +
                    Text(stored.isValid()) + ", fresh " + Text(fresh.isValid()) + ")");
      return;
    }
    Value(what + " count", stored.size(), fresh.size());
    for (std::size_t i = 0; i < stored.size() && i < fresh.size(); ++i) {
      std::string const name = what + " " + std::to_string(i);
      Value(name + " partners", stored.at(i).size(), fresh.at(i).size());
      for (std::size_t j = 0; j < stored.at(i).size() && j < fresh.at(i).size(); ++j)
        ComparePtr(name + " partner " + std::to_string(j), stored.at(i)[j], fresh.at(i)[j],
                   Compare<B>());
    }
  }

  // Chooses the comparator for a Ptr target; any type not named here gets CompareTrack.
  template <class T> static Comparator<T> Compare() {
    if constexpr (std::is_same_v<T, rb::CellHit>)
      return &ToyStoredProductsCheck::CompareHit;
    else if constexpr (std::is_same_v<T, rb::Cluster>)
      return &ToyStoredProductsCheck::CompareCluster;
    else if constexpr (std::is_same_v<T, rb::Prong>)
      return &ToyStoredProductsCheck::CompareProng;
    else
      return &ToyStoredProductsCheck::CompareTrack;
  }

  void CompareHit(rb::CellHit const& a, rb::CellHit const& b) {
    Value("plane", a.Plane(), b.Plane());
    Value("cell", a.Cell(), b.Cell());
    Value("view", static_cast<int>(a.View()), static_cast<int>(b.View()));
    Value("pe", a.PE(), b.PE());
    Value("adc", a.ADC(), b.ADC());
    Value("tns", a.TNS(), b.TNS());
    Value("good timing", a.GoodTiming(), b.GoodTiming());
  }

  // Hits are compared per view and index, each through its Ptr and with its weight.
  void CompareCluster(rb::Cluster const& a, rb::Cluster const& b) {
    Value("view", static_cast<int>(a.View()), static_cast<int>(b.View()));
    Value("id", a.ID(), b.ID());
    Value("noise", a.IsNoise(), b.IsNoise());
    Value("x hits", a.NXCell(), b.NXCell());
    Value("y hits", a.NYCell(), b.NYCell());
    for (geo::View_t view : {geo::kX, geo::kY}) {
      std::string const name = view == geo::kX ? "x hit " : "y hit ";
      for (unsigned int i = 0; i < a.NCell(view) && i < b.NCell(view); ++i) {
        ComparePtr(name + std::to_string(i), a.Cell(view, i), b.Cell(view, i),
                   &ToyStoredProductsCheck::CompareHit);
        Value(name + std::to_string(i) + " weight", a.Weight(view, i), b.Weight(view, i));
      }
    }
  }

  // Prong compares its cluster part first; shower and track build on this in turn.
  void CompareProng(rb::Prong const& a, rb::Prong const& b) {
    CompareCluster(a, b);
    Value("start", a.Start(), b.Start());
    Value("dir", a.Dir(), b.Dir());
  }

  void CompareShower(rb::Shower const& a, rb::Shower const& b) {
    CompareProng(a, b);
    Value("stop", a.Stop(), b.Stop());
  }

  void CompareTrack(rb::Track const& a, rb::Track const& b) {
    CompareProng(a, b);
    // Point counts are compared, then the points both tracks have.
    Value("trajectory points", a.NTrajectoryPoints(), b.NTrajectoryPoints());
    for (unsigned int i = 0; i < a.NTrajectoryPoints() && i < b.NTrajectoryPoints(); ++i)
      Value("trajectory point " + std::to_string(i), a.TrajectoryPoint(i), b.TrajectoryPoint(i));
  }

  void CompareVertex(rb::Vertex const& a, rb::Vertex const& b) {
    Value("x", a.GetX(), b.GetX());
    Value("y", a.GetY(), b.GetY());
    Value("z", a.GetZ(), b.GetZ());
    Value("t", a.GetT(), b.GetT());
  }

  void ComparePID(rb::PID const& a, rb::PID const& b) {
    Value("pdg", a.Pdg(), b.Pdg());
    Value("value", a.Value(), b.Value());
  }

  // Shared by primaries, neutrino, lepton and sim particles.
  void CompareParticle(simb::MCParticle const& a, simb::MCParticle const& b) {
    Value("track id", a.TrackId(), b.TrackId());
    Value("pdg", a.PdgCode(), b.PdgCode());
    Value("mother", a.Mother(), b.Mother());
    Value("process", a.Process(), b.Process());
    Value("mass", a.Mass(), b.Mass());
    Value("daughters", a.NumberDaughters(), b.NumberDaughters());
    // Compares the daughter IDs both particles have.
    for (int i = 0; i < a.NumberDaughters() && i < b.NumberDaughters(); ++i)
      Value("daughter " + std::to_string(i), a.Daughter(i), b.Daughter(i));
    Value("points", a.NumberTrajectoryPoints(), b.NumberTrajectoryPoints());
    for (unsigned int i = 0; i < a.NumberTrajectoryPoints() && i < b.NumberTrajectoryPoints();
         ++i) {
      int const point = static_cast<int>(i);
      // Positions and momenta print through the four-vector form of Text.
      Value("position " + std::to_string(i), a.Position(point), b.Position(point));
      Value("momentum " + std::to_string(i), a.Momentum(point), b.Momentum(point));
    }
  }

  void CompareSimParticle(sim::Particle const& a, sim::Particle const& b) {
    CompareParticle(a, b);
    Value("truth index", a.TruthIndex(), b.TruthIndex());
  }

  // Each primary gets its own "primary i " prefix, restored after.
  void CompareTruth(simb::MCTruth const& a, simb::MCTruth const& b) {
    Value("origin", static_cast<int>(a.Origin()), static_cast<int>(b.Origin()));
    Value("primaries", a.NParticles(), b.NParticles());
    for (int i = 0; i < a.NParticles() && i < b.NParticles(); ++i) {
      std::string const outer = fPath;
      fPath += "primary " + std::to_string(i) + " ";
      CompareParticle(a.GetParticle(i), b.GetParticle(i));
      fPath = outer;
    }
    Value("neutrino set", a.NeutrinoSet(), b.NeutrinoSet());
    simb::MCNeutrino const& x = a.GetNeutrino();
    simb::MCNeutrino const& y = b.GetNeutrino();
    std::string const outer = fPath;
    fPath += "neutrino ";
    // The path grows to "neutrino lepton " for the lepton, then is reset to "neutrino " for the
    // scalar fields.
    CompareParticle(x.Nu(), y.Nu());
    fPath += "lepton ";
    CompareParticle(x.Lepton(), y.Lepton());
    fPath = outer + "neutrino ";
    Value("ccnc", x.CCNC(), y.CCNC());
    Value("mode", x.Mode(), y.Mode());
    Value("interaction type", x.InteractionType(), y.InteractionType());
    Value("target", x.Target(), y.Target());
    fPath = outer;
  }

  // Compared through the public getters only.
  void CompareDeposit(sim::FLSHit const& a, sim::FLSHit const& b) {
    Value("plane", a.GetPlane(), b.GetPlane());
    Value("cell", a.GetCell(), b.GetCell());
    Value("track id", a.GetTrackID(), b.GetTrackID());
    Value("pdg", a.GetPDG(), b.GetPDG());
    Value("edep", a.GetEdep(), b.GetEdep());
    Value("path length", a.GetPathLength(), b.GetPathLength());
    Value("time", a.GetTime(), b.GetTime());
    Value("along cell", a.GetPosAlongCell(), b.GetPosAlongCell());
  }

  void CompareDigit(rawdata::RawDigit const& a, rawdata::RawDigit const& b) {
    // Converted to int so they compare and print as numbers.
    Value("frame sequence", int{a.fFrameSequenceNumber}, int{b.fFrameSequenceNumber});
    Value("FEB status", int{a.fFEBStatus}, int{b.fFEBStatus});
    Value("debug mode", a.fDebugMode, b.fDebugMode);
    Value("data present", a.fDataPresent, b.fDataPresent);
    Value("link status", a.fLinkStatus, b.fLinkStatus);
    Value("reserved", a.fReserved, b.fReserved);
    Value("samples", a.NADC(), b.NADC());
    for (std::uint32_t i = 0; i < a.NADC() && i < b.NADC(); ++i)
      Value("sample " + std::to_string(i), a.ADC(i), b.ADC(i));
    // The TDC count is compared before the value TDC() returns.
    Value("TDC values", a.fTDC.size(), b.fTDC.size());
    Value("TDC", a.TDC(), b.TDC());
    Value("version", int{a.Version()}, int{b.Version()});
    Value("channel", a.Channel(), b.Channel());
    Value("DAQ channel", a.DaqChannel(), b.DaqChannel());
    Value("simulated", a.IsMC(), b.IsMC());
  }

  std::string fStoredSim;
  std::string fFreshSim;
  std::string fStoredReco;
  std::string fFreshReco;
  double fPOTPerSpill;
  std::vector<std::string> fStoredTracks;
  std::vector<std::string> fFreshTracks;
  std::map<unsigned int, unsigned int> fFreshIdOf; ///< stored product id -> fresh product id
  // Event or subrun prefix of each difference, set by analyze and endSubRun.
  std::string fWhere;
  // Nested element path, kept empty outside a comparison.
  std::string fPath;
  int fEvents = 0;
  int fEventsInSubRun = 0;
  long fValues = 0;
  // Only this many difference texts are kept; later ones are just counted.
  static constexpr std::size_t kKeptDifferences = 20;
  long fDifferenceCount = 0;
  std::vector<std::string> fDifferences;
};

} // namespace evgentest

// Registers the analyzer so art can load it by its class name.
DEFINE_ART_MODULE(evgentest::ToyStoredProductsCheck)

/*
 * Answers truth questions about reconstructed cell hits: which simulated tracks, particles and
 * generated interactions put energy into them, and how pure and complete a set of hits is. Load
 * fills a cache that holds Ptrs to the MCTruth records, a ParticleNavigator over the particles,
 * and per-channel sums of deposited energy by track. The cache comes either from an art event or
 * from vectors passed to Rebuild. As a service, it forgets the cache at event start and marks it
 * stale, and the queries reach Refresh before reading it, so the event is read on the first query.
 * Event end drops everything.
 */
#include "BackTracker/BackTracker.h"

#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <utility>

namespace cheat {
namespace {

// Packs plane into the high 16 bits and cell into the low 16, so keys are distinct while both fit
// in 16 bits; plane 2, cell 5 gives 0x20005.
std::uint32_t ChannelKey(unsigned int plane, unsigned int cell) {
  return (plane << 16) | (cell & 0xFFFFu);
}

// kXorY accepts a hit of any view; any other view must match the hit's own.
bool InView(rb::CellHit const& hit, geo::View_t view) {
  return view == geo::kXorY || hit.View() == view;
}

// Turns per-track energies into TrackIDE records sorted by falling energy, each with its share of
// total; a total of zero or less gives every share 0 instead of dividing. Hit A (track 1 0.25,
// track 2 0.75, total 1.0) yields {2, 0.75, 0.75} then {1, 0.25, 0.25}.
std::vector<TrackIDE> SortedByEnergy(std::map<int, double> const& energies, double total) {
  std::vector<TrackIDE> result;
  result.reserve(energies.size());
  for (auto const& [trackID, energy] : energies)
    result.push_back({trackID, total > 0 ? static_cast<float>(energy / total) : 0.0f,
                      static_cast<float>(energy)});
  // The map is in track-id order, so a stable sort keeps lower ids first among equals.
  std::stable_sort(result.begin(), result.end(),
                   [](TrackIDE const& a, TrackIDE const& b) { return a.energy > b.energy; });
  return result;
}

} // namespace

// Service form: the watchers below tie the cache to the framework's event loop, so nothing is read
// until a query runs during an event.
BackTracker::BackTracker(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry)
    : fSimLabel(pset.get<std::string>("SimLabel", "toysim")) {
  // The event is only remembered here; Refresh reads it later, so events with no truth queries
  // cost no product lookups.
  registry.sPreProcessEvent.watch([this](art::Event const& event) {
    Forget();
    fEvent = &event;
    fStale = true;
  });
  // Drops the event pointer so no query after the event can reach it.
  registry.sPostProcessEvent.watch([this](art::Event const&) { Clear(); });
}

// Stand-alone form with no event hooks; the cache stays empty until a Rebuild call fills it.
BackTracker::BackTracker(std::string simLabel) : fSimLabel(std::move(simLabel)) {}

// Unlike Forget, also detaches from the event and clears the stale flag, so later queries find no
// truth instead of reloading.
void BackTracker::Clear() {
  fEvent = nullptr;
  fStale = false;
  Forget();
}

// Const because Refresh and Load, called from const queries, must reset the cached members.
void BackTracker::Forget() const {
  fHaveTruth = false;
  fTruths.clear();
  fTruthsID = art::ProductID();
  fNavigator.Clear();
  fDeposits.clear();
}

// Loads only when a new event is pending; Rebuild and Clear set fStale false, so state they set up
// is never overwritten here.
void BackTracker::Refresh() const {
  if (!fStale || fEvent == nullptr)
    return;
  Load(*fEvent);
  // Real data never gets truth; simulated events are read again until their particles exist.
  fStale = !fHaveTruth && !fEvent->isRealData();
}

// Loads the given event now and detaches from the service's event, so a failed load is not retried
// by later queries.
void BackTracker::Rebuild(art::Event const& event) {
  fEvent = nullptr;
  fStale = false;
  Load(event);
}

// The given vectors are referenced, not kept, except the MCTruth records, whose addresses the
// stored Ptrs point to; truths must outlive the queries.
void BackTracker::Rebuild(std::vector<simb::MCTruth> const* truths, art::ProductID truthsID,
                          std::vector<sim::Particle> const& particles,
                          std::vector<sim::FLSHit> const& deposits) {
  fEvent = nullptr;
  fStale = false;
  Load(truths, truthsID, particles, deposits);
}

// Real data, or an event without the particle product, leaves the cache empty with fHaveTruth
// false. MCTruth and FLSHit products are optional: without deposits every hit query comes back
// empty, and without truths the interaction queries do.
void BackTracker::Load(art::Event const& event) const {
  Forget();
  if (event.isRealData())
    return;
  art::Handle<std::vector<sim::Particle>> particles;
  if (!event.getByLabel(fSimLabel, "", particles) || !particles.isValid())
    return;
  art::Handle<std::vector<simb::MCTruth>> truths;
  event.getByLabel(fSimLabel, "", truths);
  art::Handle<std::vector<sim::FLSHit>> deposits;
  event.getByLabel(fSimLabel, "", deposits);
  // A shared empty vector stands in when the event has no deposits, so the inner Load can take a
  // reference either way.
  static std::vector<sim::FLSHit> const noDeposits;
  // Passes no truths, so the inner Load leaves fTruths empty; the Ptrs are then built from the
  // handle so they carry the product's real id.
  Load(nullptr, art::ProductID(), *particles, deposits.isValid() ? *deposits : noDeposits);
  if (truths.isValid()) {
    fTruthsID = truths.id();
    for (std::size_t i = 0; i < truths->size(); ++i)
      fTruths.emplace_back(truths, i);
  }
}

// Resets everything first, so state from an earlier load never mixes in. Deposits of the same
// track in the same cell add up; the test's plane 0 cell 5 ends as {1: 0.25, 2: 0.75}.
void BackTracker::Load(std::vector<simb::MCTruth> const* truths, art::ProductID truthsID,
                       std::vector<sim::Particle> const& particles,
                       std::vector<sim::FLSHit> const& deposits) const {
  Forget();
  // Set even when particles or deposits are empty; only Load(event) returning early leaves it
  // false.
  fHaveTruth = true;
  fTruthsID = truthsID;
  if (truths != nullptr)
    for (std::size_t i = 0; i < truths->size(); ++i)
      fTruths.emplace_back(truthsID, &(*truths)[i], i);
  fNavigator = sim::ParticleNavigator(particles);
  for (auto const& deposit : deposits)
    fDeposits[ChannelKey(deposit.GetPlane(), deposit.GetCell())][deposit.GetTrackID()] +=
        deposit.GetEdep();
}

// Null for a track id the navigator does not hold.
sim::Particle const* BackTracker::TrackIDToParticle(int const& trackID) const {
  Refresh();
  return fNavigator[trackID];
}

// A null Ptr comes back for an unknown track, or when the particle's truth index is negative or
// past the loaded truths, as happens when no MCTruth product was found.
art::Ptr<simb::MCTruth> BackTracker::TrackIDToMCTruth(int const& trackID) const {
  Refresh();
  sim::Particle const* particle = fNavigator[trackID];
  if (particle == nullptr || particle->TruthIndex() < 0 ||
      static_cast<std::size_t>(particle->TruthIndex()) >= fTruths.size())
    return art::Ptr<simb::MCTruth>();
  return fTruths[static_cast<std::size_t>(particle->TruthIndex())];
}

// Only a Ptr from the loaded truth product matches; another product id gives an empty list even at
// the same key. Particles come in the navigator's iteration order.
std::vector<sim::Particle const*>
BackTracker::MCTruthToParticles(art::Ptr<simb::MCTruth> const& truth) const {
  Refresh();
  std::vector<sim::Particle const*> result;
  if (truth.isNull() || truth.id() != fTruthsID)
    return result;
  for (auto const& [id, particle] : fNavigator)
    if (particle.TruthIndex() >= 0 &&
        static_cast<std::size_t>(particle.TruthIndex()) == truth.key())
      result.push_back(&particle);
  return result;
}

// The index is the record's position in the loaded truth list, which equals the Ptr key.
std::vector<NeutrinoWithIndex> BackTracker::allNeutrinoInteractions() const {
  Refresh();
  std::vector<NeutrinoWithIndex> result;
  for (std::size_t i = 0; i < fTruths.size(); ++i)
    if (fTruths[i]->NeutrinoSet())
      result.push_back({fTruths[i], static_cast<unsigned int>(i)});
  return result;
}

// Looks up by plane and cell only; the hit's view and other fields play no part. Null means no
// simulated energy in that channel.
BackTracker::ChannelDeposits const* BackTracker::DepositsOf(rb::CellHit const& hit) const {
  Refresh();
  auto const found = fDeposits.find(ChannelKey(hit.Plane(), hit.Cell()));
  return found == fDeposits.end() ? nullptr : &found->second;
}

// Takes the list by value and sorts a copy, so a hit listed twice counts once in every sum that
// uses this.
std::vector<art::Ptr<rb::CellHit>> BackTracker::Distinct(HitPtrs hits) {
  std::vector<art::Ptr<rb::CellHit>> distinct(hits.begin(), hits.end());
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  return distinct;
}

// Shares are of this cell's own total, so they sum to 1 over the returned tracks.
std::vector<TrackIDE> BackTracker::HitToTrackIDE(rb::CellHit const& hit) const {
  ChannelDeposits const* deposits = DepositsOf(hit);
  if (deposits == nullptr)
    return {};
  double total = 0;
  for (auto const& [trackID, energy] : *deposits)
    total += energy;
  return SortedByEnergy(*deposits, total);
}

// Sums each track over the distinct hits, and shares are of the grand total. For A, B, C, A: track
// 1 has 0.25 + 0.5 = 0.75, track 2 0.75, track 3 0.125, total 1.625; track 1 precedes track 2 on
// the tie.
std::vector<TrackIDE> BackTracker::HitsToTrackIDE(HitPtrs hits) const {
  std::map<int, double> energies;
  double total = 0;
  for (auto const& hit : Distinct(hits)) {
    ChannelDeposits const* deposits = DepositsOf(*hit);
    if (deposits == nullptr)
      continue;
    for (auto const& [trackID, energy] : *deposits) {
      energies[trackID] += energy;
      total += energy;
    }
  }
  return SortedByEnergy(energies, total);
}

// Keeps the energy order of HitsToTrackIDE and skips ids with no particle in the navigator, so the
// list can be shorter.
std::vector<sim::Particle const*> BackTracker::HitsToParticle(HitPtrs hits) const {
  std::vector<sim::Particle const*> result;
  for (auto const& ide : HitsToTrackIDE(hits))
    if (sim::Particle const* particle = fNavigator[ide.trackID])
      result.push_back(particle);
  return result;
}

// Purity of a hit set against trackIDs, over distinct hits. By energy it is set energy over all
// deposited energy; by hits it is hits holding any set deposit over all distinct hits, noise hits
// included. For {1} and A, B, E it is 2/3 by hits and 0.75/1.5 = 0.5 by energy.
double BackTracker::HitCollectionPurity(std::set<int> const& trackIDs, HitPtrs hits,
                                        std::map<int, double>* purMap, std::map<int, int>* parents,
                                        bool energyPur) const {
  std::vector<art::Ptr<rb::CellHit>> const distinct = Distinct(hits);
  double allEnergy = 0, setEnergy = 0;
  int setHits = 0;
  std::map<int, double> energyOf;
  std::map<int, int> hitsOf;
  // Seeding zeros gives every requested id an entry in both output maps, even one with no deposit.
  for (int id : trackIDs) {
    energyOf[id] = 0;
    hitsOf[id] = 0;
  }
  for (auto const& hit : distinct) {
    ChannelDeposits const* deposits = DepositsOf(*hit);
    if (deposits == nullptr)
      continue;
    // A hit counts once toward setHits however many set tracks share it, but once per track in
    // hitsOf.
    bool fromSet = false;
    for (auto const& [trackID, energy] : *deposits) {
      allEnergy += energy;
      if (trackIDs.count(trackID) == 0)
        continue;
      setEnergy += energy;
      energyOf[trackID] += energy;
      ++hitsOf[trackID];
      fromSet = true;
    }
    if (fromSet)
      ++setHits;
  }
  // An empty hit list, or hits with no deposited energy, gives 0 rather than a division by zero.
  auto const share = [&](double energy, int count) {
    if (energyPur)
      return allEnergy > 0 ? energy / allEnergy : 0.0;
    return distinct.empty() ? 0.0
                            : static_cast<double>(count) / static_cast<double>(distinct.size());
  };
  if (purMap != nullptr)
    for (int id : trackIDs)
      (*purMap)[id] = share(energyOf[id], hitsOf[id]);
  // Fills this map with per-track hit counts, not parent ids.
  if (parents != nullptr)
    for (int id : trackIDs)
      (*parents)[id] = hitsOf[id];
  return share(setEnergy, setHits);
}

// Efficiency of hits against allhits for trackIDs, both restricted to view and to distinct hits,
// counting only set-track deposits. Energy deposited where no hit exists is never counted. For {1}
// and A: A over A and B gives 0.5 by hits, or 0.25/0.75 by energy. Each output pointer may be
// null.
double BackTracker::HitCollectionEfficiency(std::set<int> const& trackIDs, HitPtrs hits,
                                            HitPtrs allhits, geo::View_t const& view,
                                            std::map<int, double>* effMap, bool energyEff,
                                            double* desiredEnergy, double* totalEnergy,
                                            int* desiredHits, int* totalHits) const {
  struct Tally {
    double energy = 0;
    int hits = 0;
    std::map<int, double> energyOf;
    std::map<int, int> hitsOf;
  };
  // The same tally is applied to both lists, so allhits need not contain hits; nothing keeps the
  // ratio at or below 1.
  auto const tally = [&](HitPtrs list) {
    Tally t;
    for (auto const& hit : Distinct(list)) {
      if (!InView(*hit, view))
        continue;
      ChannelDeposits const* deposits = DepositsOf(*hit);
      if (deposits == nullptr)
        continue;
      bool fromSet = false;
      for (auto const& [trackID, energy] : *deposits) {
        if (trackIDs.count(trackID) == 0)
          continue;
        t.energy += energy;
        t.energyOf[trackID] += energy;
        ++t.hitsOf[trackID];
        fromSet = true;
      }
      if (fromSet)
        ++t.hits;
    }
    return t;
  };
  Tally const desired = tally(hits);
  Tally const total = tally(allhits);
  // A zero denominator gives 0, as for track 3 when only X hits are allowed.
  auto const ratio = [&](double energyIn, double energyAll, int hitsIn, int hitsAll) {
    if (energyEff)
      return energyAll > 0 ? energyIn / energyAll : 0.0;
    return hitsAll > 0 ? static_cast<double>(hitsIn) / hitsAll : 0.0;
  };
  if (effMap != nullptr) {
    for (int id : trackIDs) {
      // Reads a track's tally, or zero of the map's value type when the track never appeared,
      // without inserting into the const tallies.
      auto const get = [id](auto const& map) {
        auto const found = map.find(id);
        return found == map.end() ? typename std::decay_t<decltype(map)>::mapped_type{}
                                  : found->second;
      };
      (*effMap)[id] =
          ratio(get(desired.energyOf), get(total.energyOf), get(desired.hitsOf), get(total.hitsOf));
    }
  }
  if (desiredEnergy != nullptr)
    *desiredEnergy = desired.energy;
  if (totalEnergy != nullptr)
    *totalEnergy = total.energy;
  if (desiredHits != nullptr)
    *desiredHits = desired.hits;
  if (totalHits != nullptr)
    *totalHits = total.hits;
  return ratio(desired.energy, total.energy, desired.hits, total.hits);
}

// Splits the slice's energy by generated interaction, found through each track's particle and its
// truth index. Energy of tracks with no particle or truth still enters purity's denominator. For
// slice A, D: the neutrino has 1.0 of its 1.625 GeV and the cosmic 1.0 of 1.0, each half of 2.0.
// So efficiencies are 1.0/1.625 and 1.0, and purities are 0.5.
std::vector<NeutrinoEffPur> BackTracker::SliceToMCTruth(HitPtrs sliceHits, HitPtrs allHits,
                                                        bool sortPur) const {
  struct Tally {
    std::map<std::size_t, double> energyOf;
    std::map<std::size_t, int> hitsOf;
    double allEnergy = 0;
  };
  auto const tally = [&](HitPtrs list) {
    Tally t;
    for (auto const& hit : Distinct(list)) {
      ChannelDeposits const* deposits = DepositsOf(*hit);
      if (deposits == nullptr)
        continue;
      // A set, so a hit holding several tracks of one interaction adds one to that interaction's
      // hit count.
      std::set<std::size_t> truthsHere;
      for (auto const& [trackID, energy] : *deposits) {
        t.allEnergy += energy;
        sim::Particle const* particle = fNavigator[trackID];
        if (particle == nullptr || particle->TruthIndex() < 0 ||
            static_cast<std::size_t>(particle->TruthIndex()) >= fTruths.size())
          continue;
        auto const index = static_cast<std::size_t>(particle->TruthIndex());
        t.energyOf[index] += energy;
        truthsHere.insert(index);
      }
      for (std::size_t index : truthsHere)
        ++t.hitsOf[index];
    }
    return t;
  };
  Tally const slice = tally(sliceHits);
  Tally const all = tally(allHits);
  std::vector<NeutrinoEffPur> result;
  // Only interactions with positive energy in the slice get a record, so a slice of noise hits
  // gives an empty result.
  for (auto const& [index, energy] : slice.energyOf) {
    if (!(energy > 0))
      continue;
    NeutrinoEffPur record;
    record.neutrinoInt = fTruths[index];
    record.truthColIndex = static_cast<unsigned int>(index);
    record.energySlice = energy;
    auto const inAll = all.energyOf.find(index);
    record.energyTotal = inAll == all.energyOf.end() ? 0.0 : inAll->second;
    record.efficiency = record.energyTotal > 0 ? energy / record.energyTotal : 0.0;
    record.purity = slice.allEnergy > 0 ? energy / slice.allEnergy : 0.0;
    // Any index with slice energy was also added to truthsHere, so at() finds it.
    record.nSliceHits = slice.hitsOf.at(index);
    auto const hitsInAll = all.hitsOf.find(index);
    record.nTotalHits = hitsInAll == all.hitsOf.end() ? 0 : hitsInAll->second;
    result.push_back(record);
  }
  // Stable sort over records built in truth-index order, so ties keep the lower index first;
  // sorting is descending on the chosen measure.
  std::stable_sort(result.begin(), result.end(),
                   [sortPur](NeutrinoEffPur const& a, NeutrinoEffPur const& b) {
                     return sortPur ? a.purity > b.purity : a.efficiency > b.efficiency;
                   });
  return result;
}

} // namespace cheat

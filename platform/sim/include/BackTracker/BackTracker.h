#pragma once

#include "BackTracker/NeutrinoEffPur.h"
#include "BackTracker/TrackIDE.h"
#include "Geometry/View.h"
#include "RecoBase/CellHit.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "Simulation/ParticleNavigator.h"
#include "SimulationBase/MCTruth.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Persistency/Provenance/ProductID.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
class Event;
} // namespace art

namespace cheat {

/// A view of a list of hit Ptrs, made from an art::PtrVector<rb::CellHit> or a
/// std::vector<art::Ptr<rb::CellHit>> (which must outlive the view).
class HitPtrs {
public:
  /// Views of the two kinds of hit lists (implicit, so either can be passed to a query).
  HitPtrs(art::PtrVector<rb::CellHit> const& hits) : fHits(hits.begin(), hits.end()) {}
  HitPtrs(std::vector<art::Ptr<rb::CellHit>> const& hits) : fHits(hits) {}

  /// The hits in list order.
  auto begin() const { return fHits.begin(); }
  auto end() const { return fHits.end(); }
  std::size_t size() const { return fHits.size(); }

private:
  std::span<art::Ptr<rb::CellHit> const> fHits;
};

/// Links hits and slices to the simulated particles and interactions behind them.
///
/// The service follows the event being processed: its truth products, all read with the label
/// `SimLabel`, are std::vector<simb::MCTruth> (generated interactions), std::vector<sim::Particle>
/// (simulated particles, each knowing its interaction's index) and std::vector<sim::FLSHit>
/// (energy deposits per cell). They are read at the first query of an event at which they exist,
/// so a simulation producer of the same job may make them earlier in the event. On real data,
/// or while the particles are missing, HaveTruthInfo() is false and every query answers empty
/// (0, null), never an error. Between events it holds nothing.
///
/// A hit is matched with the deposits of its channel (plane, cell). Hit lists are taken as
/// sets: a hit listed twice counts once. Configuration (services.BackTracker):
///   SimLabel: "toysim"   # module label of the truth products (default)
class BackTracker {
public:
  /// The service as the framework makes it: it follows the events the framework processes.
  BackTracker(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// A back-tracker without the framework; fill it with Rebuild.
  explicit BackTracker(std::string simLabel = "toysim");

  /// Rebuilds now from the event's truth products (clears everything on real data or when the
  /// particles are missing).
  void Rebuild(art::Event const& event);
  /// Rebuilds from explicit products: `truths` may be null (no interactions); `truthsID` is the
  /// ProductID that Ptrs to the interactions carry.
  void Rebuild(std::vector<simb::MCTruth> const* truths, art::ProductID truthsID,
               std::vector<sim::Particle> const& particles,
               std::vector<sim::FLSHit> const& deposits);
  /// Forgets everything (as on real data) and stops following an event.
  void Clear();

  /// Whether the current event carries simulated particles.
  bool HaveTruthInfo() const {
    Refresh();
    return fHaveTruth;
  }
  /// The event's particles by track id.
  sim::ParticleNavigator const& ParticleNavigator() const {
    Refresh();
    return fNavigator;
  }
  /// The particle of a track id, or nullptr when unknown.
  sim::Particle const* TrackIDToParticle(int const& trackID) const;
  /// The interaction a track descends from, or a null Ptr when unknown.
  art::Ptr<simb::MCTruth> TrackIDToMCTruth(int const& trackID) const;
  /// The particles of an interaction in track-id order (empty for a Ptr to another product).
  std::vector<sim::Particle const*> MCTruthToParticles(art::Ptr<simb::MCTruth> const& truth) const;
  /// Every interaction with a neutrino record, in collection order, with its index.
  std::vector<NeutrinoWithIndex> allNeutrinoInteractions() const;

  /// The tracks that deposited energy in the hit's cell, by decreasing energy (ties: lower
  /// track id first); energyFrac is the share of the cell's deposited energy.
  std::vector<TrackIDE> HitToTrackIDE(rb::CellHit const& hit) const;
  std::vector<TrackIDE> HitToTrackIDE(art::Ptr<rb::CellHit> const& hit) const {
    return HitToTrackIDE(*hit);
  }
  /// The tracks of a group of hits, energies summed over the hits, in the same order;
  /// energyFrac is the share of all energy deposited in the hits. Empty when none.
  std::vector<TrackIDE> HitsToTrackIDE(HitPtrs hits) const;
  /// The particles of HitsToTrackIDE(hits) in its order (unknown track ids left out).
  std::vector<sim::Particle const*> HitsToParticle(HitPtrs hits) const;

  /// Purity of `hits` for the tracks `trackIDs`: the share of the hits holding energy of any of
  /// them, or with `energyPur` the share of the hits' deposited energy that is theirs; 0 for no
  /// hits (or no energy). `purMap` (if given) receives the purity of each track id of the set
  /// alone, `parents` the number of the hits each track id of the set contributes to.
  double HitCollectionPurity(std::set<int> const& trackIDs, HitPtrs hits,
                             std::map<int, double>* purMap = nullptr,
                             std::map<int, int>* parents = nullptr, bool energyPur = false) const;
  /// Efficiency of `hits` for the tracks `trackIDs` among `allhits`, both restricted to `view`
  /// (kXorY: both views): the number of the hits holding energy of the set over that number in
  /// allhits, or with `energyEff` the set's energy in the hits over its energy in allhits; 0
  /// when the denominator is 0. Outputs (each optional): the set's energy in hits and in
  /// allhits (GeV; the latter is the set's visible energy), the number of hits and of allhits
  /// holding its energy (the latter its visible cell count); `effMap`: each track id's own
  /// efficiency.
  double HitCollectionEfficiency(std::set<int> const& trackIDs, HitPtrs hits, HitPtrs allhits,
                                 geo::View_t const& view, std::map<int, double>* effMap = nullptr,
                                 bool energyEff = false, double* desiredEnergy = nullptr,
                                 double* totalEnergy = nullptr, int* desiredHits = nullptr,
                                 int* totalHits = nullptr) const;
  /// The interactions that deposited energy in a slice's hits, each with its efficiency (its
  /// energy in the slice over its energy in `allHits`) and purity (its share of the slice's
  /// deposited energy), by decreasing efficiency (with `sortPur`: purity; ties: lower index).
  /// Empty when no interaction contributes.
  std::vector<NeutrinoEffPur> SliceToMCTruth(HitPtrs sliceHits, HitPtrs allHits,
                                             bool sortPur = false) const;

private:
  /// Energy per track id deposited in one channel.
  using ChannelDeposits = std::map<int, double>;
  /// Reads the followed event's truth when it has not been read yet.
  void Refresh() const;
  void Load(art::Event const& event) const;
  void Load(std::vector<simb::MCTruth> const* truths, art::ProductID truthsID,
            std::vector<sim::Particle> const& particles,
            std::vector<sim::FLSHit> const& deposits) const;
  void Forget() const;
  ChannelDeposits const* DepositsOf(rb::CellHit const& hit) const;
  static std::vector<art::Ptr<rb::CellHit>> Distinct(HitPtrs hits);

  std::string fSimLabel;
  /// The event being processed (set before and cleared after each event), and whether its
  /// truth still has to be read.
  art::Event const* fEvent = nullptr;
  mutable bool fStale = false;
  mutable bool fHaveTruth = false;
  mutable std::vector<art::Ptr<simb::MCTruth>> fTruths;
  mutable art::ProductID fTruthsID;
  mutable sim::ParticleNavigator fNavigator;
  mutable std::unordered_map<std::uint32_t, ChannelDeposits> fDeposits;
};

} // namespace cheat

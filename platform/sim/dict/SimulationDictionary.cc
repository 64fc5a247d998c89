// sim_dict: registers the simulation truth classes, the ROOT four-vector they embed, their
// containers, Ptrs and product wrappers while the library is loaded.
//
// Class versions (first stored form of each class): simb::MCTrajectory 1, simb::MCParticle 1,
// simb::MCNeutrino 1, simb::MCTruth 1, sim::Particle 1, sim::FLSHit 1. TLorentzVector is stored
// as ROOT stores it (class version 4: the TObject base, then fP and fE). Enumerations
// (simb::Origin_t) are stored as "int".

#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCNeutrino.h"
#include "SimulationBase/MCParticle.h"
#include "SimulationBase/MCTrajectory.h"
#include "SimulationBase/MCTruth.h"
#include "TLorentzVector.h"
#include "TVector3.h"
#include "art_root_io/FrameworkDictionary.h"
#include "root/ReadBuffer.h"
#include "root/WriteBuffer.h"

#include <string>
#include <utility>
#include <vector>

namespace {
// Every member registered below is given this access, so all of them are recorded as private
// members.
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
} // namespace

/// simb::MCTrajectory: the (position, momentum) points.
template <> struct DictionaryAccess<simb::MCTrajectory> {
  // Builds the class-version-1 entry; fPoints names its type with the same spelling, trailing
  // space included, as the vector of pairs that AllEntries registers.
  static root::persist::DictionaryEntry Describe() {
    using simb::MCTrajectory;
    return root::persist::Class<MCTrajectory>("simb::MCTrajectory", 1)
        .Member("fPoints", &MCTrajectory::fPoints,
                "std::vector<std::pair<TLorentzVector,TLorentzVector> >", kPrivate)
        .Entry();
  }
};

/// simb::MCParticle: identity, process, mass, daughters and trajectory.
template <> struct DictionaryAccess<simb::MCParticle> {
  // Members of a class or container type name their type explicitly; the others pass an empty type
  // argument.
  static root::persist::DictionaryEntry Describe() {
    using simb::MCParticle;
    return root::persist::Class<MCParticle>("simb::MCParticle", 1)
        .Member("fTrackId", &MCParticle::fTrackId, {}, kPrivate)
        .Member("fPdgCode", &MCParticle::fPdgCode, {}, kPrivate)
        .Member("fMother", &MCParticle::fMother, {}, kPrivate)
        .Member("fProcess", &MCParticle::fProcess, {}, kPrivate)
        .Member("fMass", &MCParticle::fMass, {}, kPrivate)
        .Member("fDaughters", &MCParticle::fDaughters, "std::vector<int>", kPrivate)
        .Member("fTrajectory", &MCParticle::fTrajectory, "simb::MCTrajectory", kPrivate)
        .Entry();
  }
};

/// simb::MCNeutrino: neutrino, lepton and interaction codes.
template <> struct DictionaryAccess<simb::MCNeutrino> {
  static root::persist::DictionaryEntry Describe() {
    using simb::MCNeutrino;
    return root::persist::Class<MCNeutrino>("simb::MCNeutrino", 1)
        .Member("fNu", &MCNeutrino::fNu, "simb::MCParticle", kPrivate)
        .Member("fLepton", &MCNeutrino::fLepton, "simb::MCParticle", kPrivate)
        .Member("fCCNC", &MCNeutrino::fCCNC, {}, kPrivate)
        .Member("fMode", &MCNeutrino::fMode, {}, kPrivate)
        .Member("fInteractionType", &MCNeutrino::fInteractionType, {}, kPrivate)
        .Member("fTarget", &MCNeutrino::fTarget, {}, kPrivate)
        .Entry();
  }
};

/// simb::MCTruth: primaries, neutrino record, origin.
template <> struct DictionaryAccess<simb::MCTruth> {
  static root::persist::DictionaryEntry Describe() {
    using simb::MCTruth;
    // fOrigin is an enumeration, so its type is given as "int" rather than left empty.
    return root::persist::Class<MCTruth>("simb::MCTruth", 1)
        .Member("fPartList", &MCTruth::fPartList, "std::vector<simb::MCParticle>", kPrivate)
        .Member("fMCNeutrino", &MCTruth::fMCNeutrino, "simb::MCNeutrino", kPrivate)
        .Member("fOrigin", &MCTruth::fOrigin, "int", kPrivate)
        .Member("fNeutrinoSet", &MCTruth::fNeutrinoSet, {}, kPrivate)
        .Entry();
  }
};

/// sim::Particle: a simb::MCParticle with the index of its interaction.
template <> struct DictionaryAccess<sim::Particle> {
  static root::persist::DictionaryEntry Describe() {
    using sim::Particle;
    // Names simb::MCParticle as the base, which AllEntries also registers, and then adds only the
    // one member that sim::Particle declares itself.
    return root::persist::Class<Particle>("sim::Particle", 1)
        .BaseClass<simb::MCParticle>("simb::MCParticle")
        .Member("fTruthIndex", &Particle::fTruthIndex, {}, kPrivate)
        .Entry();
  }
};

/// sim::FLSHit: one particle's deposit in one cell.
template <> struct DictionaryAccess<sim::FLSHit> {
  static root::persist::DictionaryEntry Describe() {
    using sim::FLSHit;
    return root::persist::Class<FLSHit>("sim::FLSHit", 1)
        .Member("fPlane", &FLSHit::fPlane, {}, kPrivate)
        .Member("fCell", &FLSHit::fCell, {}, kPrivate)
        .Member("fTrackId", &FLSHit::fTrackId, {}, kPrivate)
        .Member("fPdg", &FLSHit::fPdg, {}, kPrivate)
        .Member("fEdep", &FLSHit::fEdep, {}, kPrivate)
        .Member("fPathLength", &FLSHit::fPathLength, {}, kPrivate)
        .Member("fTime", &FLSHit::fTime, {}, kPrivate)
        .Member("fPosAlongCell", &FLSHit::fPosAlongCell, {}, kPrivate)
        .Entry();
  }
};

namespace {

/// TLorentzVector in ROOT's stored form: a TObject, whose base record comes first, holding the
/// space part (a TVector3 record) and the time part.
root::persist::DictionaryEntry LorentzVectorEntry() {
  // The member entries use the stored parts exposed by TLorentzVector; the custom streamer
  // attached below then reads and writes the object through its public accessors.
  auto entry = root::persist::Class<TLorentzVector>("TLorentzVector", 4)
                   .Member("fP", TLorentzVector::StoredSpacePart(), "TVector3", kPrivate)
                   .Member("fE", TLorentzVector::StoredTimePart(), {}, kPrivate)
                   .Entry();
  // The custom streamer's bases and members describe the stored layout: a TObject base, then fP as
  // a TVector3, then fE as a double.
  root::persist::CustomStreamer custom;
  custom.bases = {"TObject"};
  custom.members = {{"fP", "TVector3"}, {"fE", "double"}};
  custom.isTObject = true;
  // The write order is the TObject base, then the space part, then the time part; read must
  // consume the fields in this same order or every later field is misread.
  custom.write = [](root::persist::ObjectStreamer& streamer, root::WriteBuffer& buffer,
                    const void* object) {
    const auto& vector = *static_cast<const TLorentzVector*>(object);
    buffer.WriteTObjectBase();
    // Vect() returns a copy, so the local gives WriteValue a stable address for the TVector3.
    const TVector3 space = vector.Vect();
    streamer.WriteValue(buffer, "TVector3", &space);
    buffer.WriteDouble(vector.T());
  };
  // Mirrors write: the TObject base comes first, then fP is decoded into a temporary TVector3,
  // then fE is read as a double.
  custom.read = [](root::persist::ObjectStreamer& streamer, root::ReadBuffer& buffer,
                   void* object) {
    auto& vector = *static_cast<TLorentzVector*>(object);
    buffer.ReadTObjectBase();
    TVector3 space;
    streamer.ReadValue(buffer, "TVector3", &space);
    // The space part is set before the time is read, which keeps the buffer position in step with
    // the stored field order.
    vector.SetVect(space);
    vector.SetT(buffer.ReadDouble());
  };
  // The custom streamer is moved into the entry that was built above, so the returned entry
  // carries both the member list and the streamer.
  entry.access->custom = std::move(custom);
  return entry;
}

/// A list of T registered as "std::vector<name>", its product wrapper and the Ptr to T.
template <class T>
void AddProductList(std::vector<root::persist::DictionaryEntry>& all, const std::string& name) {
  // One container name is built here and shared by the vector entry and its wrapper, so the two
  // always spell it the same way.
  const std::string list = art::root_io::TemplateSpelling("std::vector", name);
  all.push_back(root::persist::Vector<std::vector<T>>(list, name));
  all.push_back(art::root_io::Wrapper<std::vector<T>>(list));
  // The Ptr is registered under the element name, not under the list name.
  all.push_back(art::root_io::Ptr<T>(name));
}

// Entries are pushed with the types that others name coming first: the four-vector, its pair, the
// vector of pairs, then the classes, then the product lists. For example, 6 Describe entries, 4
// builtin entries and 4 product lists of 3 entries each make 22 entries in all.
std::vector<root::persist::DictionaryEntry> AllEntries() {
  using root::persist::Vector;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(LorentzVectorEntry());
  using Point = std::pair<TLorentzVector, TLorentzVector>;
  all.push_back(root::persist::Pair<TLorentzVector, TLorentzVector>(
      "std::pair<TLorentzVector,TLorentzVector>", "TLorentzVector", "TLorentzVector"));
  all.push_back(Vector<std::vector<Point>>("std::vector<std::pair<TLorentzVector,TLorentzVector> >",
                                           "std::pair<TLorentzVector,TLorentzVector>"));
  // Registers the vector of int together with the additional spelling std::vector<int32_t>.
  all.push_back(Vector<std::vector<int>>("std::vector<int>", "int", {"std::vector<int32_t>"}));
  all.push_back(DictionaryAccess<simb::MCTrajectory>::Describe());
  all.push_back(DictionaryAccess<simb::MCParticle>::Describe());
  all.push_back(DictionaryAccess<simb::MCNeutrino>::Describe());
  all.push_back(DictionaryAccess<simb::MCTruth>::Describe());
  all.push_back(DictionaryAccess<sim::Particle>::Describe());
  all.push_back(DictionaryAccess<sim::FLSHit>::Describe());
  // Each call adds three entries for its element type: the vector, its product wrapper and its
  // Ptr.
  AddProductList<simb::MCParticle>(all, "simb::MCParticle");
  AddProductList<simb::MCTruth>(all, "simb::MCTruth");
  AddProductList<sim::Particle>(all, "sim::Particle");
  AddProductList<sim::FLSHit>(all, "sim::FLSHit");
  return all;
}

// Built during static initialization, so AllEntries runs once each time the library is loaded.
const root::persist::Dictionary gDictionary(AllEntries());

} // namespace

// marrowin: registers the likelihood-identification products, their containers, pointers,
// associations and product wrappers with the class registry while the library is loaded.

#include "RecoBase/Cluster.h"
#include "RecoBase/PID.h"
#include "RecoBase/Shower.h"
#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"
#include "art_root_io/FrameworkDictionary.h"
#include "root/persist/Dictionary.h"

#include <map>
#include <vector>

namespace {
// Access levels passed to Member for fields that are protected or private in their class; members
// given without one are the public fields.
constexpr auto kProtected = TDataMember::EAccess::kProtected;
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
} // namespace

// The class befriends ::DictionaryAccess<LID>, so this global-namespace specialization can take
// the addresses of its protected name fields; the rb::PID part is described through the base-class
// entry rather than member by member.
template <> struct DictionaryAccess<slid::LID> {
  static root::persist::DictionaryEntry Describe() {
    using slid::LID;
    return root::persist::Class<LID>("slid::LID", 16)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fAlgName", &LID::fAlgName, {}, kProtected)
        .Member("fAlgDescription", &LID::fAlgDescription, {}, kProtected)
        .Member("fVtxE", &LID::fVtxE)
        .Member("fShwDepE", &LID::fShwDepE)
        .Member("fShwE", &LID::fShwE)
        .Member("fNueEnergy", &LID::fNueEnergy)
        .Member("fIsMuon", &LID::fIsMuon)
        .Entry();
  }
};

// Only the private value with energy is EventLID's own field; the pdg and value passed to its
// constructor live in the rb::PID base.
template <> struct DictionaryAccess<slid::EventLID> {
  static root::persist::DictionaryEntry Describe() {
    using slid::EventLID;
    return root::persist::Class<EventLID>("slid::EventLID", 17)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fPIDWithE", &EventLID::fPIDWithE, {}, kPrivate)
        .Entry();
  }
};

// Members follow the header's declaration order; the two maps carry an explicit type name that
// matches the std::map<int,float> entry added in AllDescriptions.
template <> struct DictionaryAccess<slid::ShowerLID> {
  static root::persist::DictionaryEntry Describe() {
    using slid::ShowerLID;
    return root::persist::Class<ShowerLID>("slid::ShowerLID", 20)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fAlgName", &ShowerLID::fAlgName, {}, kProtected)
        .Member("fAlgDescription", &ShowerLID::fAlgDescription, {}, kProtected)
        .Member("fPIDWithE", &ShowerLID::fPIDWithE)
        .Member("fEGLLL", &ShowerLID::fEGLLL)
        .Member("fEGLLT", &ShowerLID::fEGLLT)
        .Member("fEMuLLL", &ShowerLID::fEMuLLL)
        .Member("fEMuLLT", &ShowerLID::fEMuLLT)
        .Member("fEPi0LLL", &ShowerLID::fEPi0LLL)
        .Member("fEPi0LLT", &ShowerLID::fEPi0LLT)
        .Member("fEPLLL", &ShowerLID::fEPLLL)
        .Member("fEPLLT", &ShowerLID::fEPLLT)
        .Member("fENLLL", &ShowerLID::fENLLL)
        .Member("fENLLT", &ShowerLID::fENLLT)
        .Member("fEPiLLL", &ShowerLID::fEPiLLL)
        .Member("fEPiLLT", &ShowerLID::fEPiLLT)
        .Member("fInvGLLL", &ShowerLID::fInvGLLL)
        .Member("fNMIP", &ShowerLID::fNMIP)
        .Member("fGap", &ShowerLID::fGap)
        .Member("fPi0mass", &ShowerLID::fPi0mass)
        .Member("fPi0Id", &ShowerLID::fPi0Id)
        .Member("fRadius", &ShowerLID::fRadius)
        .Member("fIsMuon", &ShowerLID::fIsMuon)
        .Member("fCosTheta", &ShowerLID::fCosTheta)
        .Member("fShwEFrac", &ShowerLID::fShwEFrac)
        .Member("fVtxDoca", &ShowerLID::fVtxDoca)
        .Member("fVtxE", &ShowerLID::fVtxE)
        .Member("fShwDepE", &ShowerLID::fShwDepE)
        .Member("fShwE", &ShowerLID::fShwE)
        .Member("fNueEnergy", &ShowerLID::fNueEnergy)
        .Member("fHadE", &ShowerLID::fHadE)
        .Member("fPartLongLL", &ShowerLID::fPartLongLL, "std::map<int,float>")
        .Member("fPartTransLL", &ShowerLID::fPartTransLL, "std::map<int,float>")
        .Entry();
  }
};

namespace slid {

namespace {

/// Every description of this dictionary, in registration order.
std::vector<root::persist::DictionaryEntry> AllDescriptions() {
  using art::root_io::AddAssociations;
  using art::root_io::Ptr;
  using art::root_io::Wrapper;
  using root::persist::Vector;
  using LLMap = std::map<int, float>;
  // Entries are appended in a fixed order: class layouts, then containers, the map and its pair,
  // pointers, associations and finally product wrappers.
  std::vector<root::persist::DictionaryEntry> all;

  all.push_back(DictionaryAccess<LID>::Describe());
  all.push_back(DictionaryAccess<EventLID>::Describe());
  all.push_back(DictionaryAccess<ShowerLID>::Describe());

  // Vectors of values and of pointers for each product class; the second string names the element
  // type, spelled as in the class entries.
  all.push_back(Vector<std::vector<LID>>("std::vector<slid::LID>", "slid::LID"));
  all.push_back(Vector<std::vector<EventLID>>("std::vector<slid::EventLID>", "slid::EventLID"));
  all.push_back(Vector<std::vector<ShowerLID>>("std::vector<slid::ShowerLID>", "slid::ShowerLID"));
  all.push_back(Vector<std::vector<LID*>>("std::vector<slid::LID*>", "slid::LID*"));
  all.push_back(Vector<std::vector<EventLID*>>("std::vector<slid::EventLID*>", "slid::EventLID*"));
  all.push_back(
      Vector<std::vector<ShowerLID*>>("std::vector<slid::ShowerLID*>", "slid::ShowerLID*"));
  // The map entry names std::pair<int,float> as its element, which is registered just after;
  // together they back the two map members of ShowerLID.
  all.push_back(
      root::persist::Map<LLMap>("std::map<int,float>", "int", "float", "std::pair<int,float>"));
  all.push_back(root::persist::Pair<int, float>("std::pair<int,float>", "int", "float"));

  // Ptr entries for the three product classes and for the map.
  all.push_back(Ptr<LID>("slid::LID"));
  all.push_back(Ptr<EventLID>("slid::EventLID"));
  all.push_back(Ptr<ShowerLID>("slid::ShowerLID"));
  all.push_back(Ptr<LLMap>("std::map<int,float>"));

  // AddAssociations appends its entries to all itself; each pair links a cluster, a shower or an
  // LID to a likelihood record, five pairings in total.
  AddAssociations<rb::Cluster, LID>(all, "rb::Cluster", "slid::LID");
  AddAssociations<rb::Cluster, EventLID>(all, "rb::Cluster", "slid::EventLID");
  AddAssociations<rb::Cluster, ShowerLID>(all, "rb::Cluster", "slid::ShowerLID");
  AddAssociations<rb::Shower, ShowerLID>(all, "rb::Shower", "slid::ShowerLID");
  AddAssociations<LID, ShowerLID>(all, "slid::LID", "slid::ShowerLID");

  // Wrappers only for the value vectors and the map; the pointer vectors get no wrapper.
  all.push_back(Wrapper<std::vector<LID>>("std::vector<slid::LID>"));
  all.push_back(Wrapper<std::vector<EventLID>>("std::vector<slid::EventLID>"));
  all.push_back(Wrapper<std::vector<ShowerLID>>("std::vector<slid::ShowerLID>"));
  all.push_back(Wrapper<LLMap>("std::map<int,float>"));
  return all;
}

// A namespace-scope constant, so AllDescriptions runs and the dictionary is built when the
// library's static objects are initialized.
const root::persist::Dictionary registrations(AllDescriptions());

} // namespace

} // namespace slid

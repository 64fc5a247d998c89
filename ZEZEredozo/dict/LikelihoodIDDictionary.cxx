// marrowin: registers the likelihood-identification products, their containers, pointers,
// associations and product wrappers with the class registry while the library is loaded.

#include "FrameworkDictionaryHelpers.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/PID.h"
#include "RecoBase/Shower.h"
#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"

#include <map>
#include <memory>
#include <vector>

namespace {
constexpr auto kProtected = TDataMember::EAccess::kProtected;
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
} // namespace

template <>
struct DictionaryAccess<slid::LID> {
  static std::unique_ptr<TClass> Describe() {
    using slid::LID;
    return dictionary::VersionedClass<LID>("slid::LID", 16)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fAlgName", &LID::fAlgName, {}, kProtected)
        .Member("fAlgDescription", &LID::fAlgDescription, {}, kProtected)
        .Member("fVtxE", &LID::fVtxE)
        .Member("fShwDepE", &LID::fShwDepE)
        .Member("fShwE", &LID::fShwE)
        .Member("fNueEnergy", &LID::fNueEnergy)
        .Member("fIsMuon", &LID::fIsMuon)
        .Build();
  }
};

template <>
struct DictionaryAccess<slid::EventLID> {
  static std::unique_ptr<TClass> Describe() {
    using slid::EventLID;
    return dictionary::VersionedClass<EventLID>("slid::EventLID", 17)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fPIDWithE", &EventLID::fPIDWithE, {}, kPrivate)
        .Build();
  }
};

template <>
struct DictionaryAccess<slid::ShowerLID> {
  static std::unique_ptr<TClass> Describe() {
    using slid::ShowerLID;
    return dictionary::VersionedClass<ShowerLID>("slid::ShowerLID", 20)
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
        .Build();
  }
};

namespace slid {

namespace {

/// Every description of this dictionary, in registration order.
std::vector<std::unique_ptr<TClass>> AllDescriptions() {
  using dictionary::Ptr;
  using dictionary::Vector;
  using dictionary::Wrapper;
  using LLMap = std::map<int, float>;
  std::vector<std::unique_ptr<TClass>> all;

  all.push_back(DictionaryAccess<LID>::Describe());
  all.push_back(DictionaryAccess<EventLID>::Describe());
  all.push_back(DictionaryAccess<ShowerLID>::Describe());

  all.push_back(Vector<std::vector<LID>>("std::vector<slid::LID>", "slid::LID"));
  all.push_back(Vector<std::vector<EventLID>>("std::vector<slid::EventLID>", "slid::EventLID"));
  all.push_back(
      Vector<std::vector<ShowerLID>>("std::vector<slid::ShowerLID>", "slid::ShowerLID"));
  all.push_back(Vector<std::vector<LID*>>("std::vector<slid::LID*>", "slid::LID*"));
  all.push_back(
      Vector<std::vector<EventLID*>>("std::vector<slid::EventLID*>", "slid::EventLID*"));
  all.push_back(
      Vector<std::vector<ShowerLID*>>("std::vector<slid::ShowerLID*>", "slid::ShowerLID*"));
  all.push_back(dictionary::Map<LLMap>("std::map<int,float>", "int", "float",
                                       "std::pair<int,float>"));
  all.push_back(dictionary::Pair<int, float>("std::pair<int,float>", "int", "float"));

  all.push_back(Ptr<LID>("art::Ptr<slid::LID>", "slid::LID"));
  all.push_back(Ptr<EventLID>("art::Ptr<slid::EventLID>", "slid::EventLID"));
  all.push_back(Ptr<ShowerLID>("art::Ptr<slid::ShowerLID>", "slid::ShowerLID"));
  all.push_back(Ptr<LLMap>("art::Ptr<std::map<int,float> >", "std::map<int,float>"));

  dictionary::AddAssociations<rb::Cluster, LID>(all, "rb::Cluster", "slid::LID");
  dictionary::AddAssociations<rb::Cluster, EventLID>(all, "rb::Cluster", "slid::EventLID");
  dictionary::AddAssociations<rb::Cluster, ShowerLID>(all, "rb::Cluster", "slid::ShowerLID");
  dictionary::AddAssociations<rb::Shower, ShowerLID>(all, "rb::Shower", "slid::ShowerLID");
  dictionary::AddAssociations<LID, ShowerLID>(all, "slid::LID", "slid::ShowerLID");

  all.push_back(
      Wrapper<std::vector<LID>>("art::Wrapper<std::vector<slid::LID> >", "std::vector<slid::LID>"));
  all.push_back(Wrapper<std::vector<EventLID>>("art::Wrapper<std::vector<slid::EventLID> >",
                                               "std::vector<slid::EventLID>"));
  all.push_back(Wrapper<std::vector<ShowerLID>>("art::Wrapper<std::vector<slid::ShowerLID> >",
                                                "std::vector<slid::ShowerLID>"));
  all.push_back(
      Wrapper<LLMap>("art::Wrapper<std::map<int,float> >", "std::map<int,float>"));
  return all;
}

const dictionary::Registrations registrations(AllDescriptions());

} // namespace

} // namespace slid

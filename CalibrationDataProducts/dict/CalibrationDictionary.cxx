// quillet: registers the calibration products, their containers, pointers, associations and
// product wrappers with the class registry while the library is loaded.

#include "CalibrationDataProducts/AttenHists.h"
#include "CalibrationDataProducts/AttenHistsMap.h"
#include "CalibrationDataProducts/AttenProfiles.h"
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "CalibrationDataProducts/DCMOffset.h"
#include "CalibrationDataProducts/DCMStat.h"
#include "CalibrationDataProducts/DCMSummary.h"
#include "CalibrationDataProducts/DCMTime.h"
#include "CalibrationDataProducts/DriftResponse.h"
#include "CalibrationDataProducts/LiteProfile.h"
#include "CalibrationDataProducts/MeanStruct.h"
#include "CalibrationDataProducts/PCHit.h"
#include "CalibrationDataProducts/TCTrack.h"
#include "RecoBase/Track.h"
#include "art_root_io/FrameworkDictionary.h"
#include "root/persist/Dictionary.h"

#include <map>
#include <utility>
#include <vector>

namespace {
// Access values passed with each member described through a DictionaryAccess specialisation. The
// free functions below pass none, since they register public members only.
constexpr auto kProtected = TDataMember::EAccess::kProtected;
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
} // namespace

// A DictionaryAccess specialisation, the access point the header describes, so it can take the
// addresses of PCHit's protected members. Each Member gives the stored name, the
// pointer-to-member, an optional type spelling and the access. Only view is given a spelling,
// "int".
template <> struct DictionaryAccess<caldp::PCHit> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::PCHit;
    return root::persist::Class<PCHit>("caldp::PCHit", 4)
        .Member("plane", &PCHit::plane, {}, kProtected)
        .Member("cell", &PCHit::cell, {}, kProtected)
        .Member("diblock", &PCHit::diblock, {}, kProtected)
        .Member("dcm", &PCHit::dcm, {}, kProtected)
        .Member("apd", &PCHit::apd, {}, kProtected)
        .Member("pixel", &PCHit::pixel, {}, kProtected)
        .Member("view", &PCHit::view, "int", kProtected)
        .Member("pe", &PCHit::pe, {}, kProtected)
        .Member("path", &PCHit::path, {}, kProtected)
        .Member("w", &PCHit::w, {}, kProtected)
        .Member("trueMeV", &PCHit::trueMeV, {}, kProtected)
        .Member("truePE", &PCHit::truePE, {}, kProtected)
        .Member("tns", &PCHit::tns, {}, kProtected)
        .Member("goodTime", &PCHit::goodTime, {}, kProtected)
        .Member("flightLen", &PCHit::flightLen, {}, kProtected)
        .Member("readDist", &PCHit::readDist, {}, kProtected)
        .Member("poissonLambda", &PCHit::poissonLambda, {}, kProtected)
        .Entry();
  }
};

// Each hit list is named by its Ptr-vector type. That type has its own entry in the containers
// section, and art::Ptr<caldp::PCHit> has one among the pointers. The type strings must match
// those entries character for character, including the "> >" spacing.
template <> struct DictionaryAccess<caldp::TCTrack> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::TCTrack;
    const char* hitList = "std::vector<art::Ptr<caldp::PCHit> >";
    return root::persist::Class<TCTrack>("caldp::TCTrack", 4)
        .Member("fXPCHits", &TCTrack::fXPCHits, hitList, kProtected)
        .Member("fYPCHits", &TCTrack::fYPCHits, hitList, kProtected)
        .Member("fDropPCHits", &TCTrack::fDropPCHits, hitList, kProtected)
        .Member("fStart", &TCTrack::fStart, "TVector3", kProtected)
        .Member("fStop", &TCTrack::fStop, "TVector3", kProtected)
        .Member("fTotalLength", &TCTrack::fTotalLength, {}, kProtected)
        .Member("fFiberVelocity", &TCTrack::fFiberVelocity, {}, kProtected)
        .Entry();
  }
};

// The nested vectors are spelled with the same strings as the float and int container entries
// registered below, so the member types resolve to those descriptions.
template <> struct DictionaryAccess<caldp::DCMSummary> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::DCMSummary;
    return root::persist::Class<DCMSummary>("caldp::DCMSummary", 10)
        .Member("sTime", &DCMSummary::sTime, {}, kProtected)
        .Member("eTime", &DCMSummary::eTime, {}, kProtected)
        .Member("dcmOffsetCount", &DCMSummary::dcmOffsetCount, "std::vector<std::vector<int> >",
                kProtected)
        .Member("dcmOffsetSum", &DCMSummary::dcmOffsetSum, "std::vector<std::vector<float> >",
                kProtected)
        .Member("dcmOffsetSumSquare", &DCMSummary::dcmOffsetSumSquare,
                "std::vector<std::vector<float> >", kProtected)
        .Member("dcmUse", &DCMSummary::dcmUse, "std::vector<int>", kProtected)
        .Entry();
  }
};

// Every member is described without a type spelling and with protected access.
template <> struct DictionaryAccess<caldp::DCMOffset> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::DCMOffset;
    return root::persist::Class<DCMOffset>("caldp::DCMOffset", 11)
        .Member("dcm", &DCMOffset::dcm, {}, kProtected)
        .Member("offset", &DCMOffset::offset, {}, kProtected)
        .Member("sigma", &DCMOffset::sigma, {}, kProtected)
        .Member("stats", &DCMOffset::stats, {}, kProtected)
        .Member("sTime", &DCMOffset::sTime, {}, kProtected)
        .Member("eTime", &DCMOffset::eTime, {}, kProtected)
        .Entry();
  }
};

// These members are private rather than protected. meanMap names the
// std::map<int,caldp::MeanStruct> description that the containers section registers. Its value
// type comes from MeanStructClass.
template <> struct DictionaryAccess<caldp::DriftResponse> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::DriftResponse;
    return root::persist::Class<DriftResponse>("caldp::DriftResponse", 2)
        .Member("run", &DriftResponse::run, {}, kPrivate)
        .Member("startTime", &DriftResponse::startTime, {}, kPrivate)
        .Member("endTime", &DriftResponse::endTime, {}, kPrivate)
        .Member("meanMap", &DriftResponse::meanMap, "std::map<int,caldp::MeanStruct>", kPrivate)
        .Entry();
  }
};

// The only member is the channel map. Its spelling matches the Map<ChanHists> entry below, which
// in turn names the pair entry for its elements.
template <> struct DictionaryAccess<caldp::AttenHistsMap> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::AttenHistsMap;
    return root::persist::Class<AttenHistsMap>("caldp::AttenHistsMap", 10)
        .Member("fMap", &AttenHistsMap::fMap, "std::map<geo::OfflineChan,caldp::AttenHists>",
                kProtected)
        .Entry();
  }
};

// LiteProfile gets its own class entry because AttenProfilesClass names it as the type of each of
// its five members. It also has a product wrapper further down.
template <> struct DictionaryAccess<caldp::LiteProfile> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::LiteProfile;
    return root::persist::Class<LiteProfile>("caldp::LiteProfile", 10)
        .Member("fMinW", &LiteProfile::fMinW, {}, kProtected)
        .Member("fMaxW", &LiteProfile::fMaxW, {}, kProtected)
        .Member("fCount", &LiteProfile::fCount, {}, kProtected)
        .Member("fSum", &LiteProfile::fSum, {}, kProtected)
        .Member("fSqSum", &LiteProfile::fSqSum, {}, kProtected)
        .Entry();
  }
};

// The range bounds and the channel map are stored together. The map string matches the
// Map<ChanProfiles> entry, whose element pair is registered under "Map entries".
template <> struct DictionaryAccess<caldp::AttenProfilesMap> {
  static root::persist::DictionaryEntry Describe() {
    using caldp::AttenProfilesMap;
    return root::persist::Class<AttenProfilesMap>("caldp::AttenProfilesMap", 11)
        .Member("fMinW", &AttenProfilesMap::fMinW, {}, kProtected)
        .Member("fMaxW", &AttenProfilesMap::fMaxW, {}, kProtected)
        .Member("fMap", &AttenProfilesMap::fMap, "std::map<geo::OfflineChan,caldp::AttenProfiles>",
                kProtected)
        .Entry();
  }
};

namespace caldp {

namespace {

// DCMTime's members are reachable without DictionaryAccess, so this helper lives in the unnamed
// namespace and passes neither type spelling nor access.
root::persist::DictionaryEntry DCMTimeClass() {
  return root::persist::Class<DCMTime>("caldp::DCMTime", 11)
      .Member("dcmNum", &DCMTime::dcmNum)
      .Member("dcmHits", &DCMTime::dcmHits)
      .Member("dcmTime", &DCMTime::dcmTime)
      .Member("sigma", &DCMTime::sigma)
      .Entry();
}

root::persist::DictionaryEntry DCMStatClass() {
  // dcmList is spelled as the std::vector<caldp::DCMTime> container, which the containers section
  // registers.
  return root::persist::Class<DCMStat>("caldp::DCMStat", 11)
      .Member("dcmList", &DCMStat::dcmList, "std::vector<caldp::DCMTime>")
      .Entry();
}

root::persist::DictionaryEntry MeanStructClass() {
  return root::persist::Class<MeanStruct>("caldp::MeanStruct", 2)
      .Member("mean", &MeanStruct::mean)
      .Member("meanerr", &MeanStruct::meanerr)
      .Member("rms", &MeanStruct::rms)
      .Member("nhits", &MeanStruct::nhits)
      .Entry();
}

// Each member is a raw histogram pointer, described as "TH2F*". Per the header, AttenHists owns
// these and deep-copies them.
root::persist::DictionaryEntry AttenHistsClass() {
  return root::persist::Class<AttenHists>("caldp::AttenHists", 10)
      .Member("WPE", &AttenHists::WPE, "TH2F*")
      .Member("WPE_corr", &AttenHists::WPE_corr, "TH2F*")
      .Member("WPE_corr_xy", &AttenHists::WPE_corr_xy, "TH2F*")
      .Member("WPE_corr_z", &AttenHists::WPE_corr_z, "TH2F*")
      .Member("WPE_corr_xy_truth", &AttenHists::WPE_corr_xy_truth, "TH2F*")
      .Entry();
}

// Each profile is held by value as a caldp::LiteProfile, whose class entry is added to the same
// list by DictionaryAccess<LiteProfile>.
root::persist::DictionaryEntry AttenProfilesClass() {
  return root::persist::Class<AttenProfiles>("caldp::AttenProfiles", 11)
      .Member("WPE", &AttenProfiles::WPE, "caldp::LiteProfile")
      .Member("WPE_corr", &AttenProfiles::WPE_corr, "caldp::LiteProfile")
      .Member("WPE_corr_xy", &AttenProfiles::WPE_corr_xy, "caldp::LiteProfile")
      .Member("WPE_corr_z", &AttenProfiles::WPE_corr_z, "caldp::LiteProfile")
      .Member("WPE_corr_xy_truth", &AttenProfiles::WPE_corr_xy_truth, "caldp::LiteProfile")
      .Entry();
}

/// Every description of this dictionary, in registration order.
std::vector<root::persist::DictionaryEntry> AllDescriptions() {
  using art::root_io::Ptr;
  using art::root_io::Wrapper;
  using root::persist::Map;
  using root::persist::Pair;
  using root::persist::Vector;
  using ChanProfiles = std::map<geo::OfflineChan, AttenProfiles>;
  using ChanHists = std::map<geo::OfflineChan, AttenHists>;
  // Filled in a fixed sequence: classes, map element pairs, containers, pointers, associations and
  // finally product wrappers. Each of these is one entry, except the association calls.
  std::vector<root::persist::DictionaryEntry> all;

  // Classes.
  all.push_back(DictionaryAccess<PCHit>::Describe());
  all.push_back(DictionaryAccess<TCTrack>::Describe());
  all.push_back(DCMTimeClass());
  all.push_back(DCMStatClass());
  all.push_back(DictionaryAccess<DCMSummary>::Describe());
  all.push_back(DictionaryAccess<DCMOffset>::Describe());
  all.push_back(DictionaryAccess<DriftResponse>::Describe());
  all.push_back(MeanStructClass());
  all.push_back(AttenHistsClass());
  all.push_back(DictionaryAccess<AttenHistsMap>::Describe());
  all.push_back(DictionaryAccess<LiteProfile>::Describe());
  all.push_back(AttenProfilesClass());
  all.push_back(DictionaryAccess<AttenProfilesMap>::Describe());

  // Map entries.
  all.push_back(
      Pair<geo::OfflineChan, AttenProfiles>("std::pair<geo::OfflineChan,caldp::AttenProfiles>",
                                            "geo::OfflineChan", "caldp::AttenProfiles"));
  // Each Pair names its full type followed by its key and value spellings. These strings are
  // repeated as the last argument of the matching Map entry below.
  all.push_back(Pair<geo::OfflineChan, AttenHists>("std::pair<geo::OfflineChan,caldp::AttenHists>",
                                                   "geo::OfflineChan", "caldp::AttenHists"));
  all.push_back(
      Pair<int, MeanStruct>("std::pair<int,caldp::MeanStruct>", "int", "caldp::MeanStruct"));

  // Containers.
  all.push_back(Vector<std::vector<PCHit>>("std::vector<caldp::PCHit>", "caldp::PCHit"));
  all.push_back(Vector<std::vector<TCTrack>>("std::vector<caldp::TCTrack>", "caldp::TCTrack"));
  all.push_back(Vector<std::vector<DCMTime>>("std::vector<caldp::DCMTime>", "caldp::DCMTime"));
  all.push_back(Vector<std::vector<DCMStat>>("std::vector<caldp::DCMStat>", "caldp::DCMStat"));
  all.push_back(
      Vector<std::vector<DCMSummary>>("std::vector<caldp::DCMSummary>", "caldp::DCMSummary"));
  all.push_back(
      Vector<std::vector<DCMOffset>>("std::vector<caldp::DCMOffset>", "caldp::DCMOffset"));
  all.push_back(Vector<std::vector<DriftResponse>>("std::vector<caldp::DriftResponse>",
                                                   "caldp::DriftResponse"));
  all.push_back(Vector<std::vector<std::vector<float>>>("std::vector<std::vector<float> >",
                                                        "std::vector<float>"));
  // The extra list gives another spelling of this container, with int32_t in place of int. The
  // same is done for std::vector<int> just after.
  all.push_back(Vector<std::vector<std::vector<int>>>("std::vector<std::vector<int> >",
                                                      "std::vector<int>",
                                                      {"std::vector<std::vector<int32_t> >"}));
  all.push_back(Vector<std::vector<float>>("std::vector<float>", "float"));
  all.push_back(Vector<std::vector<int>>("std::vector<int>", "int", {"std::vector<int32_t>"}));
  // The vectors of Ptrs used as member types above, such as TCTrack's hit lists, need these
  // container entries.
  all.push_back(Vector<std::vector<art::Ptr<PCHit>>>("std::vector<art::Ptr<caldp::PCHit> >",
                                                     "art::Ptr<caldp::PCHit>"));
  all.push_back(Vector<std::vector<art::Ptr<DCMStat>>>("std::vector<art::Ptr<caldp::DCMStat> >",
                                                       "art::Ptr<caldp::DCMStat>"));
  all.push_back(Vector<std::vector<art::Ptr<DCMSummary>>>(
      "std::vector<art::Ptr<caldp::DCMSummary> >", "art::Ptr<caldp::DCMSummary>"));
  all.push_back(Vector<std::vector<art::Ptr<DriftResponse>>>(
      "std::vector<art::Ptr<caldp::DriftResponse> >", "art::Ptr<caldp::DriftResponse>"));
  // Each Map takes its own name, its key and value spellings, and the name of its element pair.
  // All three strings must match entries already in the list.
  all.push_back(Map<std::map<int, MeanStruct>>("std::map<int,caldp::MeanStruct>", "int",
                                               "caldp::MeanStruct",
                                               "std::pair<int,caldp::MeanStruct>"));
  all.push_back(Map<ChanProfiles>("std::map<geo::OfflineChan,caldp::AttenProfiles>",
                                  "geo::OfflineChan", "caldp::AttenProfiles",
                                  "std::pair<geo::OfflineChan,caldp::AttenProfiles>"));
  all.push_back(Map<ChanHists>("std::map<geo::OfflineChan,caldp::AttenHists>", "geo::OfflineChan",
                               "caldp::AttenHists",
                               "std::pair<geo::OfflineChan,caldp::AttenHists>"));

  // Pointers.
  all.push_back(Ptr<PCHit>("caldp::PCHit"));
  // Pointer entries are built from the pointed-to class name alone.
  all.push_back(Ptr<DCMStat>("caldp::DCMStat"));
  all.push_back(Ptr<DCMSummary>("caldp::DCMSummary"));
  all.push_back(Ptr<DriftResponse>("caldp::DriftResponse"));
  // The track associations store pairs of Ptrs, so each side's Ptr must be storable too.
  all.push_back(Ptr<TCTrack>("caldp::TCTrack"));

  // Associations with tracks, both directions, with their product wrappers.
  art::root_io::AddAssociations<rb::Track, PCHit>(all, "rb::Track", "caldp::PCHit");
  // Unlike the other calls, AddAssociations appends its entries straight into all and returns
  // nothing to push.
  art::root_io::AddAssociations<rb::Track, TCTrack>(all, "rb::Track", "caldp::TCTrack");
  art::root_io::AddAssociations<rb::Track, DCMStat>(all, "rb::Track", "caldp::DCMStat");

  // Products.
  all.push_back(Wrapper<std::vector<PCHit>>("std::vector<caldp::PCHit>"));
  all.push_back(Wrapper<std::vector<TCTrack>>("std::vector<caldp::TCTrack>"));
  all.push_back(Wrapper<std::vector<DCMStat>>("std::vector<caldp::DCMStat>"));
  all.push_back(Wrapper<std::vector<DCMSummary>>("std::vector<caldp::DCMSummary>"));
  all.push_back(Wrapper<std::vector<DCMOffset>>("std::vector<caldp::DCMOffset>"));
  // Kept in a local so the compression property can be set on its description before it joins the
  // list.
  auto driftResponses = Wrapper<std::vector<DriftResponse>>("std::vector<caldp::DriftResponse>");
  // Drift responses are stored at the highest compression level.
  driftResponses.description->SetProperty("compression", "9");
  // Moved in, and driftResponses is not touched afterwards.
  all.push_back(std::move(driftResponses));
  // DCMSummary can be a product both on its own and as a vector, and each form has its own
  // wrapper.
  all.push_back(Wrapper<DCMSummary>("caldp::DCMSummary"));
  all.push_back(Wrapper<AttenHistsMap>("caldp::AttenHistsMap"));
  all.push_back(Wrapper<AttenProfilesMap>("caldp::AttenProfilesMap"));
  all.push_back(Wrapper<LiteProfile>("caldp::LiteProfile"));
  all.push_back(Wrapper<std::map<int, MeanStruct>>("std::map<int,caldp::MeanStruct>"));
  all.push_back(Wrapper<ChanHists>("std::map<geo::OfflineChan,caldp::AttenHists>"));
  // The two channel maps also get wrappers as bare std::map products, alongside the AttenHistsMap
  // and AttenProfilesMap classes that hold them.
  all.push_back(Wrapper<ChanProfiles>("std::map<geo::OfflineChan,caldp::AttenProfiles>"));
  return all;
}

// A namespace-scope object, so it is constructed during the library's static initialisation. That
// is when all descriptions above are built and registered.
const root::persist::Dictionary registrations(AllDescriptions());

} // namespace

} // namespace caldp

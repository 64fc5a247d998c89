// rb_dict: registers the reconstruction-base classes, their containers, Ptrs, product wrappers
// and associations while the library is loaded.
//
// Class versions (first stored form of each class): rb::CellHit 1, rb::Cluster 1, rb::Prong 1,
// rb::Track 1, rb::Shower 1, rb::Vertex 1, rb::PID 1, rb::FilterList<rb::Cluster> 1. A class
// whose members change gets the next version, so that files of the old form are refused rather
// than misread. Enumerations (geo::View_t) are stored as "int".

#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/PID.h"
#include "RecoBase/Prong.h"
#include "RecoBase/Shower.h"
#include "RecoBase/Track.h"
#include "RecoBase/Vertex.h"
#include "TVector3.h"
#include "art_root_io/FrameworkDictionary.h"

#include <string>
#include <vector>

namespace {
constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
constexpr auto kProtected = TDataMember::EAccess::kProtected;
} // namespace

/// rb::CellHit: channel, view, light, pulse height and time.
template <> struct DictionaryAccess<rb::CellHit> {
  static root::persist::DictionaryEntry Describe() {
    using rb::CellHit;
    return root::persist::Class<CellHit>("rb::CellHit", 1)
        .Member("fPlane", &CellHit::fPlane, {}, kPrivate)
        .Member("fCell", &CellHit::fCell, {}, kPrivate)
        .Member("fView", &CellHit::fView, "int", kPrivate)
        .Member("fPE", &CellHit::fPE, {}, kPrivate)
        .Member("fADC", &CellHit::fADC, {}, kPrivate)
        .Member("fTNS", &CellHit::fTNS, {}, kPrivate)
        .Member("fGoodTiming", &CellHit::fGoodTiming, {}, kPrivate)
        .Entry();
  }
};

/// rb::Cluster: view, hits and weights of each view, identifier and noise flag.
template <> struct DictionaryAccess<rb::Cluster> {
  static root::persist::DictionaryEntry Describe() {
    using rb::Cluster;
    return root::persist::Class<Cluster>("rb::Cluster", 1)
        .Member("fView", &Cluster::fView, "int", kProtected)
        .Member("fXCell", &Cluster::fXCell, "art::PtrVector<rb::CellHit>", kProtected)
        .Member("fYCell", &Cluster::fYCell, "art::PtrVector<rb::CellHit>", kProtected)
        .Member("fXWeights", &Cluster::fXWeights, "std::vector<double>", kProtected)
        .Member("fYWeights", &Cluster::fYWeights, "std::vector<double>", kProtected)
        .Member("fID", &Cluster::fID, {}, kProtected)
        .Member("fNoise", &Cluster::fNoise, {}, kProtected)
        .Entry();
  }
};

/// rb::Prong: a cluster with start point and direction.
template <> struct DictionaryAccess<rb::Prong> {
  static root::persist::DictionaryEntry Describe() {
    using rb::Prong;
    return root::persist::Class<Prong>("rb::Prong", 1)
        .BaseClass<rb::Cluster>("rb::Cluster")
        .Member("fStart", &Prong::fStart, "TVector3", kProtected)
        .Member("fDir", &Prong::fDir, "TVector3", kProtected)
        .Entry();
  }
};

/// rb::Track: a prong with trajectory points.
template <> struct DictionaryAccess<rb::Track> {
  static root::persist::DictionaryEntry Describe() {
    using rb::Track;
    return root::persist::Class<Track>("rb::Track", 1)
        .BaseClass<rb::Prong>("rb::Prong")
        .Member("fTraj", &Track::fTraj, "std::vector<TVector3>", kPrivate)
        .Entry();
  }
};

/// rb::Shower: a prong with a stop point.
template <> struct DictionaryAccess<rb::Shower> {
  static root::persist::DictionaryEntry Describe() {
    using rb::Shower;
    return root::persist::Class<Shower>("rb::Shower", 1)
        .BaseClass<rb::Prong>("rb::Prong")
        .Member("fStop", &Shower::fStop, "TVector3", kPrivate)
        .Entry();
  }
};

/// rb::Vertex: position and time.
template <> struct DictionaryAccess<rb::Vertex> {
  static root::persist::DictionaryEntry Describe() {
    using rb::Vertex;
    return root::persist::Class<Vertex>("rb::Vertex", 1)
        .Member("fX", &Vertex::fX, {}, kPrivate)
        .Member("fY", &Vertex::fY, {}, kPrivate)
        .Member("fZ", &Vertex::fZ, {}, kPrivate)
        .Member("fT", &Vertex::fT, {}, kPrivate)
        .Entry();
  }
};

/// rb::PID: particle code and identification value.
template <> struct DictionaryAccess<rb::PID> {
  static root::persist::DictionaryEntry Describe() {
    using rb::PID;
    return root::persist::Class<PID>("rb::PID", 1)
        .Member("fPdg", &PID::fPdg, {}, kProtected)
        .Member("fVal", &PID::fVal, {}, kProtected)
        .Entry();
  }
};

namespace {

/// The product types of this library: a list of each class, and the filter list of slices.
template <class T>
void AddProductList(std::vector<root::persist::DictionaryEntry>& all, const std::string& name) {
  const std::string list = art::root_io::TemplateSpelling("std::vector", name);
  all.push_back(root::persist::Vector<std::vector<T>>(list, name));
  all.push_back(art::root_io::Wrapper<std::vector<T>>(list));
  all.push_back(art::root_io::Ptr<T>(name));
}

std::vector<root::persist::DictionaryEntry> AllEntries() {
  namespace io = art::root_io;
  using root::persist::Vector;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(DictionaryAccess<rb::CellHit>::Describe());
  all.push_back(DictionaryAccess<rb::Cluster>::Describe());
  all.push_back(DictionaryAccess<rb::Prong>::Describe());
  all.push_back(DictionaryAccess<rb::Track>::Describe());
  all.push_back(DictionaryAccess<rb::Shower>::Describe());
  all.push_back(DictionaryAccess<rb::Vertex>::Describe());
  all.push_back(DictionaryAccess<rb::PID>::Describe());

  using SliceFilter = rb::FilterList<rb::Cluster>;
  all.push_back(root::persist::Class<SliceFilter>("rb::FilterList<rb::Cluster>", 1)
                    .Member("fFiltered", &SliceFilter::fFiltered, "art::PtrVector<rb::Cluster>")
                    .Entry());
  all.push_back(io::Wrapper<SliceFilter>("rb::FilterList<rb::Cluster>"));

  all.push_back(Vector<std::vector<double>>("std::vector<double>", "double"));
  all.push_back(Vector<std::vector<TVector3>>("std::vector<TVector3>", "TVector3"));

  AddProductList<rb::CellHit>(all, "rb::CellHit");
  AddProductList<rb::Cluster>(all, "rb::Cluster");
  AddProductList<rb::Prong>(all, "rb::Prong");
  AddProductList<rb::Track>(all, "rb::Track");
  AddProductList<rb::Shower>(all, "rb::Shower");
  AddProductList<rb::Vertex>(all, "rb::Vertex");
  AddProductList<rb::PID>(all, "rb::PID");
  io::AddPtrVector<rb::CellHit>(all, "rb::CellHit");
  io::AddPtrVector<rb::Cluster>(all, "rb::Cluster");

  // Slices and truth clusters with their hits, tracks with their slices, prongs (cheated
  // showers) with their hits.
  io::AddAssociations<rb::Cluster, rb::CellHit>(all, "rb::Cluster", "rb::CellHit");
  io::AddAssociations<rb::Track, rb::Cluster>(all, "rb::Track", "rb::Cluster");
  io::AddAssociations<rb::Prong, rb::CellHit>(all, "rb::Prong", "rb::CellHit");
  return all;
}

const root::persist::Dictionary gDictionary(AllEntries());

} // namespace

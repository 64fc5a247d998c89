// me_dict: registers the Michel-electron candidate class, its list, product wrapper, Ptr and its
// associations with tracks while the library is loaded.
//
// Class versions (first stored form): me::MichelECluster 1. The base rb::Cluster comes from
// rb_dict.

#include "MichelE/MichelECluster.h"
#include "RecoBase/Track.h"
#include "art_root_io/FrameworkDictionary.h"

#include <string>
#include <vector>

/// me::MichelECluster: a cluster with its time and distance to the track's end.
template <> struct DictionaryAccess<me::MichelECluster> {
  static root::persist::DictionaryEntry Describe() {
    using me::MichelECluster;
    constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
    return root::persist::Class<MichelECluster>("me::MichelECluster", 1)
        .BaseClass<rb::Cluster>("rb::Cluster")
        .Member("fDeltaT", &MichelECluster::fDeltaT, {}, kPrivate)
        .Member("fDistToTrackEnd", &MichelECluster::fDistToTrackEnd, {}, kPrivate)
        .Entry();
  }
};

namespace {
std::vector<root::persist::DictionaryEntry> AllEntries() {
  namespace io = art::root_io;
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(DictionaryAccess<me::MichelECluster>::Describe());
  const std::string list = io::TemplateSpelling("std::vector", "me::MichelECluster");
  all.push_back(root::persist::Vector<std::vector<me::MichelECluster>>(list, "me::MichelECluster"));
  all.push_back(io::Wrapper<std::vector<me::MichelECluster>>(list));
  all.push_back(io::Ptr<me::MichelECluster>("me::MichelECluster"));
  // Tracks with their Michel-electron candidates.
  io::AddAssociations<rb::Track, me::MichelECluster>(all, "rb::Track", "me::MichelECluster");
  return all;
}
const root::persist::Dictionary gDictionary(AllEntries());
} // namespace

// lumbrey: registers the quasi-elastic identification product, its container, pointer,
// associations and product wrappers with the class registry while the library is loaded.

#include "QEEventFinder/QePId.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/PID.h"
#include "art_root_io/FrameworkDictionary.h"
#include "root/persist/Dictionary.h"

#include <vector>

template <> struct DictionaryAccess<qeef::QePId> {
  static root::persist::DictionaryEntry Describe() {
    using qeef::QePId;
    constexpr auto kProtected = TDataMember::EAccess::kProtected;
    return root::persist::Class<QePId>("qeef::QePId", 11)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fMode", &QePId::fMode, {}, kProtected)
        .Member("fNtrk", &QePId::fNtrk, {}, kProtected)
        .Member("fOffTrkE", &QePId::fOffTrkE, {}, kProtected)
        .Member("fEdiff", &QePId::fEdiff, {}, kProtected)
        .Member("fEdiffZ", &QePId::fEdiffZ, {}, kProtected)
        .Member("fDedx", &QePId::fDedx, {}, kProtected)
        .Entry();
  }
};

namespace qeef {

namespace {

/// Every description of this dictionary, in registration order.
std::vector<root::persist::DictionaryEntry> AllDescriptions() {
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(DictionaryAccess<QePId>::Describe());
  all.push_back(
      root::persist::Vector<std::vector<QePId>>("std::vector<qeef::QePId>", "qeef::QePId"));
  all.push_back(art::root_io::Ptr<QePId>("qeef::QePId"));
  art::root_io::AddAssociations<rb::Cluster, QePId>(all, "rb::Cluster", "qeef::QePId");
  all.push_back(art::root_io::Wrapper<std::vector<QePId>>("std::vector<qeef::QePId>"));
  return all;
}

const root::persist::Dictionary registrations(AllDescriptions());

} // namespace

} // namespace qeef

// lumbrey: registers the quasi-elastic identification product, its container, pointer,
// associations and product wrappers with the class registry while the library is loaded.

#include "FrameworkDictionaryHelpers.h"
#include "QEEventFinder/QePId.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/PID.h"

#include <memory>
#include <vector>

template <>
struct DictionaryAccess<qeef::QePId> {
  static std::unique_ptr<TClass> Describe() {
    using qeef::QePId;
    constexpr auto kProtected = TDataMember::EAccess::kProtected;
    return dictionary::VersionedClass<QePId>("qeef::QePId", 11)
        .BaseClass<rb::PID>("rb::PID")
        .Member("fMode", &QePId::fMode, {}, kProtected)
        .Member("fNtrk", &QePId::fNtrk, {}, kProtected)
        .Member("fOffTrkE", &QePId::fOffTrkE, {}, kProtected)
        .Member("fEdiff", &QePId::fEdiff, {}, kProtected)
        .Member("fEdiffZ", &QePId::fEdiffZ, {}, kProtected)
        .Member("fDedx", &QePId::fDedx, {}, kProtected)
        .Build();
  }
};

namespace qeef {

namespace {

/// Every description of this dictionary, in registration order.
std::vector<std::unique_ptr<TClass>> AllDescriptions() {
  std::vector<std::unique_ptr<TClass>> all;
  all.push_back(DictionaryAccess<QePId>::Describe());
  all.push_back(dictionary::Vector<std::vector<QePId>>("std::vector<qeef::QePId>", "qeef::QePId"));
  all.push_back(dictionary::Ptr<QePId>("art::Ptr<qeef::QePId>", "qeef::QePId"));
  dictionary::AddAssociations<rb::Cluster, QePId>(all, "rb::Cluster", "qeef::QePId");
  all.push_back(dictionary::Wrapper<std::vector<QePId>>("art::Wrapper<std::vector<qeef::QePId> >",
                                                        "std::vector<qeef::QePId>"));
  return all;
}

const dictionary::Registrations registrations(AllDescriptions());

} // namespace

} // namespace qeef

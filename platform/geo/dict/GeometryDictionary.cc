// geo_dict: registers geo::OfflineChan (class version 1: plane, then cell) and a list of
// channels while the library is loaded.

#include "Geometry/OfflineChan.h"
#include "root/persist/Dictionary.h"

#include <vector>

/// geo::OfflineChan: plane and cell.
template <> struct DictionaryAccess<geo::OfflineChan> {
  static root::persist::DictionaryEntry Describe() {
    using geo::OfflineChan;
    constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
    return root::persist::Class<OfflineChan>("geo::OfflineChan", 1)
        .Member("fPlane", &OfflineChan::fPlane, {}, kPrivate)
        .Member("fCell", &OfflineChan::fCell, {}, kPrivate)
        .Entry();
  }
};

namespace {

const root::persist::Dictionary gDictionary([] {
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(DictionaryAccess<geo::OfflineChan>::Describe());
  all.push_back(root::persist::Vector<std::vector<geo::OfflineChan>>(
      "std::vector<geo::OfflineChan>", "geo::OfflineChan"));
  return all;
}());

} // namespace

/*
 * Orders hit lists by plane or by cell. Ties break on the other coordinate and then on the
 * art::Ptr order of the hits, so distinct hits never compare equal.
 */
#include "trkalg/SortChans.h"

#include <algorithm>

namespace trk {

bool PlaneOrderLess(const LocatedChan& a, const LocatedChan& b) {
  if (a.Plane() != b.Plane())
    return a.Plane() < b.Plane();
  if (a.Cell() != b.Cell())
    return a.Cell() < b.Cell();
  // Entries compare equal only when channel and hit both match, and the stable sort then keeps
  // their input order.
  return a.GetHit() < b.GetHit();
}

bool CellOrderLess(const LocatedChan& a, const LocatedChan& b) {
  if (a.Cell() != b.Cell())
    return a.Cell() < b.Cell();
  if (a.Plane() != b.Plane())
    return a.Plane() < b.Plane();
  return a.GetHit() < b.GetHit();
}

void SortByPlane(std::vector<LocatedChan>& chans) {
  std::stable_sort(chans.begin(), chans.end(), PlaneOrderLess);
}

void SortByCell(std::vector<LocatedChan>& chans) {
  std::stable_sort(chans.begin(), chans.end(), CellOrderLess);
}

} // namespace trk

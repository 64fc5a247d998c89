/*
 * Sorts hits into per-view lists and refuses views other than X and Y.
 */
#include "CalibrationDataProducts/TCTrack.h"
#include "cetlib_except/exception.h"

namespace caldp {

void TCTrack::AddPCHit(const art::Ptr<PCHit>& hit, geo::View_t view) {
  switch (view) {
  case geo::kX:
    fXPCHits.push_back(hit);
    return;
  case geo::kY:
    fYPCHits.push_back(hit);
    return;
  default:
    throw cet::exception("TCTrack")
        << "AddPCHit: a hit must be of view X or Y, not view " << static_cast<int>(view) << "\n";
  }
}

} // namespace caldp

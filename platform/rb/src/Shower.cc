/*
 * A prong with a stored stop point; its length is the straight distance from start to stop.
 */
#include "RecoBase/Shower.h"

namespace rb {

Shower::Shower(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
               TVector3 const& stop, int id)
    : Prong(cells, start, dir, id), fStop(stop) {}

double Shower::TotalLength() const {
  return (fStop - fStart).Mag();
}

} // namespace rb

/*
 * Builds a cluster that also carries a start point and a unit direction. Every constructor and
 * SetDir normalise the direction through UnitOrZero, and the 2-D constructor maps (transverse, z)
 * pairs into 3-D by the cluster's view: the transverse value goes in x for the X view and in y for
 * any other. That constructor refuses a 3-D cluster.
 */
#include "RecoBase/Prong.h"

#include "cetlib_except/exception.h"

namespace rb {
namespace {

// (3, 0, 4) becomes (0.6, 0, 0.8); a zero vector stays zero rather than turning into NaN.
TVector3 UnitOrZero(TVector3 const& v) {
  double const length = v.Mag();
  return length > 0 ? TVector3(v.X() / length, v.Y() / length, v.Z() / length) : TVector3(0, 0, 0);
}

} // namespace

Prong::Prong(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
             int id)
    : Cluster(cells, id), fStart(start), fDir(UnitOrZero(dir)) {}

Prong::Prong(Cluster const& cluster, TVector3 const& start, TVector3 const& dir, int id)
    : Cluster(cluster), fStart(start), fDir(UnitOrZero(dir)) {
  SetID(id);
}

Prong::Prong(Cluster const& cluster, double v0, double z0, double dv, double dz, int id)
    : Cluster(cluster) {
  if (cluster.Is3D())
    throw cet::exception("Prong")
        << "a 2-D prong needs a cluster of view X or Y, got a 3-D cluster\n";
  SetID(id);
  fStart = PointOfView(v0, z0);
  fDir = UnitOrZero(PointOfView(dv, dz));
}

void Prong::SetDir(TVector3 const& dir) {
  fDir = UnitOrZero(dir);
}

TVector3 Prong::PointOfView(double v, double z) const {
  return fView == geo::kX ? TVector3(v, 0, z) : TVector3(0, v, z);
}

} // namespace rb

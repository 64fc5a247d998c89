#pragma once

#include "RecoBase/Cluster.h"
#include "TVector3.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace rb {

/// A cluster with a start point and a direction of unit length (cm). A 2-D prong keeps the
/// transverse coordinate in x (X view) or y (Y view) and z; the other coordinate is 0.
class Prong : public Cluster {
public:
  /// An empty 3-D prong at the origin pointing along z.
  Prong() = default;
  /// A 3-D prong of `cells` (weight 1 each); `dir` is scaled to unit length (a zero vector
  /// stays zero).
  Prong(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
        int id = 0);
  /// A prong with the hits, weights and view of `cluster` and the identifier `id`.
  Prong(Cluster const& cluster, TVector3 const& start, TVector3 const& dir, int id = 0);
  /// A 2-D prong of the view of `cluster` (kX or kY) starting at (v0, z0) in direction
  /// (dv, dz). Throws cet::exception (category "Prong") for a 3-D cluster.
  Prong(Cluster const& cluster, double v0, double z0, double dv, double dz, int id = 0);

  /// Start point (cm).
  virtual TVector3 Start() const { return fStart; }
  /// Unit direction at the start.
  virtual TVector3 Dir() const { return fDir; }
  /// Moves the start.
  virtual void SetStart(TVector3 const& start) { fStart = start; }
  /// Changes the direction (scaled to unit length; a zero vector stays zero).
  void SetDir(TVector3 const& dir);

protected:
  /// The point (v, z) of a 2-D prong as a 3-D point of its view.
  TVector3 PointOfView(double v, double z) const;

  friend struct ::DictionaryAccess<Prong>;
  TVector3 fStart{0, 0, 0};
  TVector3 fDir{0, 0, 1};
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::Prong);

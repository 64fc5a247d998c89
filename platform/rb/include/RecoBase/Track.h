#pragma once

#include "RecoBase/Prong.h"
#include "TVector3.h"
#include "canvas/Utilities/TypeName.h"

#include <vector>

template <class T> struct DictionaryAccess;

namespace rb {

/// A prong with a trajectory: an ordered list of points (cm). The start is trajectory point 0
/// and the stop the last point. A 2-D track (view kX or kY) keeps the transverse coordinate in x
/// (X view) or y (Y view) and z, the other coordinate 0; its (v, z) calls take the transverse
/// coordinate first. Index errors throw cet::exception (category "Track").
class Track : public Prong {
public:
  /// An empty 3-D track without trajectory points.
  Track() = default;
  /// A 2-D track of the view of `cluster` (kX or kY; a 3-D cluster throws) with its hits,
  /// starting at (v0, z0), which is trajectory point 0, in direction (dv, dz).
  Track(Cluster const& cluster, double v0, double z0, double dv, double dz, int id = 0);
  /// A 3-D track of `cells` with trajectory point 0 at `start`.
  Track(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
        int id = 0);
  /// A track with the hits and view of `cluster`; trajectory point 0 at `start`.
  Track(Cluster const& cluster, TVector3 const& start, TVector3 const& dir, int id = 0);

  /// Replaces trajectory point 0 (inserts it when the trajectory is empty).
  void SetStart(TVector3 const& start) override;
  /// SetStart for a 2-D track: the point (v, z) of its view; throws for a 3-D track.
  void SetStart(double v, double z);
  /// Appends a point to the trajectory.
  void AppendTrajectoryPoint(TVector3 const& point);
  /// Appends the point (v, z) of a 2-D track's view; throws for a 3-D track.
  void AppendTrajectoryPoint(double v, double z);
  /// Trajectory point i; throws when i is not below NTrajectoryPoints().
  TVector3 TrajectoryPoint(unsigned int i) const;
  /// Number of trajectory points.
  unsigned int NTrajectoryPoints() const { return static_cast<unsigned int>(fTraj.size()); }
  /// Removes trajectory point i; removing point 0 makes the next point the start. Throws when
  /// i is not below NTrajectoryPoints().
  void RemoveTrajectoryPoint(unsigned int i);
  /// Removes every trajectory point (the start stays where it was).
  void ClearTrajectoryPoints() { fTraj.clear(); }
  /// The last trajectory point; the start when the trajectory is empty.
  TVector3 Stop() const;
  /// Length of the trajectory: the sum of the distances between consecutive points (cm).
  double TotalLength() const;

private:
  friend struct ::DictionaryAccess<Track>;
  std::vector<TVector3> fTraj;
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::Track);

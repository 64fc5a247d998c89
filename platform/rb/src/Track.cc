/*
 * A prong that also keeps an ordered trajectory of 3-D points whose first point is meant to match
 * the inherited start. Constructors seed the trajectory with the start, and the setters and
 * editors keep fStart in step with point 0. The (v, z) overloads map through PointOfView and throw
 * on a 3-D track.
 */
#include "RecoBase/Track.h"

#include "cetlib_except/exception.h"

namespace rb {

Track::Track(Cluster const& cluster, double v0, double z0, double dv, double dz, int id)
    : Prong(cluster, v0, z0, dv, dz, id), fTraj{fStart} {}

Track::Track(art::PtrVector<CellHit> const& cells, TVector3 const& start, TVector3 const& dir,
             int id)
    : Prong(cells, start, dir, id), fTraj{start} {}

Track::Track(Cluster const& cluster, TVector3 const& start, TVector3 const& dir, int id)
    : Prong(cluster, start, dir, id), fTraj{start} {}

void Track::SetStart(TVector3 const& start) {
  fStart = start;
  if (fTraj.empty())
    fTraj.push_back(start);
  else
    fTraj.front() = start;
}

void Track::SetStart(double v, double z) {
  if (Is3D())
    throw cet::exception("Track") << "SetStart(v, z) needs a 2-D track; this one is 3-D\n";
  SetStart(PointOfView(v, z));
}

void Track::AppendTrajectoryPoint(TVector3 const& point) {
  if (fTraj.empty())
    fStart = point;
  fTraj.push_back(point);
}

void Track::AppendTrajectoryPoint(double v, double z) {
  if (Is3D())
    throw cet::exception("Track")
        << "AppendTrajectoryPoint(v, z) needs a 2-D track; this one is 3-D\n";
  AppendTrajectoryPoint(PointOfView(v, z));
}

TVector3 Track::TrajectoryPoint(unsigned int i) const {
  if (i >= fTraj.size())
    throw cet::exception("Track") << "TrajectoryPoint(" << i << ") of a track with " << fTraj.size()
                                  << " trajectory points\n";
  return fTraj[i];
}

void Track::RemoveTrajectoryPoint(unsigned int i) {
  if (i >= fTraj.size())
    throw cet::exception("Track") << "RemoveTrajectoryPoint(" << i << ") of a track with "
                                  << fTraj.size() << " trajectory points\n";
  fTraj.erase(fTraj.begin() + i);
  // If the trajectory is now empty, fStart keeps the removed point, which Stop then returns.
  if (i == 0 && !fTraj.empty())
    fStart = fTraj.front();
}

TVector3 Track::Stop() const {
  return fTraj.empty() ? fStart : fTraj.back();
}

double Track::TotalLength() const {
  double length = 0;
  // Zero or one point gives length 0; each further point adds its straight distance from the
  // previous one.
  for (std::size_t i = 1; i < fTraj.size(); ++i)
    length += (fTraj[i] - fTraj[i - 1]).Mag();
  return length;
}

} // namespace rb

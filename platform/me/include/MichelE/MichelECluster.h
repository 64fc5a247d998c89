#pragma once

#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace me {

/// A Michel-electron candidate: a 3-D cluster of hits found near the end of a track, with the
/// time (ns) between the track's end and the cluster and the distance (cm) from the track's end
/// point to the cluster. Both are stored as the finder gives them.
class MichelECluster : public rb::Cluster {
public:
  /// An empty candidate: no hits, time and distance 0.
  MichelECluster() = default;
  /// A 3-D candidate of `cells` (weight 1 each) with its time and distance to the track's end.
  MichelECluster(art::PtrVector<rb::CellHit> const& cells, double deltaT, double distanceToTrackEnd,
                 int id = 0);

  /// Time between the track's end and the cluster (ns).
  double DeltaT() const { return fDeltaT; }
  /// Distance from the track's end point to the cluster (cm).
  double DistanceToTrackEnd() const { return fDistToTrackEnd; }

private:
  friend struct ::DictionaryAccess<MichelECluster>;
  double fDeltaT = 0;
  double fDistToTrackEnd = 0;
};

} // namespace me

ART_DECLARE_TYPE_NAME(me::MichelECluster);

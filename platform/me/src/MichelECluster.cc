// A Michel-electron candidate cluster.
#include "MichelE/MichelECluster.h"

namespace me {

// Hands the hits and id to rb::Cluster and stores the time and distance unchanged.
MichelECluster::MichelECluster(art::PtrVector<rb::CellHit> const& cells, double deltaT,
                               double distanceToTrackEnd, int id)
    : rb::Cluster(cells, id), fDeltaT(deltaT), fDistToTrackEnd(distanceToTrackEnd) {}

} // namespace me

#pragma once

#include "Geometry/OfflineChan.h"
#include "RecoBase/CellHit.h"
#include "TVector3.h"
#include "canvas/Persistency/Common/Ptr.h"

#include <cstdint>

namespace trk {

/// One hit of a track finder's working list: its channel (plane and cell, from the base), the
/// hit itself, and the centre and half extents (along x, y, z) of its cell, in cm.
class LocatedChan : public geo::OfflineChan {
public:
  /// Plane 0, cell 0, no hit, centre and half widths zero.
  LocatedChan() = default;
  /// The channel (plane, cell) with no hit and zero extents yet.
  LocatedChan(std::uint16_t plane, std::uint16_t cell) : geo::OfflineChan(plane, cell) {}

  /// Sets the hit this channel stands for.
  void SetHit(const art::Ptr<rb::CellHit>& hit) { fHit = hit; }
  /// The hit this channel stands for.
  const art::Ptr<rb::CellHit>& GetHit() const { return fHit; }

  /// Sets the world centre of the cell (cm).
  void SetCenter(double x, double y, double z) { fCenter.SetXYZ(x, y, z); }
  /// Writes the world centre of the cell to xyz[0..2] (cm).
  void GetCenter(double xyz[3]) const {
    xyz[0] = fCenter.X();
    xyz[1] = fCenter.Y();
    xyz[2] = fCenter.Z();
  }
  /// The world centre of the cell (cm).
  const TVector3& Center() const { return fCenter; }

  /// Sets the cell's half extents along x, y and z (cm).
  void SetHalfWidths(double x, double y, double z) { fHalfWidths.SetXYZ(x, y, z); }
  /// The cell's half extents along x, y and z (cm).
  const TVector3& HalfWidths() const { return fHalfWidths; }

private:
  art::Ptr<rb::CellHit> fHit;
  TVector3 fCenter;
  TVector3 fHalfWidths;
};

} // namespace trk

#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>

template <class T> struct DictionaryAccess;

namespace sim {

/// Energy that one simulated particle deposited in one cell: the channel, the particle's track
/// id and code, the energy (GeV), the path length in the cell (cm), the time (ns) and the point
/// along the cell (cm from the cell centre, as geo::CellGeo::GetCenter's local position).
class FLSHit {
public:
  /// An empty deposit.
  FLSHit() = default;
  /// A deposit of `edep` GeV by track `trackId` (code `pdg`) in cell (plane, cell).
  FLSHit(std::uint16_t plane, std::uint16_t cell, int trackId, int pdg, float edep,
         float pathLength, float time, float posAlongCell)
      : fPlane(plane), fCell(cell), fTrackId(trackId), fPdg(pdg), fEdep(edep),
        fPathLength(pathLength), fTime(time), fPosAlongCell(posAlongCell) {}

  /// The channel, the track and its particle code.
  std::uint16_t GetPlane() const { return fPlane; }
  std::uint16_t GetCell() const { return fCell; }
  int GetTrackID() const { return fTrackId; }
  int GetPDG() const { return fPdg; }
  /// Deposited energy (GeV).
  float GetEdep() const { return fEdep; }
  /// Path length in the cell (cm).
  float GetPathLength() const { return fPathLength; }
  /// Time of the deposit (ns).
  float GetTime() const { return fTime; }
  /// Point along the cell (cm from its centre).
  float GetPosAlongCell() const { return fPosAlongCell; }

private:
  friend struct ::DictionaryAccess<FLSHit>;
  std::uint16_t fPlane = 0;
  std::uint16_t fCell = 0;
  int fTrackId = 0;
  int fPdg = 0;
  float fEdep = 0;
  float fPathLength = 0;
  float fTime = 0;
  float fPosAlongCell = 0;
};

} // namespace sim

ART_DECLARE_TYPE_NAME(sim::FLSHit);

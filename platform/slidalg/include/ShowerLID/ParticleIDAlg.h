#pragma once

#include "RecoBase/CellHit.h"
#include "TVector3.h"
#include "veskdaq/cnv/DetId.h"

#include <vector>

namespace art {
class Event;
}
namespace fhicl {
class ParameterSet;
}
namespace rb {
class Shower;
} // namespace rb

namespace slid {

class NuEEnergyAlg;

/// Per-plane profiles of one shower, as the likelihood identification uses them.
///
/// SetShower chooses the shower; plane index j then stands for detector plane
/// MinPlane + j of the shower (both views), for j below the plane span
/// MaxPlane - MinPlane + 1 (0 for a shower without hits). Hits with photo-electrons not above
/// HitPEThreshold are left out of the profiles; hit energies come from the energy algorithm
/// (NuEEnergyAlg::HitEnergy). Positions come from the geometry service (geo::Geometry).
///
/// Configuration (the nested set the caller hands over):
///   HitPEThreshold: 0   # optional, default 0
class ParticleIDAlg {
public:
  /// Keeps the configuration, the detector identity, the energy algorithm (not owned; it must
  /// outlive this object and may not be null: cet::exception, category "ParticleIDAlg") and the
  /// truth switch `useTruth` (kept for callers that ask; the profiles do not depend on it).
  ParticleIDAlg(fhicl::ParameterSet const& pset, veskdaq::cnv::DetId detId, NuEEnergyAlg* energyAlg,
                bool useTruth);

  /// Chooses `shower` for the per-plane queries and records its hits by plane. The other
  /// showers of the slice and the event play no part. A null shower throws cet::exception
  /// (category "ParticleIDAlg").
  void SetShower(const rb::Shower* shower, std::vector<const rb::Shower*> sliceShowers,
                 art::Event const& event);

  /// Number of planes of the current shower (0 before SetShower or for a shower without hits).
  unsigned int NPlanes() const { return static_cast<unsigned int>(fPlaneHits.size()); }
  /// Transverse size (cm) of plane j: the width covered by the plane's counted hits, from the
  /// lowest to the highest cell, halved: (highest - lowest + 1) x the cell's half width. 0 for a
  /// plane without counted hits and for j not below NPlanes().
  double PlaneRadius(unsigned int j) const;
  /// The point of the shower axis (start + t dir) at the z of plane j's centre; the start point
  /// moved to that z when the direction has no z component. Throws cet::exception (category
  /// "ParticleIDAlg") for j not below NPlanes().
  TVector3 PlaneHitXYZ(unsigned int j) const;
  /// Longitudinal energy loss of plane j (GeV/cm): the energy of its counted hits over the
  /// plane's depth (twice the cell's half depth). -1 for j not below NPlanes().
  double PlaneLongDedx(unsigned int j) const;
  /// Transverse energy loss at transverse cell c (GeV/cm): over all planes, the energy of the
  /// counted hits lying c cells from their plane's core (its hit with the most light, the
  /// first of equals), over the cell width (twice the half width). -1 before SetShower or for
  /// a shower without counted hits.
  double PlaneTransDedx(unsigned int c) const;

  /// The detector identity given at construction.
  veskdaq::cnv::DetId DetectorId() const { return fDetId; }
  /// The truth switch given at construction.
  bool UseTruth() const { return fUseTruth; }
  /// The configured photo-electron threshold of counted hits.
  double HitPEThreshold() const { return fHitPEThreshold; }

private:
  /// Whether a hit counts in the profiles.
  bool Counts(rb::CellHit const& hit) const;

  double fHitPEThreshold;
  veskdaq::cnv::DetId fDetId;
  NuEEnergyAlg* fEnergyAlg;
  bool fUseTruth;

  unsigned int fFirstPlane = 0;
  TVector3 fStart{0, 0, 0};
  TVector3 fDir{0, 0, 1};
  bool fHaveShower = false;
  std::vector<std::vector<rb::CellHit>> fPlaneHits; ///< copies of the shower's hits by plane index
};

} // namespace slid

/*
 * Builds per-plane profiles of one shower for the likelihood identification. SetShower copies the
 * shower's hits into fPlaneHits, indexed by plane offset from the first plane, and keeps the
 * shower's start and direction. The queries then read only those copies and keep the hits that
 * Counts accepts. They convert light with the NuEEnergyAlg and take cell sizes and plane positions
 * from the geometry service. Each SetShower replaces the previous shower.
 */
#include "ShowerLID/ParticleIDAlg.h"

#include "Geometry/CellGeo.h"
#include "Geometry/Geometry.h"
#include "Geometry/PlaneGeo.h"
#include "RecoBase/Shower.h"
#include "ShowerLID/NuEEnergyAlg.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace slid {

namespace {
/// The cell geometry of a hit's plane (all cells of a plane are alike).
geo::CellGeo const& CellOf(rb::CellHit const& hit) {
  art::ServiceHandle<geo::Geometry> geometry;
  geo::CellGeo const* cell = geometry->Plane(hit.Plane())->Cell(hit.Cell());
  if (cell == nullptr)
    throw cet::exception("ParticleIDAlg") << "hit in plane " << hit.Plane() << " cell "
                                          << hit.Cell() << ", a cell the geometry does not have\n";
  return *cell;
}
} // namespace

ParticleIDAlg::ParticleIDAlg(fhicl::ParameterSet const& pset, veskdaq::cnv::DetId detId,
                             NuEEnergyAlg* energyAlg, bool useTruth)
    : fHitPEThreshold(pset.get<double>("HitPEThreshold", 0.0)), fDetId(detId),
      fEnergyAlg(energyAlg), fUseTruth(useTruth) {
  if (fEnergyAlg == nullptr)
    throw cet::exception("ParticleIDAlg") << "constructed without an energy algorithm\n";
}

bool ParticleIDAlg::Counts(rb::CellHit const& hit) const {
  // The test is strict, so a hit exactly at the threshold is left out; with the default of 0, a
  // hit with 0 PE does not count.
  return hit.PE() > fHitPEThreshold;
}

void ParticleIDAlg::SetShower(const rb::Shower* shower,
                              std::vector<const rb::Shower*> /*sliceShowers*/,
                              art::Event const& /*event*/) {
  if (shower == nullptr)
    throw cet::exception("ParticleIDAlg") << "SetShower was given a null shower\n";
  // Cleared first so that a shower without hits leaves NPlanes() at 0 rather than the previous
  // shower's span.
  fPlaneHits.clear();
  fStart = shower->Start();
  fDir = shower->Dir();
  fHaveShower = true;
  if (shower->NCell() == 0) {
    fFirstPlane = 0;
    return;
  }
  fFirstPlane = shower->MinPlane(geo::kXorY);
  // The span covers both views and keeps empty entries for planes without hits. For example, hits
  // in planes 2, 3 and 5 give 4 entries.
  fPlaneHits.resize(shower->MaxPlane(geo::kXorY) - fFirstPlane + 1);
  for (unsigned int i = 0; i < shower->NCell(); ++i) {
    rb::CellHit const& hit = *shower->Cell(i);
    // Hit planes lie within MinPlane..MaxPlane, so the offset stays inside the resized vector.
    fPlaneHits[hit.Plane() - fFirstPlane].push_back(hit);
  }
}

double ParticleIDAlg::PlaneRadius(unsigned int j) const {
  if (j >= NPlanes())
    return 0;
  int lowest = -1;
  int highest = -1;
  double halfWidth = 0;
  for (rb::CellHit const& hit : fPlaneHits[j]) {
    if (!Counts(hit))
      continue;
    int const cell = hit.Cell();
    if (lowest < 0 || cell < lowest)
      lowest = cell;
    if (highest < 0 || cell > highest)
      highest = cell;
    // Cells of a plane are alike, so the last counted hit's half width serves for the whole plane.
    // For example, cells 10 to 12 at 1.95 cm give 3 x 1.95 = 5.85.
    halfWidth = CellOf(hit).HalfW();
  }
  if (lowest < 0)
    return 0;
  return (highest - lowest + 1) * halfWidth;
}

TVector3 ParticleIDAlg::PlaneHitXYZ(unsigned int j) const {
  if (j >= NPlanes())
    throw cet::exception("ParticleIDAlg")
        << "plane index " << j << " of a shower spanning " << NPlanes() << " planes\n";
  art::ServiceHandle<geo::Geometry> geometry;
  double centre[3] = {0, 0, 0};
  // The plane's z is taken from the centre of its cell 0.
  geometry->Plane(fFirstPlane + j)->Cell(0)->GetCenter(centre);
  double const z = centre[2];
  if (fDir.Z() == 0)
    return TVector3(fStart.X(), fStart.Y(), z);
  // For example, start z 3, direction z 0.8 and plane z 23.1 give t = 25.125.
  double const t = (z - fStart.Z()) / fDir.Z();
  return TVector3(fStart.X() + t * fDir.X(), fStart.Y() + t * fDir.Y(), z);
}

double ParticleIDAlg::PlaneLongDedx(unsigned int j) const {
  if (j >= NPlanes())
    return -1;
  double energy = 0;
  double depth = 0;
  for (rb::CellHit const& hit : fPlaneHits[j]) {
    if (!Counts(hit))
      continue;
    energy += fEnergyAlg->HitEnergy(hit.PE());
    depth = 2 * CellOf(hit).HalfD();
  }
  // depth stays 0 when no hit counts, so an empty plane returns 0 instead of dividing by zero.
  return depth > 0 ? energy / depth : 0.0;
}

double ParticleIDAlg::PlaneTransDedx(unsigned int c) const {
  // After a shower without hits, the loop finds no plane, so counted stays false and -1 is
  // returned as well.
  if (!fHaveShower)
    return -1;
  bool counted = false;
  double energy = 0;
  double width = 0;
  for (std::vector<rb::CellHit> const& plane : fPlaneHits) {
    rb::CellHit const* core = nullptr;
    for (rb::CellHit const& hit : plane)
      if (Counts(hit) && (core == nullptr || hit.PE() > core->PE()))
        core = &hit;
    if (core == nullptr)
      continue;
    counted = true;
    width = 2 * CellOf(*core).HalfW();
    for (rb::CellHit const& hit : plane)
      if (Counts(hit) && static_cast<unsigned int>(std::abs(hit.Cell() - core->Cell())) == c)
        energy += fEnergyAlg->HitEnergy(hit.PE());
  }
  if (!counted)
    return -1;
  // For example, at c = 0 the cores of 40 and 100 PE add to 1.4 GeV, which over 3.9 cm gives
  // 0.359.
  return energy / width;
}

} // namespace slid

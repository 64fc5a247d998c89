/*
 * Turns photo-electron counts into energy with one constant. The constructor checks PEPerGeV,
 * HitEnergy divides by it, and ShowerEnergy adds HitEnergy over every hit of the shower, ignoring
 * the slice showers and the event.
 */
#include "ShowerLID/NuEEnergyAlg.h"

#include "RecoBase/Shower.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cmath>

namespace slid {

NuEEnergyAlg::NuEEnergyAlg(fhicl::ParameterSet const& pset)
    : fPEPerGeV(pset.get<double>("PEPerGeV")) {
  // NaN passes a bare <= 0 test, so isfinite is needed to reject it as well as infinity.
  if (!std::isfinite(fPEPerGeV) || fPEPerGeV <= 0)
    throw cet::exception("NuEEnergyAlg")
        << "PEPerGeV must be a positive number, got " << fPEPerGeV << "\n";
}

double NuEEnergyAlg::HitEnergy(double pe) const {
  return pe / fPEPerGeV;
}

double NuEEnergyAlg::ShowerEnergy(const rb::Shower* shower,
                                  std::vector<const rb::Shower*> /*sliceShowers*/,
                                  art::Event const& /*event*/) const {
  if (shower == nullptr)
    throw cet::exception("NuEEnergyAlg") << "ShowerEnergy was given a null shower\n";
  // A shower without hits skips the loop and returns 0.
  double energy = 0;
  for (unsigned int i = 0; i < shower->NCell(); ++i)
    energy += HitEnergy(shower->Cell(i)->PE());
  return energy;
}

} // namespace slid

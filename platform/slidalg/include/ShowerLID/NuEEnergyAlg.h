#pragma once

#include "RecoBase/CellHit.h"

#include <vector>

namespace art {
class Event;
}
namespace fhicl {
class ParameterSet;
}
namespace rb {
class Shower;
}

namespace slid {

/// Shower energies from the light of the shower's hits with one flat calibration constant.
///
/// Configuration (the nested set the caller hands over):
///   PEPerGeV: 100     # photo-electrons per GeV of deposited energy; required, must be > 0
/// The energy of a hit is its photo-electrons divided by PEPerGeV; the energy of a shower is
/// the sum over its hits (both views, each hit once as the shower lists it).
class NuEEnergyAlg {
public:
  /// Reads PEPerGeV; throws cet::exception (category "NuEEnergyAlg") when it is not a positive
  /// finite number, and the configuration library's exception when it is missing.
  explicit NuEEnergyAlg(fhicl::ParameterSet const& pset);

  /// Energy (GeV) of a hit of `pe` photo-electrons: pe / PEPerGeV.
  double HitEnergy(double pe) const;
  /// Energy (GeV) of `shower`: the sum of HitEnergy over its hits. The other showers of the
  /// slice (`sliceShowers`) and the event play no part in this calibration. A null shower
  /// throws cet::exception (category "NuEEnergyAlg"); a hit that cannot be resolved raises the
  /// framework's exception.
  double ShowerEnergy(const rb::Shower* shower, std::vector<const rb::Shower*> sliceShowers,
                      art::Event const& event) const;

  /// The configured photo-electrons per GeV.
  double PEPerGeV() const { return fPEPerGeV; }

private:
  double fPEPerGeV;
};

} // namespace slid

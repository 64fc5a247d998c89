#pragma once

#include "Calibrator/LightModel.h"
#include "Geometry/OfflineChan.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/RecoHit.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
}

namespace calib {

/// Turns cell hits into calibrated hits with the detector's light model, using the geometry
/// service for the cells' places.
///
/// Configuration (services.Calibrator), all optional:
///   PEPerGeV: 8000               # mean photo-electrons per GeV next to the readout
///   AttenuationLength: 1200      # cm
///   FibreSpeed: 15.9             # cm/ns
///   UncalibratedChannels: [[plane, cell], ...]   # channels without a calibration
class Calibrator {
public:
  /// The service as the framework makes it; values that are not positive throw
  /// cet::exception (category "Calibrator").
  Calibrator(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// A calibrator without the framework.
  explicit Calibrator(LightModel const& light,
                      std::vector<geo::OfflineChan> const& uncalibrated = {});

  /// The hit calibrated at `w` cm along its cell from the cell centre (clamped to the cell):
  /// position (the cell centre across and along z, w along the cell), photo-electrons
  /// corrected for attenuation, energy (GeV) and the time of the deposit. Uncalibrated (a
  /// default RecoHit) for a configured uncalibrated channel, a cell the geometry does not have
  /// or a w that is not finite.
  rb::RecoHit MakeRecoHit(rb::CellHit const& hit, double w) const;
  /// The light model in use.
  LightModel const& Light() const { return fLight; }

private:
  LightModel fLight;
  std::unordered_set<std::uint32_t> fUncalibrated;
};

} // namespace calib

/*
 * Builds the calibrator service from configuration and turns cell hits into calibrated hits. The
 * framework constructor reads the light-model values and the uncalibrated channel list, then
 * delegates to the plain constructor. The plain constructor packs each listed channel into a key
 * in a hash set. MakeRecoHit rejects positions that are not finite and the listed channels, finds
 * the cell through the geometry service, and clamps the position to the cell. It then applies the
 * light model's attenuation, energy and fibre-delay formulas.
 */
#include "Calibrator/Calibrator.h"

#include "Geometry/CellGeo.h"
#include "Geometry/Geometry.h"
#include "Geometry/PlaneGeo.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace calib {
namespace {

// The plane goes in the high 16 bits and the cell in the low 16; for example, plane 1, cell 10
// gives 0x1000A.
std::uint32_t Key(unsigned int plane, unsigned int cell) {
  return (plane << 16) | cell;
}

LightModel LightFrom(fhicl::ParameterSet const& pset) {
  LightModel light;
  light.pePerGeV = pset.get<double>("PEPerGeV", light.pePerGeV);
  light.attenuationLength = pset.get<double>("AttenuationLength", light.attenuationLength);
  light.fibreSpeed = pset.get<double>("FibreSpeed", light.fibreSpeed);
  // The defaults are checked too, after reading; NaN fails value > 0 and infinity fails isfinite,
  // so both throw.
  for (auto const& [key, value] : {std::pair{"PEPerGeV", light.pePerGeV},
                                   {"AttenuationLength", light.attenuationLength},
                                   {"FibreSpeed", light.fibreSpeed}})
    if (!(value > 0) || !std::isfinite(value))
      throw cet::exception("Calibrator")
          << "services.Calibrator." << key << " must be positive, got " << value << "\n";
  return light;
}

std::vector<geo::OfflineChan> ChannelsFrom(fhicl::ParameterSet const& pset) {
  std::vector<geo::OfflineChan> channels;
  // When the key is absent the list is empty, so no channel is uncalibrated.
  for (auto const& [plane, cell] :
       pset.get<std::vector<std::pair<std::uint16_t, std::uint16_t>>>("UncalibratedChannels", {}))
    channels.emplace_back(plane, cell);
  return channels;
}

} // namespace

Calibrator::Calibrator(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
    : Calibrator(LightFrom(pset), ChannelsFrom(pset)) {}

Calibrator::Calibrator(LightModel const& light, std::vector<geo::OfflineChan> const& uncalibrated)
    : fLight(light) {
  for (auto const& channel : uncalibrated)
    fUncalibrated.insert(Key(channel.Plane(), channel.Cell()));
}

rb::RecoHit Calibrator::MakeRecoHit(rb::CellHit const& hit, double w) const {
  // The checks that need no geometry come first; a NaN or infinite w returns a default RecoHit
  // before the service is touched.
  if (!std::isfinite(w) || fUncalibrated.count(Key(hit.Plane(), hit.Cell())) != 0)
    return rb::RecoHit();
  art::ServiceHandle<geo::Geometry> geometry;
  // The plane index is bounded here, and a null cell pointer stands for a cell outside the plane,
  // as the test with cell 96 expects.
  if (hit.Plane() >= geometry->NPlanes())
    return rb::RecoHit();
  geo::CellGeo const* cell = geometry->Plane(hit.Plane())->Cell(hit.Cell());
  if (cell == nullptr)
    return rb::RecoHit();
  // Clamping keeps the light model within the cell; for example, w = 1000 in a cell of half length
  // 187.2 becomes 187.2, which leaves zero fibre to the readout.
  double const along = std::clamp(w, -cell->HalfL(), cell->HalfL());
  double xyz[3];
  cell->GetCenter(xyz, along);
  double const attenuation = fLight.Attenuation(along, cell->HalfL());
  // For along = 50 and HalfL = 187.2, the light crosses 137.2 cm of fibre. PECorr is then PE /
  // exp(-137.2/1200), and the time is TNS - 137.2/15.9 ns.
  return rb::RecoHit(xyz[0], xyz[1], xyz[2], static_cast<float>(hit.PE() / attenuation),
                     static_cast<float>(fLight.EnergyFromPE(hit.PE(), along, cell->HalfL())),
                     static_cast<float>(hit.TNS() - fLight.FibreDelay(along, cell->HalfL())));
}

} // namespace calib

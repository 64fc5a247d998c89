#include "CMap/CMap.h"

#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <stdexcept>
#include <string>

namespace cmap {

namespace {

/// The DAQ channel map of `detId`; art::Exception (Configuration) when there is none.
daqchannelmap::DAQChannelMap* MapOf(int detId) {
  try {
    return daqchannelmap::DAQChannelMap::getInstance(detId);
  } catch (std::invalid_argument const& e) {
    throw art::Exception(art::errors::Configuration)
        << "CMap: detector identity " << detId << " has no DAQ channel map (" << e.what() << ")\n";
  }
}

/// The detector a configuration names, or else the geometry service's.
int DetIdFrom(fhicl::ParameterSet const& pset) {
  int detId = 0;
  if (pset.get_if_present("DetId", detId))
    return detId;
  return static_cast<int>(art::ServiceHandle<geo::Geometry>()->DetId());
}

} // namespace

CMap::CMap(fhicl::ParameterSet const& pset, art::ActivityRegistry&) : CMap(DetIdFrom(pset)) {}

CMap::CMap(int detId) : fDetID(detId), fMap(MapOf(detId)) {}

} // namespace cmap

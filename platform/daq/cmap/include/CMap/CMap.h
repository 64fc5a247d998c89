#pragma once

#include "DAQChannelMap/DAQChannelMap.h"

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
}

namespace cmap {

/// The channel-map service: the DAQ channel map of one detector.
///
/// Configuration (services.CMap), optional:
///   DetId: 2   # detector identity (veskdaq::cnv::DetId, 1 to 5); when absent, the detector
///              # of the geometry service, which the job must then configure
/// A detector identity without a DAQ channel map is a Configuration error at job start.
class CMap {
public:
  /// The service as the framework makes it from its configuration table.
  CMap(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// The service of detector `detId`, without the framework; throws art::Exception
  /// (Configuration) when the detector has no DAQ channel map.
  explicit CMap(int detId);

  /// The DAQ channel map of the service's detector.
  daqchannelmap::DAQChannelMap* Map() const { return fMap; }
  /// The service's detector identity.
  int DetId() const { return fDetID; }

private:
  int fDetID;
  daqchannelmap::DAQChannelMap* fMap;
};

} // namespace cmap

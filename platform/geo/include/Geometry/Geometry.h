#pragma once

#include "Geometry/GeometryBase.h"
#include "veskdaq/cnv/DetId.h"

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
}

namespace geo {

/// The geometry service: the detector of the job as planes of cells (all queries are those of
/// GeometryBase).
///
/// Configuration (services.Geometry):
///   Detector: "fd"           # short name: "fd", "nd", "kirp", "testbeam", "molvtest", "jyxdaq"
///   DescriptionFile: "x.geo" # optional: a description file used instead of the named detector's
/// Tests and jobs switch detectors between runs with LoadDetector.
class Geometry : public GeometryBase {
public:
  /// The service as the framework makes it from its configuration table.
  Geometry(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// The geometry of a detector, without the framework.
  explicit Geometry(veskdaq::cnv::DetId detId);
  /// The geometry of a description (e.g. DetectorDescription::ReadFile of a file), without
  /// the framework.
  explicit Geometry(DetectorDescription const& description);
};

} // namespace geo

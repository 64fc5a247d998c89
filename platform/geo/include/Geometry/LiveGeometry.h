#pragma once

#include <optional>

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
}

namespace geo {

/// The instrumented part of the detector along z (cm).
///
/// Configuration (services.LiveGeometry), all optional:
///   InstrumentedFront: 0     # z of the front of the instrumented region (default 0)
///   InstrumentedBack: -1     # z of its back; negative means the detector length of the
///                            # geometry service's current detector, followed when the
///                            # geometry changes detector (default)
///   Instrumented: true       # false: no part of the detector is live (no region at all)
class LiveGeometry {
public:
  /// The service as the framework makes it; checks the region against the geometry service's
  /// detector when the back is the detector length.
  LiveGeometry(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// An instrumented region from `front` to `back`; throws std::invalid_argument unless
  /// front < back (both finite).
  LiveGeometry(double front, double back);

  /// Writes the front and back z of the instrumented region to front1 and back1 and returns the
  /// number of regions, 1; the second pair is set to the same values. Without an instrumented
  /// region it returns 0 and leaves the four values as they are. A back that follows the
  /// detector is the geometry service's detector length at the time of the call; a front that
  /// does not lie before it throws cet::exception (category "LiveGeometry").
  int InstrumentedDetEnds(double& front1, double& back1, double& front2, double& back2) const;

private:
  double fFront;
  std::optional<double> fBack; ///< empty: the length of the geometry's current detector
  bool fInstrumented = true;
};

} // namespace geo

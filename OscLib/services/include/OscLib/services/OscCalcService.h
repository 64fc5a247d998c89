#pragma once
// The framework service that gives a job one shared oscillation calculator.

#include "OscLib/OscCalculator.h"

namespace art {
class ActivityRegistry;
}
namespace fhicl {
class ParameterSet;
}

namespace osc {

/// One general oscillation calculator per job, created with the calculator's default
/// parameters. Modules reach it through art::ServiceHandle<osc::OscCalcService>; parameters
/// one module sets are seen by every other module. The service reads no configuration keys.
class OscCalcService : public OscCalculator {
public:
  /// Runs the calculator's default constructor; the parameter set and registry are unused.
  OscCalcService(fhicl::ParameterSet const& pset, art::ActivityRegistry& activities);
  ~OscCalcService() override;
};

} // namespace osc

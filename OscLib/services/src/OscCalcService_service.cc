/*
 * Registers an art service that is itself an oscillation calculator, built with the calculator's
 * defaults; its configuration and activity registry are ignored.
 */
#include "OscLib/services/OscCalcService.h"

#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"
#include "fhiclcpp/ParameterSet.h"

namespace osc {

OscCalcService::OscCalcService(fhicl::ParameterSet const& /*pset*/,
                               art::ActivityRegistry& /*activities*/)
    : OscCalculator{} {}

OscCalcService::~OscCalcService() = default;

} // namespace osc

DEFINE_ART_SERVICE(osc::OscCalcService)

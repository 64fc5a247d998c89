/*
 * Registers calib::Calibrator as a framework service, built by its ParameterSet and
 * ActivityRegistry constructor.
 */
#include "Calibrator/Calibrator.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(calib::Calibrator)

/*
 * Registers BackTracker with art, built through its ParameterSet and ActivityRegistry constructor.
 */
#include "BackTracker/BackTracker.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(cheat::BackTracker)

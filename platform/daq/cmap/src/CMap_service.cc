/*
 * Registers cmap::CMap as an art service, built by its configuration constructor.
 */
#include "CMap/CMap.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(cmap::CMap)

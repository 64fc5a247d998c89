/*
 * Registers geo::Geometry as an art service built from its configuration.
 */
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(geo::Geometry)

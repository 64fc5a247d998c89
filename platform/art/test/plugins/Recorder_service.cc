/*
 * Makes arttest::Recorder loadable as a service of the job.
 */
#include "Recorder.h"

#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(arttest::Recorder)

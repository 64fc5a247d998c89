/*
 * Registers BadChanList as an art service, built from its configuration.
 */
#include "ChannelInfo/BadChanList.h"
#include "art/Framework/Services/Registry/ServiceMacros.h"

DEFINE_ART_SERVICE(chaninfo::BadChanList)

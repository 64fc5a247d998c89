// The input source VeskSocketInput: the framework's driver-based source over the TCP socket
// input driver, which reads live DAQ events from a network connection.
#include "art/Framework/IO/Sources/Source.h"
#include "daq2raw/VeskSocketInputDriver.h"

DEFINE_ART_INPUT_SOURCE(art::Source<daq2raw::VeskSocketInputDriver>)

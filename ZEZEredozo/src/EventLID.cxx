/*
 * Builds an event-level likelihood record from a pdg code and value.
 */
#include "ZEZEredozo/EventLID.h"

namespace slid {

EventLID::EventLID(int pdg, double value) : rb::PID(pdg, value) {}

} // namespace slid

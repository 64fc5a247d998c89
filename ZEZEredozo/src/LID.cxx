/*
 * Builds a slice likelihood record from a pdg code and value.
 */
#include "ZEZEredozo/LID.h"

namespace slid {

LID::LID(int pdg, double value) : rb::PID(pdg, value) {}

} // namespace slid

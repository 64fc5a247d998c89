/*
 * Builds a result from its particle code and value, leaving every number at -5.
 */
#include "QEEventFinder/QePId.h"

namespace qeef {

QePId::QePId(int pdg, double value) : rb::PID(pdg, value) {}

} // namespace qeef

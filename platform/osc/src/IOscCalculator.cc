/*
 * Defines the interface's virtual destructor out of line.
 */
#include "OscLib/IOscCalculator.h"

namespace osc {

IOscCalculator::~IOscCalculator() = default;

} // namespace osc

/*
 * Defines the defaulted destructor of VeskInputDriverBase out of line, in this source.
 */
#include "daq2raw/VeskInputDriverBase.h"

namespace daq2raw {

VeskInputDriverBase::~VeskInputDriverBase() = default;

} // namespace daq2raw

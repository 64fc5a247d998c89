#pragma once

#include <cstdint>

namespace daqdataformats {

/// Signed version number of a DAQ-format record (nanoslice, micro-slice, ..., run header).
typedef int32_t version_t;

} // namespace daqdataformats

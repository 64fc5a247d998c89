#pragma once

#include "messagefacility/MessageLogger/Capture.h"

namespace mf::detail {

/// Makes a capture receive every message delivered from now on.
void add_capture(ScopedCapture* capture);
/// Stops delivering messages to a capture.
void remove_capture(ScopedCapture const* capture) noexcept;

} // namespace mf::detail

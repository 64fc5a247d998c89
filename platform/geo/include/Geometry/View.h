#pragma once

namespace geo {

/// Which coordinate a plane measures: X planes measure x, Y planes measure y; kXorY means both.
enum _plane_proj { kX = 0, kY = 1, kXorY = 2 };

/// The view of a plane, a hit or a cluster.
using View_t = _plane_proj;

} // namespace geo

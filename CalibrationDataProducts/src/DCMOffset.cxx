#include "CalibrationDataProducts/DCMOffset.h"

#include <cmath>

namespace caldp {

int DCMOffset::Stats() const {
  // Only finite values whose truncation fits an int convert; anything else is "not computed".
  if (!std::isfinite(stats) || stats < -2147483648.0f || stats >= 2147483648.0f) {
    return -5;
  }
  return static_cast<int>(stats);
}

} // namespace caldp

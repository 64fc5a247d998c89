/*
 * The cosine to +z is z over the length; a zero, NaN or infinite length gives 0.
 */
#include "CosRej/CosRejFxs.h"

#include <cmath>

namespace cosrej {

float CosRejFxs::getAngle(TVector3 dir) const {
  const double length = dir.Mag();
  if (!(length > 0.) || !std::isfinite(length))
    return 0.f;
  return static_cast<float>(dir.Z() / length);
}

} // namespace cosrej

/*
 * Pure cut decisions of the preselection filter, each a function of plain numbers: which fiducial
 * face a hit lies beyond, whether the track-angle band fails, a slice's containment classes along
 * z, and the exiting test.
 */
#include "Preselection/PreselectionCuts.h"

namespace dorv::presel {

unsigned int UncontainedCounter(FiducialBounds const& bounds, double x, double y, double z) {
  if (y > bounds.maxY)
    return 0;
  if (y < bounds.minY)
    return 1;
  if (x > bounds.maxX)
    return 2;
  if (x < bounds.minX)
    return 3;
  if (z < bounds.minZ)
    return 4;
  if (z > bounds.maxZ)
    return 5;
  return kNoCounter;
}

bool AngleCutFails(double cosmicvar, double nCells, double ratio, bool strong) {
  const double n = nCells;
  if (!strong) {
    // A ratio of 0.88 or less, or a NaN ratio, never fails the weak cut.
    if (!(ratio > 0.88))
      return false;
    if (n > 50 && n <= 135)
      return cosmicvar < (1.1 / 85) * n - 1.65;
    if (n > 135 && n <= 250)
      return cosmicvar < (0.6 / 115) * n - 0.6;
    if (n > 250 && n <= 500)
      return cosmicvar < 0.0004 * n + 0.6;
    if (n > 500)
      return cosmicvar > 0.8;
    return false;
  }
  if (n > 30 && n <= 135)
    return ratio > 0.8 && cosmicvar < 0 * n - 1;
  if (n > 135 && n <= 250)
    return ratio > 0.8 && cosmicvar < (0.9 / 200) * n - 0.2575;
  if (n > 250 && n <= 500)
    return ratio > 0.83 && cosmicvar < 0.0005 * n + 0.6825;
  if (n > 500)
    return ratio > 0.8 && cosmicvar > 0.9;
  return false;
}

ContainmentClasses ClassifyAlongZ(double minz, double maxz, double zlow, double zhigh) {
  return {minz > zlow && maxz < zhigh, minz < zlow && maxz > zhigh,
          minz < zlow && maxz<zhigh, minz> zlow && maxz > zhigh};
}

bool IsExiting(double sz, double ez, double zlow, std::uint32_t pxLo, std::uint32_t pxHi,
               std::uint32_t pyLo, std::uint32_t pyHi, double angle) {
  const bool forward = (sz > zlow && ez > sz) || (ez > zlow && sz > ez);
  // A view with no hits keeps lo at the maximum and hi at 0, so 0 + 1 - 4294967295 wraps to 2,
  // which fails the > 4 test.
  const std::uint32_t xSpan = pxHi + 1u - pxLo;
  const std::uint32_t ySpan = pyHi + 1u - pyLo;
  return forward && xSpan > 4 && ySpan > 4 && (angle > 0.75 || angle < -0.75);
}

} // namespace dorv::presel

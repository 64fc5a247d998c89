#pragma once

#include <array>
#include <cstdint>

namespace dorv {

/// The pure decisions of the preselection filter (TarvFiltering), one per per-slice test, so
/// that each can be checked on numbers alone.
namespace presel {

/// Fiducial box and z bounds against which hit centres are counted (cm).
struct FiducialBounds {
  double minX, maxX, minY, maxY, minZ, maxZ;
};

/// Index (0..5) of the uncontained-hit counter that a hit centre at (x, y, z) increments: the
/// first of y > maxY, y < minY, x > maxX, x < minX, z < minZ, z > maxZ that holds (strict);
/// kNoCounter when the hit is inside.
unsigned int UncontainedCounter(FiducialBounds const& bounds, double x, double y, double z);

/// Returned by UncontainedCounter for a hit inside every bound.
inline constexpr unsigned int kNoCounter = 6;

/// Whether the track-angle cut fails a slice with `nCells` cells whose first track holds the
/// fraction `ratio` of them, `cosmicvar` being angle^2 - diry^2; `strong` picks the strong
/// table instead of the weak one.
bool AngleCutFails(double cosmicvar, double nCells, double ratio, bool strong);

/// The weak selection's containment classes of a slice spanning [minz, maxz] against the
/// bounds (zlow, zhigh), all comparisons strict.
struct ContainmentClasses {
  bool contained, throughGoing, entering, exiting;
};
ContainmentClasses ClassifyAlongZ(double minz, double maxz, double zlow, double zhigh);

/// The exiting test: the first track runs forward from beyond zlow (start sz, stop ez, either
/// order), the slice spans more than 4 planes in each view (spans computed in unsigned 32-bit
/// arithmetic as hi + 1 - lo), and |angle| > 0.75.
bool IsExiting(double sz, double ez, double zlow, std::uint32_t pxLo, std::uint32_t pxHi,
               std::uint32_t pyLo, std::uint32_t pyHi, double angle);

} // namespace presel
} // namespace dorv

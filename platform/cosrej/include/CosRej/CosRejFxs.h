#pragma once

#include "TVector3.h"

namespace cosrej {

/// Cosmic-rejection functions on reconstructed directions.
///
/// The beam runs along +z. getAngle measures how closely a direction follows the beam axis:
/// the cosine of its angle to +z, in [-1, 1] (1 along the beam, 0 across it, -1 against it).
/// A cosmic ray comes down from above, so it has a large |y| component and a small cosine;
/// the preselection compares the cosine squared with the squared y component.
class CosRejFxs {
public:
  /// Cosine of the angle between `dir` and the beam axis +z; 0 for the null vector (a
  /// direction that was never set points nowhere, so it is not along the beam).
  float getAngle(TVector3 dir) const;
};

} // namespace cosrej

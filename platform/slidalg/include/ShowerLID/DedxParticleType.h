#pragma once

namespace slid {

/// The particle hypotheses of the shower identification; they key the per-hypothesis
/// log-likelihood maps of slid::ShowerLID.
enum DedxParticleType {
  kELECTRON = 0,
  kPHOTON = 1,
  kMUON = 2,
  kPI0 = 3,
  kPROTON = 4,
  kNEUTRON = 5,
  kPION = 6,
  kELECTRONCCQE = 7,
  kELECTRONCCRES = 8,
  kELECTRONCCDIS = 9,
  kELECTRONCCCOH = 10,
  kDEDXPARTICLETYPESIZE = 11 ///< number of hypotheses
};

} // namespace slid

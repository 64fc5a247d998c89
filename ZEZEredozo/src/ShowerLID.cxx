#include "ZEZEredozo/ShowerLID.h"

#include <cmath>

namespace slid {

namespace {

/// A float truncated to int; -5 ("not computed") when it is not a finite number within range.
int TruncatedOrUnset(float value) {
  if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f) {
    return -5;
  }
  return static_cast<int>(value);
}

} // namespace

ShowerLID::ShowerLID(const rb::PID& pid) : rb::PID(pid) {}

bool ShowerLID::IsInversePhoton() const {
  return fInvGLLL > 0;
}

void ShowerLID::SetNMIPPlanes(float planes) {
  fNMIP = TruncatedOrUnset(planes);
}

void ShowerLID::SetPi0PhotonID(float id) {
  fPi0Id = TruncatedOrUnset(id);
}

} // namespace slid

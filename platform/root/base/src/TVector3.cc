/*
 * Implements a three-component double vector stored only as fX, fY, fZ, with indexed access,
 * setters from polar and collider coordinates, derived lengths and angles, rotations and
 * arithmetic. No other state is kept. Each setter that changes one coordinate (SetTheta, SetPhi,
 * SetPerp, SetMag) first reads the other coordinates back from the current components, so calls
 * made in sequence compose. The null vector has fixed conventions: Theta and Phi are 0, CosTheta
 * is 1, and Unit and SetMag leave it null. The free operators copy their operand and apply the
 * matching compound operator, so both paths share one body.
 */
#include "TVector3.h"

#include "TMath.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

void TVector3::GetXYZ(Double_t* xyz) const {
  xyz[0] = fX;
  xyz[1] = fY;
  xyz[2] = fZ;
}

void TVector3::GetXYZ(Float_t* xyz) const {
  xyz[0] = static_cast<Float_t>(fX);
  xyz[1] = static_cast<Float_t>(fY);
  xyz[2] = static_cast<Float_t>(fZ);
}

Double_t TVector3::operator[](Int_t index) const {
  // Reuses the mutable overload so both overloads share one index check; the cast result is only
  // read, never written.
  return const_cast<TVector3&>(*this)[index];
}

Double_t& TVector3::operator[](Int_t index) {
  switch (index) {
  case 0:
    return fX;
  case 1:
    return fY;
  case 2:
    return fZ;
  default:
    // Any index outside 0..2, negatives included, throws instead of reading past the three
    // components.
    throw std::out_of_range("TVector3: component index " + std::to_string(index) +
                            " is outside 0..2");
  }
}

void TVector3::SetMagThetaPhi(Double_t magnitude, Double_t theta, Double_t phi) {
  // The absolute value makes a negative magnitude give the same vector as its positive; only theta
  // and phi set the direction.
  const Double_t length = std::abs(magnitude);
  fX = length * std::sin(theta) * std::cos(phi);
  fY = length * std::sin(theta) * std::sin(phi);
  fZ = length * std::cos(theta);
}

void TVector3::SetPtEtaPhi(Double_t pt, Double_t eta, Double_t phi) {
  const Double_t transverse = std::abs(pt);
  // The z part is pt / tan(theta) with theta = 2 atan(exp(-eta)), which equals pt * sinh(eta); pt
  // 1 and eta 0.5 give about 0.521.
  SetXYZ(transverse * std::cos(phi), transverse * std::sin(phi),
         transverse / std::tan(2.0 * std::atan(std::exp(-eta))));
}

void TVector3::SetPtThetaPhi(Double_t pt, Double_t theta, Double_t phi) {
  const Double_t transverse = std::abs(pt);
  fX = transverse * std::cos(phi);
  fY = transverse * std::sin(phi);
  const Double_t tanTheta = std::tan(theta);
  // tan(theta) is 0 at theta 0 or pi, where pt / tan would be infinite; z is set to 0 in that
  // case.
  fZ = tanTheta != 0.0 ? transverse / tanTheta : 0.0;
}

void TVector3::SetMag(Double_t magnitude) {
  const Double_t length = Mag();
  // A null vector has no direction to scale along, so it stays null. Otherwise all components
  // scale by magnitude/length: (3,4,0) with magnitude 10 scales by 2 to (6,8,0), and a negative
  // magnitude reverses the direction.
  if (length == 0.0) {
    return;
  }
  const Double_t factor = magnitude / length;
  fX *= factor;
  fY *= factor;
  fZ *= factor;
}

void TVector3::SetTheta(Double_t theta) {
  // Length and phi are read before any component changes; a vector on the z axis has phi 0, so it
  // is turned into the x-z plane.
  const Double_t length = Mag();
  const Double_t phi = Phi();
  fX = length * std::sin(theta) * std::cos(phi);
  fY = length * std::sin(theta) * std::sin(phi);
  fZ = length * std::cos(theta);
}

void TVector3::SetPhi(Double_t phi) {
  // Keeps the transverse length and z; a vector on the z axis has Perp 0 and stays on the axis
  // whatever phi is given.
  const Double_t transverse = Perp();
  fX = transverse * std::cos(phi);
  fY = transverse * std::sin(phi);
}

void TVector3::SetPerp(Double_t perp) {
  const Double_t transverse = Perp();
  if (transverse != 0.0) {
    fX *= perp / transverse;
    fY *= perp / transverse;
  }
}

Double_t TVector3::Mag() const {
  return std::sqrt(Mag2());
}

Double_t TVector3::Perp() const {
  return std::sqrt(Perp2());
}

Double_t TVector3::Perp2(const TVector3& axis) const {
  const Double_t axisLength2 = axis.Mag2();
  const Double_t projection = Dot(axis);
  // Subtracts the squared projection onto the axis: (3,0,4) about (0,0,7) gives 25 - 28*28/49 = 9.
  // A zero axis skips the subtraction and returns Mag2, and rounding below zero is clamped so the
  // square root in Perp stays real.
  Double_t result = Mag2();
  if (axisLength2 > 0.0) {
    result -= projection * projection / axisLength2;
  }
  return result < 0.0 ? 0.0 : result;
}

Double_t TVector3::Perp(const TVector3& axis) const {
  return std::sqrt(Perp2(axis));
}

Double_t TVector3::Theta() const {
  // ATan2 of the non-negative Perp gives a result in 0..pi; the null vector is assigned 0.
  return fX == 0.0 && fY == 0.0 && fZ == 0.0 ? 0.0 : TMath::ATan2(Perp(), fZ);
}

Double_t TVector3::CosTheta() const {
  const Double_t length = Mag();
  return length == 0.0 ? 1.0 : fZ / length;
}

Double_t TVector3::Phi() const {
  // With no transverse part the angle is undefined and 0 is used; otherwise ATan2 uses the signs
  // of x and y to cover the full circle.
  return fX == 0.0 && fY == 0.0 ? 0.0 : TMath::ATan2(fY, fX);
}

Double_t TVector3::PseudoRapidity() const {
  const Double_t cosTheta = CosTheta();
  // Off the z axis, eta = -0.5 ln((1-cos)/(1+cos)); cos 0.5 gives -0.5 ln(1/3), about 0.549. On
  // the axis the log diverges, so a large constant signed like z is returned, and the null vector
  // gets 0.
  if (cosTheta * cosTheta < 1.0) {
    return -0.5 * std::log((1.0 - cosTheta) / (1.0 + cosTheta));
  }
  if (fZ == 0.0) {
    return 0.0;
  }
  return fZ > 0.0 ? 10e10 : -10e10;
}

TVector3 TVector3::Unit() const {
  const Double_t length2 = Mag2();
  const Double_t scale = length2 > 0.0 ? 1.0 / std::sqrt(length2) : 1.0;
  return TVector3(fX * scale, fY * scale, fZ * scale);
}

TVector3 TVector3::Orthogonal() const {
  const Double_t ax = std::abs(fX);
  const Double_t ay = std::abs(fY);
  const Double_t az = std::abs(fZ);
  // Zeroes the smallest-magnitude component and swaps the other two with one sign flipped, so the
  // dot product with the original cancels; for (1,2,3) x is smallest and the result is (0,3,-2).
  if (ax < ay) {
    return ax < az ? TVector3(0.0, fZ, -fY) : TVector3(fY, -fX, 0.0);
  }
  return ay < az ? TVector3(-fZ, 0.0, fX) : TVector3(fY, -fX, 0.0);
}

TVector3 TVector3::Cross(const TVector3& other) const {
  return TVector3(fY * other.fZ - other.fY * fZ, fZ * other.fX - other.fZ * fX,
                  fX * other.fY - other.fX * fY);
}

Double_t TVector3::Angle(const TVector3& other) const {
  const Double_t lengths2 = Mag2() * other.Mag2();
  // If either vector is null the angle is undefined and 0 is returned.
  if (lengths2 <= 0.0) {
    return 0.0;
  }
  // For parallel vectors rounding can push the ratio just past ±1, where acos gives NaN, so the
  // ratio is clamped first.
  const Double_t cosine = TMath::Range(-1.0, 1.0, Dot(other) / std::sqrt(lengths2));
  return std::acos(cosine);
}

Double_t TVector3::DeltaPhi(const TVector3& other) const {
  Double_t difference = Phi() - other.Phi();
  // An infinite or NaN difference is returned unchanged, because the wrapping loops below cannot
  // reduce infinity.
  if (!std::isfinite(difference)) {
    return difference;
  }
  // Wraps into [-pi, pi): phi 3 and -3 differ by 6, and one subtraction of 2 pi gives about
  // -0.283.
  while (difference >= TMath::Pi()) {
    difference -= TMath::TwoPi();
  }
  while (difference < -TMath::Pi()) {
    difference += TMath::TwoPi();
  }
  return difference;
}

Double_t TVector3::DeltaR(const TVector3& other) const {
  const Double_t deltaEta = Eta() - other.Eta();
  const Double_t deltaPhi = DeltaPhi(other);
  return std::sqrt(deltaEta * deltaEta + deltaPhi * deltaPhi);
}

void TVector3::RotateX(Double_t angle) {
  const Double_t s = std::sin(angle);
  const Double_t c = std::cos(angle);
  // The old y is saved because fY is overwritten before fZ needs it; RotateY and RotateZ follow
  // the same pattern.
  const Double_t y = fY;
  fY = c * y - s * fZ;
  fZ = s * y + c * fZ;
}

void TVector3::RotateY(Double_t angle) {
  const Double_t s = std::sin(angle);
  const Double_t c = std::cos(angle);
  const Double_t z = fZ;
  fZ = c * z - s * fX;
  fX = s * z + c * fX;
}

void TVector3::RotateZ(Double_t angle) {
  const Double_t s = std::sin(angle);
  const Double_t c = std::cos(angle);
  const Double_t x = fX;
  fX = c * x - s * fY;
  fY = s * x + c * fY;
}

void TVector3::Rotate(Double_t angle, const TVector3& axis) {
  const Double_t length = axis.Mag();
  // A zero axis has no direction, so the vector is left unchanged; otherwise the axis is
  // normalised, so only its direction matters.
  if (length == 0.0) {
    return;
  }
  // Rodrigues' formula: v cos + (k x v) sin + k (k.v)(1 - cos), k the unit axis.
  const TVector3 unit = axis * (1.0 / length);
  const Double_t c = std::cos(angle);
  const Double_t s = std::sin(angle);
  *this = *this * c + unit.Cross(*this) * s + unit * (unit.Dot(*this) * (1.0 - c));
}

void TVector3::RotateUz(const TVector3& newZ) {
  // The formulas treat newZ as a unit vector: with u1²+u2²+u3² = 1 the z line reduces to -up*px +
  // u3*pz.
  const Double_t u1 = newZ.fX;
  const Double_t u2 = newZ.fY;
  const Double_t u3 = newZ.fZ;
  Double_t up = u1 * u1 + u2 * u2;
  // When newZ has no transverse part it lies on the z axis. Pointing up (or a null newZ) leaves
  // the vector unchanged; pointing down takes the half-turn branch.
  if (up > 0.0) {
    up = std::sqrt(up);
    const Double_t px = fX;
    const Double_t py = fY;
    const Double_t pz = fZ;
    fX = (u1 * u3 * px - u2 * py + u1 * up * pz) / up;
    fY = (u2 * u3 * px + u1 * py + u2 * up * pz) / up;
    fZ = (u3 * u3 * px - px + u3 * up * pz) / up;
  } else if (u3 < 0.0) {
    // The new z axis is the old -z: a half turn about y.
    fX = -fX;
    fZ = -fZ;
  }
}

TVector3& TVector3::operator+=(const TVector3& other) {
  fX += other.fX;
  fY += other.fY;
  fZ += other.fZ;
  return *this;
}

TVector3& TVector3::operator-=(const TVector3& other) {
  fX -= other.fX;
  fY -= other.fY;
  fZ -= other.fZ;
  return *this;
}

TVector3& TVector3::operator*=(Double_t factor) {
  fX *= factor;
  fY *= factor;
  fZ *= factor;
  return *this;
}

TVector3& TVector3::operator/=(Double_t divisor) {
  fX /= divisor;
  fY /= divisor;
  fZ /= divisor;
  return *this;
}

void TVector3::Print() const {
  // Theta and phi are printed in degrees, the components and magnitude as stored.
  std::printf("TVector3 A 3D physics vector (x,y,z)=(%f,%f,%f) (rho,theta,phi)=(%f,%f,%f)\n", fX,
              fY, fZ, Mag(), Theta() * TMath::RadToDeg(), Phi() * TMath::RadToDeg());
}

TVector3 operator+(const TVector3& a, const TVector3& b) {
  // Each binary operator copies its vector operand and applies the compound form, so neither
  // argument is modified.
  return TVector3(a) += b;
}
TVector3 operator-(const TVector3& a, const TVector3& b) {
  return TVector3(a) -= b;
}
TVector3 operator*(const TVector3& v, Double_t factor) {
  return TVector3(v) *= factor;
}
TVector3 operator*(Double_t factor, const TVector3& v) {
  return TVector3(v) *= factor;
}
TVector3 operator/(const TVector3& v, Double_t divisor) {
  return TVector3(v) /= divisor;
}
Double_t operator*(const TVector3& a, const TVector3& b) {
  // Vector times vector is the scalar product, not a component-wise one.
  return a.Dot(b);
}

std::ostream& operator<<(std::ostream& stream, const TVector3& v) {
  return stream << '(' << v.X() << ',' << v.Y() << ',' << v.Z() << ')';
}

#pragma once
// A three-vector of doubles with ROOT's TVector3 interface.

#include "Rtypes.h"

#include <array>
#include <iosfwd>

/// A vector in three dimensions (x, y, z) with ROOT's TVector3 interface and conventions.
/// Stored members, in ROOT's order: fX, fY, fZ (class version 3 in ROOT files).
class TVector3 {
public:
  /// The null vector.
  TVector3() = default;
  /// The vector (x, y, z).
  TVector3(Double_t x, Double_t y, Double_t z) : fX(x), fY(y), fZ(z) {}
  /// The vector from an array of three doubles.
  explicit TVector3(const Double_t* xyz) : fX(xyz[0]), fY(xyz[1]), fZ(xyz[2]) {}
  /// The vector from an array of three floats.
  explicit TVector3(const Float_t* xyz) : fX(xyz[0]), fY(xyz[1]), fZ(xyz[2]) {}

  /// Components.
  Double_t X() const { return fX; }
  Double_t Y() const { return fY; }
  Double_t Z() const { return fZ; }
  Double_t x() const { return fX; }
  Double_t y() const { return fY; }
  Double_t z() const { return fZ; }
  Double_t Px() const { return fX; }
  Double_t Py() const { return fY; }
  Double_t Pz() const { return fZ; }
  /// Copies the components into xyz[0..2].
  void GetXYZ(Double_t* xyz) const;
  void GetXYZ(Float_t* xyz) const;

  /// Component by index 0, 1, 2; throws std::out_of_range for other indices.
  Double_t operator[](Int_t index) const;
  Double_t& operator[](Int_t index);
  Double_t operator()(Int_t index) const { return (*this)[index]; }
  Double_t& operator()(Int_t index) { return (*this)[index]; }

  /// Setters.
  void SetX(Double_t x) { fX = x; }
  void SetY(Double_t y) { fY = y; }
  void SetZ(Double_t z) { fZ = z; }
  void SetXYZ(Double_t x, Double_t y, Double_t z) {
    fX = x;
    fY = y;
    fZ = z;
  }
  /// Sets from magnitude (its absolute value is used), polar angle and azimuth.
  void SetMagThetaPhi(Double_t magnitude, Double_t theta, Double_t phi);
  /// Sets from transverse magnitude (absolute value), pseudorapidity and azimuth.
  void SetPtEtaPhi(Double_t pt, Double_t eta, Double_t phi);
  /// Sets from transverse magnitude (absolute value), polar angle and azimuth.
  void SetPtThetaPhi(Double_t pt, Double_t theta, Double_t phi);
  /// Scales to the given magnitude; a null vector stays null.
  void SetMag(Double_t magnitude);
  /// Changes the polar angle keeping magnitude and azimuth.
  void SetTheta(Double_t theta);
  /// Changes the azimuth keeping magnitude and polar angle.
  void SetPhi(Double_t phi);
  /// Scales the transverse part to `perp` keeping z; a vector along z is unchanged.
  void SetPerp(Double_t perp);

  /// Magnitude and its square.
  Double_t Mag() const;
  Double_t Mag2() const { return fX * fX + fY * fY + fZ * fZ; }
  /// Transverse magnitude (to the z axis) and its square.
  Double_t Perp() const;
  Double_t Perp2() const { return fX * fX + fY * fY; }
  Double_t Pt() const { return Perp(); }
  /// Magnitude of the component transverse to `axis` (the full magnitude for a null axis).
  Double_t Perp(const TVector3& axis) const;
  Double_t Perp2(const TVector3& axis) const;
  /// Polar angle in [0, pi]; 0 for the null vector.
  Double_t Theta() const;
  /// Cosine of the polar angle; 1 for the null vector.
  Double_t CosTheta() const;
  /// Azimuth in (-pi, pi]; 0 on the z axis.
  Double_t Phi() const;
  /// Pseudorapidity -ln tan(theta/2); +-1e11 along the z axis, 0 for the null vector.
  Double_t PseudoRapidity() const;
  Double_t Eta() const { return PseudoRapidity(); }

  /// The vector of unit length along this one; the null vector for the null vector.
  TVector3 Unit() const;
  /// A vector orthogonal to this one.
  TVector3 Orthogonal() const;
  /// Scalar product.
  Double_t Dot(const TVector3& other) const {
    return fX * other.fX + fY * other.fY + fZ * other.fZ;
  }
  /// Vector product.
  TVector3 Cross(const TVector3& other) const;
  /// Angle to `other` in [0, pi]; 0 when either is null. The cosine is clamped to [-1, 1].
  Double_t Angle(const TVector3& other) const;
  /// Azimuth difference folded into [-pi, pi).
  Double_t DeltaPhi(const TVector3& other) const;
  /// sqrt(deltaEta^2 + deltaPhi^2).
  Double_t DeltaR(const TVector3& other) const;
  /// Rotations about the axes by `angle` (radians, right-handed, active).
  void RotateX(Double_t angle);
  void RotateY(Double_t angle);
  void RotateZ(Double_t angle);
  /// Rotation by `angle` about `axis` (nothing for a null axis).
  void Rotate(Double_t angle, const TVector3& axis);
  /// Rotates the frame so that the old z axis points along the unit vector `newZ`.
  void RotateUz(const TVector3& newZ);

  /// Arithmetic in place.
  TVector3& operator+=(const TVector3& other);
  TVector3& operator-=(const TVector3& other);
  TVector3& operator*=(Double_t factor);
  TVector3& operator/=(Double_t divisor);
  TVector3 operator-() const { return TVector3(-fX, -fY, -fZ); }

  /// Exact component-wise comparison.
  Bool_t operator==(const TVector3& other) const {
    return fX == other.fX && fY == other.fY && fZ == other.fZ;
  }
  Bool_t operator!=(const TVector3& other) const { return !(*this == other); }

  /// Prints the components.
  void Print() const;

  /// Pointers to the stored members fX, fY, fZ in stored order, for reflection dictionaries.
  static constexpr std::array<Double_t TVector3::*, 3> StoredMembers() {
    return {&TVector3::fX, &TVector3::fY, &TVector3::fZ};
  }

private:
  Double_t fX = 0.0;
  Double_t fY = 0.0;
  Double_t fZ = 0.0;
};

/// Sum, difference, scaling and scalar product (vector * vector is the dot product, as ROOT).
TVector3 operator+(const TVector3& a, const TVector3& b);
TVector3 operator-(const TVector3& a, const TVector3& b);
TVector3 operator*(const TVector3& v, Double_t factor);
TVector3 operator*(Double_t factor, const TVector3& v);
TVector3 operator/(const TVector3& v, Double_t divisor);
Double_t operator*(const TVector3& a, const TVector3& b);

/// Writes "(x,y,z)".
std::ostream& operator<<(std::ostream& stream, const TVector3& v);

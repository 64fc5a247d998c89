#pragma once
// A four-vector (px, py, pz, E) or (x, y, z, t) with ROOT's TLorentzVector interface.

#include "TVector3.h"

#include <iosfwd>

/// A Lorentz four-vector with metric (-,-,-,+), ROOT's TLorentzVector interface and conventions.
/// Stored members, in ROOT's order: fP (TVector3), fE (class version 4 in ROOT files).
class TLorentzVector {
public:
  /// The null four-vector.
  TLorentzVector() = default;
  /// The four-vector (x, y, z, t).
  TLorentzVector(Double_t x, Double_t y, Double_t z, Double_t t) : fP(x, y, z), fE(t) {}
  /// The four-vector from an array x, y, z, t.
  explicit TLorentzVector(const Double_t* xyzt) : fP(xyzt), fE(xyzt[3]) {}
  /// The four-vector from a space part and a time part.
  TLorentzVector(const TVector3& space, Double_t t) : fP(space), fE(t) {}

  /// Components.
  Double_t X() const { return fP.X(); }
  Double_t Y() const { return fP.Y(); }
  Double_t Z() const { return fP.Z(); }
  Double_t T() const { return fE; }
  Double_t Px() const { return fP.X(); }
  Double_t Py() const { return fP.Y(); }
  Double_t Pz() const { return fP.Z(); }
  Double_t E() const { return fE; }
  Double_t Energy() const { return fE; }
  /// The space part.
  TVector3 Vect() const { return fP; }
  /// Component by index 0..3 (x, y, z, t); throws std::out_of_range for other indices.
  Double_t operator[](Int_t index) const;
  Double_t& operator[](Int_t index);
  Double_t operator()(Int_t index) const { return (*this)[index]; }
  Double_t& operator()(Int_t index) { return (*this)[index]; }

  /// Setters.
  void SetX(Double_t x) { fP.SetX(x); }
  void SetY(Double_t y) { fP.SetY(y); }
  void SetZ(Double_t z) { fP.SetZ(z); }
  void SetT(Double_t t) { fE = t; }
  void SetPx(Double_t x) { fP.SetX(x); }
  void SetPy(Double_t y) { fP.SetY(y); }
  void SetPz(Double_t z) { fP.SetZ(z); }
  void SetE(Double_t e) { fE = e; }
  void SetVect(const TVector3& space) { fP = space; }
  void SetXYZT(Double_t x, Double_t y, Double_t z, Double_t t) {
    fP.SetXYZ(x, y, z);
    fE = t;
  }
  void SetPxPyPzE(Double_t px, Double_t py, Double_t pz, Double_t e) { SetXYZT(px, py, pz, e); }
  /// Sets the momentum and the energy from the mass: E = sqrt(p^2 + m^2) for m >= 0, and
  /// sqrt(max(p^2 - m^2, 0)) for a negative m, as ROOT does.
  void SetXYZM(Double_t x, Double_t y, Double_t z, Double_t m);
  void SetVectM(const TVector3& space, Double_t m) { SetXYZM(space.X(), space.Y(), space.Z(), m); }
  /// Sets from transverse momentum, pseudorapidity, azimuth and mass.
  void SetPtEtaPhiM(Double_t pt, Double_t eta, Double_t phi, Double_t m);
  /// Sets from transverse momentum, pseudorapidity, azimuth and energy.
  void SetPtEtaPhiE(Double_t pt, Double_t eta, Double_t phi, Double_t e);

  /// Magnitude of the space part.
  Double_t P() const { return fP.Mag(); }
  Double_t Rho() const { return fP.Mag(); }
  /// Transverse momentum.
  Double_t Pt() const { return fP.Perp(); }
  Double_t Perp() const { return fP.Perp(); }
  Double_t Perp2() const { return fP.Perp2(); }
  /// Angles of the space part.
  Double_t Theta() const { return fP.Theta(); }
  Double_t CosTheta() const { return fP.CosTheta(); }
  Double_t Phi() const { return fP.Phi(); }
  Double_t Eta() const { return fP.PseudoRapidity(); }
  Double_t PseudoRapidity() const { return fP.PseudoRapidity(); }
  /// Invariant mass squared t^2 - p^2 (may be negative).
  Double_t Mag2() const { return fE * fE - fP.Mag2(); }
  Double_t M2() const { return Mag2(); }
  /// Invariant mass; -sqrt(-m^2) for a space-like vector, as ROOT does.
  Double_t Mag() const;
  Double_t M() const { return Mag(); }
  /// Transverse mass squared E^2 - pz^2 and transverse mass (signed like Mag).
  Double_t Mt2() const { return fE * fE - fP.Z() * fP.Z(); }
  Double_t Mt() const;
  /// Transverse energy.
  Double_t Et() const;
  /// Rapidity 0.5 ln((E + pz) / (E - pz)).
  Double_t Rapidity() const;
  /// Speed P / E.
  Double_t Beta() const { return fP.Mag() / fE; }
  /// Lorentz factor 1 / sqrt(1 - beta^2).
  Double_t Gamma() const;
  /// The velocity of this frame: p / E.
  TVector3 BoostVector() const { return TVector3(fP.X() / fE, fP.Y() / fE, fP.Z() / fE); }
  /// Boosts by the velocity (bx, by, bz).
  void Boost(Double_t bx, Double_t by, Double_t bz);
  void Boost(const TVector3& velocity) { Boost(velocity.X(), velocity.Y(), velocity.Z()); }
  /// Minkowski product t t' - p.p'.
  Double_t Dot(const TLorentzVector& other) const { return fE * other.fE - fP.Dot(other.fP); }
  /// Angle between the space parts.
  Double_t Angle(const TVector3& other) const { return fP.Angle(other); }
  /// Distances in the (eta, phi) plane.
  Double_t DeltaPhi(const TLorentzVector& other) const { return fP.DeltaPhi(other.fP); }
  Double_t DeltaR(const TLorentzVector& other) const { return fP.DeltaR(other.fP); }
  /// Rotations of the space part.
  void RotateX(Double_t angle) { fP.RotateX(angle); }
  void RotateY(Double_t angle) { fP.RotateY(angle); }
  void RotateZ(Double_t angle) { fP.RotateZ(angle); }
  void RotateUz(const TVector3& newZ) { fP.RotateUz(newZ); }

  /// Arithmetic.
  TLorentzVector& operator+=(const TLorentzVector& other);
  TLorentzVector& operator-=(const TLorentzVector& other);
  TLorentzVector& operator*=(Double_t factor);
  TLorentzVector operator-() const { return TLorentzVector(-fP, -fE); }
  Bool_t operator==(const TLorentzVector& other) const { return fP == other.fP && fE == other.fE; }
  Bool_t operator!=(const TLorentzVector& other) const { return !(*this == other); }

  /// Pointers to the stored members fP and fE, for reflection dictionaries.
  static constexpr TVector3 TLorentzVector::*StoredSpacePart() { return &TLorentzVector::fP; }
  static constexpr Double_t TLorentzVector::*StoredTimePart() { return &TLorentzVector::fE; }

private:
  TVector3 fP;
  Double_t fE = 0.0;
};

/// Sum, difference, scaling and Minkowski product.
TLorentzVector operator+(const TLorentzVector& a, const TLorentzVector& b);
TLorentzVector operator-(const TLorentzVector& a, const TLorentzVector& b);
TLorentzVector operator*(const TLorentzVector& v, Double_t factor);
TLorentzVector operator*(Double_t factor, const TLorentzVector& v);
Double_t operator*(const TLorentzVector& a, const TLorentzVector& b);

/// Writes "(x,y,z,t)".
std::ostream& operator<<(std::ostream& stream, const TLorentzVector& v);

/*
 * Stores a four-vector as a momentum 3-vector fP plus an energy fE; every setter here ends in
 * SetXYZT, whether it starts from Cartesian, mass or pt/eta/phi input. Mag, Mt, Et, Rapidity and
 * Gamma are computed on demand from those two members. Boost rewrites both in place, and the
 * arithmetic operators act on both component by component.
 */
#include "TLorentzVector.h"

#include <cmath>
#include <ostream>
#include <stdexcept>
#include <string>

Double_t TLorentzVector::operator[](Int_t index) const {
  // Reuses the mutable overload by casting away const and returns a copy, so the same index
  // mapping and the same out_of_range throw apply here.
  return const_cast<TLorentzVector&>(*this)[index];
}

Double_t& TLorentzVector::operator[](Int_t index) {
  // Index 3 is checked before the range test because fP holds only the spatial components 0..2.
  if (index == 3) {
    return fE;
  }
  if (index < 0 || index > 3) {
    throw std::out_of_range("TLorentzVector: component index " + std::to_string(index) +
                            " is outside 0..3");
  }
  return fP[index];
}

void TLorentzVector::SetXYZM(Double_t x, Double_t y, Double_t z, Double_t m) {
  const Double_t p2 = x * x + y * y + z * z;
  // A negative m is read as spacelike: p=(3,0,4) and m=-5 give e2=max(25-25,0)=0, while m=5 gives
  // e2=50.
  const Double_t e2 = m >= 0.0 ? p2 + m * m : std::max(p2 - m * m, 0.0);
  SetXYZT(x, y, z, std::sqrt(e2));
}

void TLorentzVector::SetPtEtaPhiM(Double_t pt, Double_t eta, Double_t phi, Double_t m) {
  // The sign of pt is dropped, so pt=-2, eta=0, phi=0 gives (2,0,0) just as pt=2 does; pz is
  // pt*sinh(eta).
  const Double_t transverse = std::abs(pt);
  SetXYZM(transverse * std::cos(phi), transverse * std::sin(phi), transverse * std::sinh(eta), m);
}

void TLorentzVector::SetPtEtaPhiE(Double_t pt, Double_t eta, Double_t phi, Double_t e) {
  const Double_t transverse = std::abs(pt);
  SetXYZT(transverse * std::cos(phi), transverse * std::sin(phi), transverse * std::sinh(eta), e);
}

Double_t TLorentzVector::Mag() const {
  const Double_t m2 = Mag2();
  // Keeps the sign of Mag2 instead of producing NaN: a value of -4 gives -2.
  return m2 < 0.0 ? -std::sqrt(-m2) : std::sqrt(m2);
}

Double_t TLorentzVector::Mt() const {
  const Double_t mt2 = Mt2();
  return mt2 < 0.0 ? -std::sqrt(-mt2) : std::sqrt(mt2);
}

Double_t TLorentzVector::Et() const {
  const Double_t p2 = fP.Mag2();
  const Double_t pt2 = fP.Perp2();
  // Scales E by pt/|p|: E=10 with p=(3,0,4) gives 10*sqrt(9/25)=6, and zero momentum gives 0.
  return p2 == 0.0 ? 0.0 : fE * std::sqrt(pt2 / p2);
}

Double_t TLorentzVector::Rapidity() const {
  return 0.5 * std::log((fE + fP.Z()) / (fE - fP.Z()));
}

Double_t TLorentzVector::Gamma() const {
  const Double_t beta = Beta();
  return 1.0 / std::sqrt(1.0 - beta * beta);
}

void TLorentzVector::Boost(Double_t bx, Double_t by, Double_t bz) {
  const Double_t b2 = bx * bx + by * by + bz * bz;
  const Double_t gamma = 1.0 / std::sqrt(1.0 - b2);
  // bp is taken from the old spatial components before SetXYZ overwrites them. fE is assigned
  // last, so T() still returns the old energy in every formula.
  const Double_t bp = bx * X() + by * Y() + bz * Z();
  // For a zero boost vector this factor would be 0/0, so it is set to 0 and the vector is left
  // unchanged.
  const Double_t gamma2 = b2 > 0.0 ? (gamma - 1.0) / b2 : 0.0;
  fP.SetXYZ(X() + gamma2 * bp * bx + gamma * bx * T(), Y() + gamma2 * bp * by + gamma * by * T(),
            Z() + gamma2 * bp * bz + gamma * bz * T());
  fE = gamma * (T() + bp);
}

TLorentzVector& TLorentzVector::operator+=(const TLorentzVector& other) {
  fP += other.fP;
  fE += other.fE;
  return *this;
}

TLorentzVector& TLorentzVector::operator-=(const TLorentzVector& other) {
  fP -= other.fP;
  fE -= other.fE;
  return *this;
}

TLorentzVector& TLorentzVector::operator*=(Double_t factor) {
  fP *= factor;
  fE *= factor;
  return *this;
}

TLorentzVector operator+(const TLorentzVector& a, const TLorentzVector& b) {
  // Each binary operator copies its left operand and applies the compound form, so both arguments
  // stay unchanged.
  return TLorentzVector(a) += b;
}
TLorentzVector operator-(const TLorentzVector& a, const TLorentzVector& b) {
  return TLorentzVector(a) -= b;
}
TLorentzVector operator*(const TLorentzVector& v, Double_t factor) {
  return TLorentzVector(v) *= factor;
}
TLorentzVector operator*(Double_t factor, const TLorentzVector& v) {
  return TLorentzVector(v) *= factor;
}
Double_t operator*(const TLorentzVector& a, const TLorentzVector& b) {
  return a.Dot(b);
}

std::ostream& operator<<(std::ostream& stream, const TLorentzVector& v) {
  return stream << '(' << v.X() << ',' << v.Y() << ',' << v.Z() << ',' << v.T() << ')';
}

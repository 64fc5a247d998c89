/*
 * Tests the vector and four-vector classes and the math helpers against hand-worked values. The
 * tables cover edge cases alongside ordinary inputs: null vectors with their fixed angle
 * conventions, parallel vectors whose cosine could round past 1, and rotation axes of several
 * lengths. They also cover a z direction pointing down, space-like four-vectors, halfway rounding,
 * and lookups below or between edges. Results are compared within a tolerance where rounding is
 * expected and exactly where the arithmetic is exact.
 */
#include "TLorentzVector.h"
#include "TMath.h"
#include "TVector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {
// Absolute tolerance for results that pass through square roots and trigonometric functions.
constexpr double kTolerance = 1e-12;
}

TEST(TVector3, MagnitudesAndAngles) {
  struct Case {
    TVector3 v;
    double mag, perp, theta, phi, cosTheta;
  };
  const double pi = std::acos(-1.0);
  // Phi is expected in (-pi, pi], so (0,-1,0) expects -pi/2 rather than 3pi/2.
  const Case cases[] = {
      {TVector3(3, 4, 0), 5, 5, pi / 2, std::atan2(4, 3), 0},
      {TVector3(0, 0, 2), 2, 0, 0, 0, 1},
      {TVector3(0, 0, -2), 2, 0, pi, 0, -1},
      {TVector3(1, 1, std::sqrt(2.0)), 2, std::sqrt(2.0), pi / 4, pi / 4, std::sqrt(0.5)},
      {TVector3(0, -1, 0), 1, 1, pi / 2, -pi / 2, 0},
      {TVector3(), 0, 0, 0, 0, 1}, // null vector: theta 0, cos 1
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.v.Mag(), c.mag, kTolerance) << c.v;
    EXPECT_NEAR(c.v.Mag2(), c.mag * c.mag, kTolerance) << c.v;
    EXPECT_NEAR(c.v.Perp(), c.perp, kTolerance) << c.v;
    EXPECT_NEAR(c.v.Theta(), c.theta, kTolerance) << c.v;
    EXPECT_NEAR(c.v.Phi(), c.phi, kTolerance) << c.v;
    EXPECT_NEAR(c.v.CosTheta(), c.cosTheta, kTolerance) << c.v;
  }
}

TEST(TVector3, UnitOfNullVectorIsNull) {
  // Unit on the null vector returns it unchanged; (0,3,4) has length 5 and gives (0, 0.6, 0.8).
  EXPECT_EQ(TVector3().Unit(), TVector3());
  const TVector3 unit = TVector3(0, 3, 4).Unit();
  EXPECT_NEAR(unit.X(), 0.0, kTolerance);
  EXPECT_NEAR(unit.Y(), 0.6, kTolerance);
  EXPECT_NEAR(unit.Z(), 0.8, kTolerance);
}

TEST(TVector3, AngleHandlesNullAndParallelVectors) {
  const double pi = std::acos(-1.0);
  struct Case {
    TVector3 a, b;
    double angle;
  };
  const TVector3 skew(0.1, 0.2, 0.3);
  const Case cases[] = {
      {TVector3(1, 0, 0), TVector3(0, 1, 0), pi / 2},
      {TVector3(1, 0, 0), TVector3(-2, 0, 0), pi},
      {TVector3(1, 1, 0), TVector3(1, 0, 0), pi / 4},
      {TVector3(), TVector3(1, 0, 0), 0},
      {TVector3(1, 0, 0), TVector3(), 0},
      // Rounding would push the cosine above 1 without the clamp (acos -> NaN).
      {skew, skew * 3.0, 0},
      {skew, skew * -7.0, pi},
  };
  for (const Case& c : cases) {
    // The looser 1e-7 tolerance allows for acos near 0 and pi, where a tiny cosine error becomes a
    // much larger angle error.
    const double angle = c.a.Angle(c.b);
    EXPECT_FALSE(std::isnan(angle)) << c.a << c.b;
    EXPECT_NEAR(angle, c.angle, 1e-7) << c.a << c.b;
  }
}

TEST(TVector3, ProductsAndOperators) {
  const TVector3 a(1, 2, 3);
  const TVector3 b(-2, 0.5, 4);
  EXPECT_DOUBLE_EQ(a.Dot(b), -2 + 1 + 12);
  EXPECT_DOUBLE_EQ(a * b, 11);
  // Components of a x b are (y1 z2 - z1 y2, z1 x2 - x1 z2, x1 y2 - y1 x2), here (6.5, -10, 4.5).
  EXPECT_EQ(a.Cross(b), TVector3(2 * 4 - 3 * 0.5, 3 * -2 - 1 * 4, 1 * 0.5 - 2 * -2));
  EXPECT_EQ(a + b, TVector3(-1, 2.5, 7));
  EXPECT_EQ(a - b, TVector3(3, 1.5, -1));
  EXPECT_EQ(2.0 * a, TVector3(2, 4, 6));
  EXPECT_EQ(a * 2.0, TVector3(2, 4, 6));
  EXPECT_EQ(a / 2.0, TVector3(0.5, 1, 1.5));
  EXPECT_EQ(-a, TVector3(-1, -2, -3));
  EXPECT_TRUE(a != b);
  TVector3 c = a;
  c[1] = 7;
  EXPECT_DOUBLE_EQ(c[0], 1);
  EXPECT_DOUBLE_EQ(c[1], 7);
  EXPECT_DOUBLE_EQ(c(2), 3);
  // Indices 3 and -1 both throw std::out_of_range from operator[].
  EXPECT_THROW(c[3], std::out_of_range);
  EXPECT_THROW(c[-1], std::out_of_range);
  c.SetXYZ(4, 5, 6);
  EXPECT_EQ(c, TVector3(4, 5, 6));
}

TEST(TVector3, RotationsTurnAxesRightHanded) {
  const double quarter = TMath::PiOver2();
  struct Case {
    char axis;
    TVector3 start, end;
  };
  // Each quarter turn takes one axis to the next in right-handed order (y to z, z to x, x to y);
  // the last case turns a vector about itself and leaves it unchanged.
  const Case cases[] = {
      {'x', TVector3(0, 1, 0), TVector3(0, 0, 1)},
      {'y', TVector3(0, 0, 1), TVector3(1, 0, 0)},
      {'z', TVector3(1, 0, 0), TVector3(0, 1, 0)},
      {'x', TVector3(5, 0, 0), TVector3(5, 0, 0)},
  };
  for (const Case& c : cases) {
    TVector3 v = c.start;
    TVector3 viaAxis = c.start;
    if (c.axis == 'x') {
      v.RotateX(quarter);
      // Rotate gets axes of length 2 and 3 to check that only the axis direction matters.
      viaAxis.Rotate(quarter, TVector3(2, 0, 0));
    } else if (c.axis == 'y') {
      v.RotateY(quarter);
      viaAxis.Rotate(quarter, TVector3(0, 3, 0));
    } else {
      v.RotateZ(quarter);
      viaAxis.Rotate(quarter, TVector3(0, 0, 1));
    }
    EXPECT_NEAR((v - c.end).Mag(), 0.0, kTolerance) << c.axis << c.start;
    EXPECT_NEAR((viaAxis - c.end).Mag(), 0.0, kTolerance) << c.axis << c.start;
  }
  // RotateUz takes the z axis to the given direction and keeps lengths.
  const TVector3 direction = TVector3(1, 2, 2).Unit();
  TVector3 z(0, 0, 3);
  // (1,2,2) has length 3, so the direction is (1/3, 2/3, 2/3) and (0,0,3) must end at (1,2,2).
  z.RotateUz(direction);
  EXPECT_NEAR((z - 3.0 * direction).Mag(), 0.0, kTolerance);
  TVector3 flipped(1, 2, 3);
  // A newZ pointing straight down takes the half turn about y, which negates x and z and keeps y.
  flipped.RotateUz(TVector3(0, 0, -1));
  EXPECT_EQ(flipped, TVector3(-1, 2, -3));
}

TEST(TVector3, SettersFromPolarForms) {
  TVector3 v;
  v.SetMagThetaPhi(2, TMath::Pi() / 3, TMath::Pi() / 4);
  EXPECT_NEAR(v.Mag(), 2, kTolerance);
  EXPECT_NEAR(v.Theta(), TMath::Pi() / 3, kTolerance);
  EXPECT_NEAR(v.Phi(), TMath::Pi() / 4, kTolerance);
  v.SetMag(5);
  // SetMag rescales along the existing direction, so theta stays pi/3.
  EXPECT_NEAR(v.Mag(), 5, kTolerance);
  EXPECT_NEAR(v.Theta(), TMath::Pi() / 3, kTolerance);
  TVector3 null;
  null.SetMag(3);
  EXPECT_EQ(null, TVector3());
  TVector3 eta;
  eta.SetPtEtaPhi(1, 0.5, 0);
  EXPECT_NEAR(eta.Eta(), 0.5, 1e-12);
  EXPECT_NEAR(eta.Perp(), 1, 1e-12);
  // (3,0,4) about the z axis has transverse length 3; with a null axis nothing is projected out
  // and the full length 5 is returned.
  EXPECT_NEAR(TVector3(3, 0, 4).Perp(TVector3(0, 0, 7)), 3, kTolerance);
  EXPECT_NEAR(TVector3(3, 0, 4).Perp(TVector3()), 5, kTolerance);
}

TEST(TVector3, StoredMembersReachTheComponents) {
  TVector3 v(1, 2, 3);
  // StoredMembers yields pointers to data members, applied with .* to read x, y and z in order;
  // the four-vector exposes its space part as a TVector3 member and its time part as a number.
  const auto members = TVector3::StoredMembers();
  EXPECT_EQ(v.*members[0], 1);
  EXPECT_EQ(v.*members[1], 2);
  EXPECT_EQ(v.*members[2], 3);
  TLorentzVector p(4, 5, 6, 7);
  EXPECT_EQ(p.*TLorentzVector::StoredSpacePart(), TVector3(4, 5, 6));
  EXPECT_EQ(p.*TLorentzVector::StoredTimePart(), 7);
}

TEST(TLorentzVector, InvariantsOfAMovingParticle) {
  // A particle of mass 3 with momentum (0, 0, 4) has energy 5.
  TLorentzVector v;
  v.SetPxPyPzE(0, 0, 4, 5);
  EXPECT_DOUBLE_EQ(v.M2(), 9);
  EXPECT_DOUBLE_EQ(v.M(), 3);
  EXPECT_DOUBLE_EQ(v.Mag(), 3);
  EXPECT_DOUBLE_EQ(v.P(), 4);
  // Beta is P/E = 4/5, Gamma is E/M = 5/3, and rapidity is 0.5 ln((E+pz)/(E-pz)) = 0.5 ln 9.
  EXPECT_DOUBLE_EQ(v.Beta(), 0.8);
  EXPECT_NEAR(v.Gamma(), 5.0 / 3.0, 1e-12);
  EXPECT_NEAR(v.Rapidity(), 0.5 * std::log(9.0), 1e-12);
  EXPECT_EQ(v.Vect(), TVector3(0, 0, 4));
  TLorentzVector spaceLike(0, 0, 5, 4);
  // Momentum 5 above energy 4 gives M2 = 16 - 25 = -9, and M reports -3 rather than NaN.
  EXPECT_DOUBLE_EQ(spaceLike.M(), -3);
  TLorentzVector massive;
  massive.SetXYZM(0, 3, 4, 12);
  // SetXYZM derives E = sqrt(9 + 16 + 144) = 13.
  EXPECT_DOUBLE_EQ(massive.E(), 13);
}

TEST(TLorentzVector, BoostToRestFrameAndOperators) {
  TLorentzVector v(1, 2, 3, 10);
  TLorentzVector rest = v;
  // Boosting by minus the vector's own velocity leaves it at rest, with energy equal to its mass.
  rest.Boost(-v.BoostVector());
  EXPECT_NEAR(rest.P(), 0.0, 1e-12);
  EXPECT_NEAR(rest.E(), v.M(), 1e-12);
  const TLorentzVector a(1, 0, 0, 2);
  const TLorentzVector b(0, 1, 0, 3);
  EXPECT_EQ(a + b, TLorentzVector(1, 1, 0, 5));
  EXPECT_EQ(a - b, TLorentzVector(1, -1, 0, -1));
  // The product uses a metric with time positive: 2*3 - (1*0 + 0*1 + 0*0) = 6.
  EXPECT_DOUBLE_EQ(a * b, 6);
  EXPECT_EQ(2.0 * a, TLorentzVector(2, 0, 0, 4));
  TLorentzVector c;
  c.SetXYZT(1, 2, 3, 4);
  EXPECT_DOUBLE_EQ(c[3], 4);
  EXPECT_DOUBLE_EQ(c.T(), 4);
  // Index 3 is the time component; index 4 is out of range and throws.
  EXPECT_THROW(c[4], std::out_of_range);
}

TEST(TMath, RoundingAndSigns) {
  struct Case {
    double x;
    int nint;
  };
  // Halfway values round to the even integer on either side of zero: 2.5 gives 2, -1.5 gives -2,
  // -0.5 gives 0.
  const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2}, {-0.5, 0},
                        {-1.5, -2}, {-2.5, -2}, {2.4, 2}, {-2.6, -3}};
  for (const Case& c : cases) {
    EXPECT_EQ(TMath::Nint(c.x), c.nint) << c.x;
  }
  // Sign(a, b) returns the magnitude of a with the sign of b.
  EXPECT_DOUBLE_EQ(TMath::Sign(3.0, -0.1), -3.0);
  EXPECT_DOUBLE_EQ(TMath::Sign(-3.0, 2.0), 3.0);
  EXPECT_EQ(TMath::Sign(-4, 1), 4);
  // ATan2(0,0) is 0, and x = 0 gives ±pi/2 by the sign of y.
  EXPECT_DOUBLE_EQ(TMath::ATan2(0.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(TMath::ATan2(2.0, 0.0), TMath::PiOver2());
  EXPECT_DOUBLE_EQ(TMath::ATan2(-2.0, 0.0), -TMath::PiOver2());
  // ACos clamps arguments slightly outside [-1, 1] instead of returning NaN.
  EXPECT_DOUBLE_EQ(TMath::ACos(1.0000001), 0.0);
  EXPECT_DOUBLE_EQ(TMath::ACos(-1.0000001), TMath::Pi());
  EXPECT_DOUBLE_EQ(TMath::Hypot(3, 4), 5);
  EXPECT_DOUBLE_EQ(TMath::DegToRad() * 180.0, TMath::Pi());
  EXPECT_EQ(TMath::Min(3, 7), 3);
  EXPECT_EQ(TMath::Max(3.0, 7.0), 7.0);
}

TEST(TMath, DensitiesAndProbabilities) {
  EXPECT_DOUBLE_EQ(TMath::Gaus(1, 0, 1), std::exp(-0.5));
  EXPECT_NEAR(TMath::Gaus(0, 0, 2, true), 1.0 / (2 * std::sqrt(2 * TMath::Pi())), 1e-15);
  EXPECT_DOUBLE_EQ(TMath::Gaus(100, 0, 1), 0.0);
  // A zero sigma yields the constant 1e30 instead of a division by zero.
  EXPECT_DOUBLE_EQ(TMath::Gaus(1, 0, 0), 1e30);
  EXPECT_NEAR(TMath::Poisson(2, 3), 9.0 / 2.0 * std::exp(-3.0), 1e-14);
  EXPECT_DOUBLE_EQ(TMath::Poisson(0, 3), std::exp(-3.0));
  // A negative count gives probability 0, and a negative mean gives NaN.
  EXPECT_DOUBLE_EQ(TMath::Poisson(-1, 3), 0.0);
  EXPECT_TRUE(std::isnan(TMath::Poisson(1, -1)));
  // chi2 with 2 degrees of freedom: P(chi2 > x) = exp(-x/2); with 1: erfc(sqrt(x/2)).
  EXPECT_NEAR(TMath::Prob(2.0, 2), std::exp(-1.0), 1e-12);
  EXPECT_NEAR(TMath::Prob(10.0, 2), std::exp(-5.0), 1e-12);
  EXPECT_NEAR(TMath::Prob(1.0, 1), std::erfc(std::sqrt(0.5)), 1e-12);
  EXPECT_DOUBLE_EQ(TMath::Prob(0.0, 3), 1.0);
  EXPECT_NEAR(TMath::Freq(0.0), 0.5, 1e-15);
  EXPECT_DOUBLE_EQ(TMath::Factorial(5), 120.0);
  EXPECT_DOUBLE_EQ(TMath::Binomial(5, 2), 10.0);
  const double values[] = {4, 1, 3, 2};
  EXPECT_DOUBLE_EQ(TMath::Mean(4, values), 2.5);
  // RMS divides by n-1: the mean is 2.5, the squared deviations 2.25+2.25+0.25+0.25 sum to 5, and
  // 5 is divided by 3.
  EXPECT_DOUBLE_EQ(TMath::RMS(4, values), std::sqrt(5.0 / 3.0));
  // With an even count the median averages the two middle values, 2 and 3.
  EXPECT_DOUBLE_EQ(TMath::Median(4, values), 2.5);
  // LocMax returns the index of the largest value: 4 at position 0.
  EXPECT_EQ(TMath::LocMax(4, values), 0);
  const double edges[] = {0, 1, 3, 6};
  // BinarySearch returns the index of the last edge not above the value, or -1 below the first:
  // 1.0 hits edge 1 exactly, and 5.9 lies after edge 3 at index 2.
  EXPECT_EQ(TMath::BinarySearch(4, edges, -1.0), -1);
  EXPECT_EQ(TMath::BinarySearch(4, edges, 1.0), 1);
  EXPECT_EQ(TMath::BinarySearch(4, edges, 5.9), 2);
}

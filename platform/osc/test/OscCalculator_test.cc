// Checks the general oscillation calculator against formulas worked out independently of its
// numerical diagonalisation: the two-flavour vacuum limit, the textbook three-flavour vacuum
// sum over mass-state pairs, the exact two-level matter solution when Dmsq21 = 0, unitarity and
// the discrete symmetries; then its cache, copy and parameter digest.
#include "OscLib/OscCalculator.h"

#include "TMD5.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

using Complex = std::complex<double>;
constexpr double kPi = std::numbers::pi;
/// Delta m^2 L / (4E) per (eV^2 km / GeV): 1 / (4 hbar c) with hbar c = 1.973269804e-16 GeV m.
constexpr double kOscPhase = 1.0 / (4.0 * 1.973269804e-1);
/// sqrt(2) G_F N_e per g/cm^3 in eV: the textbook 7.6324e-14 eV * Ye * rho, with the electron
/// fraction Ye = 0.5 of the Earth's crust.
constexpr double kPotentialEv = 7.6324e-14 * 0.5;
constexpr std::array<int, 3> kFlavours{12, 14, 16};

struct Parameters {
  double L, rho, dmsq21, dmsq32, th12, th13, th23, dCP;
};

/// Realistic parameters with CP violation, and inverted ordering and non-maximal mixing.
constexpr std::array<Parameters, 3> kParameterSets{{
    {810, 2.75, 7.5e-5, 2.35e-3, 0.59, 0.15, 0.785, -kPi / 2},
    {1300, 2.8, 7.4e-5, -2.5e-3, 0.58, 0.148, 0.86, 1.2},
    {295, 2.6, 7.5e-5, 2.4e-3, 0.6, 0.15, 0.70, 2.8},
}};

void Apply(osc::OscCalculator& calc, Parameters const& p) {
  calc.SetL(p.L);
  calc.SetRho(p.rho);
  calc.SetDmsq21(p.dmsq21);
  calc.SetDmsq32(p.dmsq32);
  calc.SetTh12(p.th12);
  calc.SetTh13(p.th13);
  calc.SetTh23(p.th23);
  calc.SetdCP(p.dCP);
}

/// The standard mixing matrix written element by element (PDG parametrisation).
std::array<std::array<Complex, 3>, 3> Pmns(Parameters const& p) {
  double const s12 = std::sin(p.th12), c12 = std::cos(p.th12);
  double const s13 = std::sin(p.th13), c13 = std::cos(p.th13);
  double const s23 = std::sin(p.th23), c23 = std::cos(p.th23);
  Complex const e{std::cos(p.dCP), std::sin(p.dCP)};
  return {{{c12 * c13, s12 * c13, s13 * std::conj(e)},
           {-s12 * c23 - c12 * s23 * s13 * e, c12 * c23 - s12 * s23 * s13 * e, s23 * c13},
           {s12 * s23 - c12 * c23 * s13 * e, -c12 * s23 - s12 * c23 * s13 * e, c23 * c13}}};
}

/// Vacuum probability from the sum over mass-state pairs:
/// delta - 4 sum Re(X) sin^2 D_ij +- 2 sum Im(X) sin 2 D_ij, X = U*_ai U_bi U_aj U*_bj,
/// with the sign of the imaginary part flipped for antineutrinos.
double VacuumReference(Parameters const& p, int a, int b, double E, bool anti) {
  auto const u = Pmns(p);
  std::array<double, 3> const m2{0, p.dmsq21, p.dmsq21 + p.dmsq32};
  double prob = a == b ? 1.0 : 0.0;
  for (int i = 0; i != 3; ++i) {
    for (int j = 0; j != i; ++j) {
      Complex const x = std::conj(u[a][i]) * u[b][i] * u[a][j] * std::conj(u[b][j]);
      double const d = kOscPhase * (m2[i] - m2[j]) * p.L / E;
      prob -= 4 * x.real() * std::sin(d) * std::sin(d);
      prob += (anti ? -2 : 2) * x.imag() * std::sin(2 * d);
    }
  }
  return prob;
}

int Index(int pdg) {
  return pdg == 12 ? 0 : pdg == 14 ? 1 : 2;
}

TEST(OscCalculator, DefaultsAreTheDocumentedOnes) {
  osc::OscCalculator const calc;
  EXPECT_EQ(calc.GetL(), 810.0);
  EXPECT_EQ(calc.GetRho(), 2.75);
  EXPECT_EQ(calc.GetDmsq21(), 7.5e-5);
  EXPECT_EQ(calc.GetDmsq32(), 2.35e-3);
  EXPECT_EQ(calc.GetTh12(), 0.59);
  EXPECT_EQ(calc.GetTh13(), 0.15);
  EXPECT_EQ(calc.GetTh23(), 0.785);
  EXPECT_EQ(calc.GetdCP(), 0.0);
}

// With th13 = 0 and Dmsq21 = 0 the electron flavour decouples (also in matter) and muon
// neutrinos oscillate into tau neutrinos as in two-flavour vacuum oscillation.
TEST(OscCalculator, TwoFlavourLimitMatchesHandFormula) {
  struct Case {
    double L, rho, th23, dmsq32, E;
  };
  // 1.535276 GeV puts the default baseline and splitting at the first oscillation maximum.
  double const firstMaximum = kOscPhase * 2.35e-3 * 810 / (kPi / 2);
  EXPECT_NEAR(firstMaximum, 1.535276, 1e-6);
  std::array<Case, 6> const cases{{{810, 2.75, kPi / 4, 2.35e-3, firstMaximum},
                                   {810, 2.75, kPi / 4, 2.35e-3, firstMaximum / 2},
                                   {810, 0.0, 0.7, 2.35e-3, 2.0},
                                   {295, 2.6, 0.86, -2.5e-3, 0.6},
                                   {1300, 3.0, 0.785, 2.5e-3, 3.7},
                                   {7000, 4.5, 0.6, 2.4e-3, 11.0}}};
  for (bool anti : {false, true}) {
    int const sign = anti ? -1 : 1;
    for (Case const& c : cases) {
      osc::OscCalculator calc;
      calc.SetTh13(0);
      calc.SetDmsq21(0);
      calc.SetL(c.L);
      calc.SetRho(c.rho);
      calc.SetTh23(c.th23);
      calc.SetDmsq32(c.dmsq32);
      double const s = std::sin(2 * c.th23) * std::sin(kOscPhase * c.dmsq32 * c.L / c.E);
      SCOPED_TRACE("L " + std::to_string(c.L) + " E " + std::to_string(c.E) + " anti " +
                   std::to_string(anti));
      EXPECT_NEAR(calc.P(sign * 14, sign * 14, c.E), 1 - s * s, 1e-9);
      EXPECT_NEAR(calc.P(sign * 14, sign * 16, c.E), s * s, 1e-9);
      EXPECT_NEAR(calc.P(sign * 14, sign * 12, c.E), 0, 1e-12);
      EXPECT_NEAR(calc.P(sign * 12, sign * 12, c.E), 1, 1e-12);
    }
  }
  // The two hand-picked points: full disappearance at the maximum, none at twice its phase.
  osc::OscCalculator calc;
  calc.SetTh13(0);
  calc.SetDmsq21(0);
  calc.SetTh23(kPi / 4);
  EXPECT_NEAR(calc.P(14, 14, firstMaximum), 0, 1e-9);
  EXPECT_NEAR(calc.P(14, 16, firstMaximum), 1, 1e-9);
  EXPECT_NEAR(calc.P(14, 14, firstMaximum / 2), 1, 1e-9);
}

TEST(OscCalculator, VacuumMatchesTheSumOverMassStatePairs) {
  for (Parameters p : kParameterSets) {
    p.rho = 0; // stored as 1e-10 g/cm^3: a negligible potential
    osc::OscCalculator calc;
    Apply(calc, p);
    for (double E : {0.3, 1.0, 1.9, 4.5, 20.0}) {
      for (bool anti : {false, true}) {
        for (int from : kFlavours) {
          for (int to : kFlavours) {
            int const sign = anti ? -1 : 1;
            EXPECT_NEAR(calc.P(sign * from, sign * to, E),
                        VacuumReference(p, Index(from), Index(to), E, anti), 1e-9)
                << "L " << p.L << " E " << E << " " << sign * from << " -> " << sign * to;
          }
        }
      }
    }
  }
}

// With Dmsq21 = 0 only the electron flavour and the third mass state mix, a two-level problem
// with the textbook matter solution: sin 2th_m = sin 2th13 * Dm2 / Dm2_m,
// Dm2_m = sqrt((Dm2 cos 2th13 - A)^2 + (Dm2 sin 2th13)^2), A = 2 E V (minus for antineutrinos);
// P(e->e) = 1 - sin^2 2th_m sin^2(Dm2_m L / 4E) and P(mu->e) = s23^2 sin^2 2th_m sin^2(...).
TEST(OscCalculator, MatterMatchesTheTwoLevelSolution) {
  struct Case {
    double L, rho, dmsq32, th13, th23, E;
  };
  std::array<Case, 5> const cases{{{810, 2.75, 2.35e-3, 0.15, 0.785, 2.0},
                                   {810, 2.75, 2.35e-3, 0.15, 0.70, 1.2},
                                   {1300, 2.8, -2.5e-3, 0.15, 0.86, 3.0},
                                   // near the resonance A = Dm2 cos 2th13 for neutrinos
                                   {6000, 4.5, 2.4e-3, 0.15, 0.785, 6.8},
                                   {3000, 3.3, 2.4e-3, 0.1, 0.6, 9.0}}};
  for (bool anti : {false, true}) {
    int const sign = anti ? -1 : 1;
    for (Case const& c : cases) {
      osc::OscCalculator calc;
      calc.SetDmsq21(0);
      calc.SetL(c.L);
      calc.SetRho(c.rho);
      calc.SetDmsq32(c.dmsq32);
      calc.SetTh13(c.th13);
      calc.SetTh23(c.th23);
      calc.SetdCP(0.9); // a phase that cannot matter with one effective splitting
      double const a = sign * 2 * c.E * 1e9 * kPotentialEv * c.rho;
      double const dm2 = c.dmsq32;
      double const dm2Matter =
          std::hypot(dm2 * std::cos(2 * c.th13) - a, dm2 * std::sin(2 * c.th13));
      double const sin2Matter = dm2 * std::sin(2 * c.th13) / dm2Matter;
      double const osc = std::sin(kOscPhase * dm2Matter * c.L / c.E);
      double const transition = sin2Matter * sin2Matter * osc * osc;
      double const s23 = std::sin(c.th23);
      SCOPED_TRACE("L " + std::to_string(c.L) + " E " + std::to_string(c.E) + " anti " +
                   std::to_string(anti));
      EXPECT_NEAR(calc.P(sign * 12, sign * 12, c.E), 1 - transition, 2e-5);
      EXPECT_NEAR(calc.P(sign * 14, sign * 12, c.E), s23 * s23 * transition, 2e-5);
      EXPECT_NEAR(calc.P(sign * 12, sign * 16, c.E), (1 - s23 * s23) * transition, 2e-5);
    }
  }
  // The resonant case is far from vacuum: the matter effect is not a small correction there.
  osc::OscCalculator calc;
  calc.SetDmsq21(0);
  calc.SetL(6000);
  calc.SetRho(4.5);
  calc.SetDmsq32(2.4e-3);
  double const inMatter = calc.P(14, 12, 6.8);
  calc.SetRho(0);
  EXPECT_GT(std::abs(inMatter - calc.P(14, 12, 6.8)), 0.1);
}

TEST(OscCalculator, ProbabilitiesAreUnitaryInMatter) {
  for (Parameters const& p : kParameterSets) {
    osc::OscCalculator calc;
    Apply(calc, p);
    for (double E : {0.25, 1.0, 2.0, 7.0}) {
      for (int sign : {1, -1}) {
        for (int fixed : kFlavours) {
          double fromFixed = 0, intoFixed = 0;
          for (int other : kFlavours) {
            fromFixed += calc.P(sign * fixed, sign * other, E);
            intoFixed += calc.P(sign * other, sign * fixed, E);
          }
          EXPECT_NEAR(fromFixed, 1, 1e-12) << "from " << sign * fixed << " E " << E;
          EXPECT_NEAR(intoFixed, 1, 1e-12) << "into " << sign * fixed << " E " << E;
        }
      }
    }
  }
}

// Tolerance 1e-10: the numerical diagonalisation is good to a few 1e-12, far below any of the
// physical asymmetries (above 1e-3 here).
TEST(OscCalculator, DiscreteSymmetries) {
  for (Parameters p : kParameterSets) {
    for (double E : {0.7, 2.0}) {
      // T in constant-density matter: P(a->b; dCP) = P(b->a; -dCP).
      osc::OscCalculator forward, reversed;
      Apply(forward, p);
      p.dCP = -p.dCP;
      Apply(reversed, p);
      for (int sign : {1, -1})
        for (int a : kFlavours)
          for (int b : kFlavours)
            EXPECT_NEAR(forward.P(sign * a, sign * b, E), reversed.P(sign * b, sign * a, E), 1e-10);
      // CPT in vacuum: P(a->b) = P(anti b -> anti a).
      osc::OscCalculator vacuum;
      p.rho = 0;
      Apply(vacuum, p);
      for (int a : kFlavours)
        for (int b : kFlavours)
          EXPECT_NEAR(vacuum.P(a, b, E), vacuum.P(-b, -a, E), 1e-10);
      // CP conservation in vacuum without a phase: P(a->b) = P(anti a -> anti b).
      vacuum.SetdCP(0);
      for (int a : kFlavours)
        for (int b : kFlavours)
          EXPECT_NEAR(vacuum.P(a, b, E), vacuum.P(-a, -b, E), 1e-10);
    }
  }
}

// Known behaviour at an 810 km baseline near 2 GeV, normal ordering: dCP = -pi/2 enhances
// muon-to-electron neutrino appearance and suppresses it for antineutrinos; matter enhances
// the neutrino appearance and suppresses the antineutrino one. Matter breaks CPT.
TEST(OscCalculator, KnownPhaseAndMatterEffectsOnAppearance) {
  osc::OscCalculator calc;
  calc.SetdCP(-kPi / 2);
  double const nuMinus = calc.P(14, 12, 2.0), antiMinus = calc.P(-14, -12, 2.0);
  calc.SetdCP(kPi / 2);
  double const nuPlus = calc.P(14, 12, 2.0), antiPlus = calc.P(-14, -12, 2.0);
  EXPECT_GT(nuMinus, 1.2 * nuPlus);
  EXPECT_LT(antiMinus, antiPlus / 1.2);
  // The appearance probability near the first maximum is a few percent.
  EXPECT_GT(nuMinus, 0.03);
  EXPECT_LT(nuMinus, 0.12);

  calc.SetdCP(0);
  double const nuMatter = calc.P(14, 12, 2.0), antiMatter = calc.P(-14, -12, 2.0);
  EXPECT_GT(std::abs(nuMatter - calc.P(-12, -14, 2.0)), 1e-3);
  calc.SetRho(0);
  EXPECT_GT(nuMatter, 1.1 * calc.P(14, 12, 2.0));
  EXPECT_LT(antiMatter, calc.P(-14, -12, 2.0) / 1.1);
}

TEST(OscCalculator, RefusesUnknownFlavoursAndUnphysicalEnergies) {
  osc::OscCalculator calc;
  for (auto [from, to] : std::array<std::pair<int, int>, 6>{
           {{0, 12}, {14, 13}, {11, 12}, {-13, -14}, {14, 18}, {22, 22}}}) {
    EXPECT_THROW(calc.P(from, to, 2.0), std::invalid_argument) << from << " -> " << to;
  }
  for (double E : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(calc.P(14, 12, E), std::invalid_argument) << E;
  }
  try {
    calc.P(14, 13, 2.0);
  } catch (std::invalid_argument const& error) {
    EXPECT_NE(std::string{error.what()}.find("14 -> 13"), std::string::npos) << error.what();
  }
}

TEST(OscCalculator, NeutrinoNeverBecomesAntineutrino) {
  osc::OscCalculator calc;
  for (int a : kFlavours)
    for (int b : kFlavours) {
      EXPECT_EQ(calc.P(a, -b, 2.0), 0.0);
      EXPECT_EQ(calc.P(-a, b, 2.0), 0.0);
    }
}

// The cache keeps the last energy and neutrino choice; any change of parameter, energy or
// neutrino choice must give what a fresh calculator gives.
TEST(OscCalculator, CacheNeverServesStaleProbabilities) {
  osc::OscCalculator calc;
  EXPECT_FALSE(calc.CacheValid());
  double const first = calc.P(14, 12, 2.0);
  EXPECT_TRUE(calc.CacheValid());
  EXPECT_EQ(calc.P(14, 12, 2.0), first);

  auto const fresh = [](Parameters const& p, int from, int to, double E) {
    osc::OscCalculator other;
    Apply(other, p);
    return other.P(from, to, E);
  };
  Parameters p{810, 2.75, 7.5e-5, 2.35e-3, 0.59, 0.15, 0.785, 0};
  // Each parameter changed in turn through its own setter, the energy kept: a setter that left
  // the cache valid would repeat the previous probability.
  struct Change {
    double Parameters::*member;
    void (osc::OscCalculator::*set)(double);
    double value;
  };
  std::array<Change, 8> const changes{{{&Parameters::L, &osc::OscCalculator::SetL, 1000},
                                       {&Parameters::rho, &osc::OscCalculator::SetRho, 4.0},
                                       {&Parameters::dmsq21, &osc::OscCalculator::SetDmsq21, 2e-4},
                                       {&Parameters::dmsq32, &osc::OscCalculator::SetDmsq32, 3e-3},
                                       {&Parameters::th12, &osc::OscCalculator::SetTh12, 0.8},
                                       {&Parameters::th13, &osc::OscCalculator::SetTh13, 0.2},
                                       {&Parameters::th23, &osc::OscCalculator::SetTh23, 0.9},
                                       {&Parameters::dCP, &osc::OscCalculator::SetdCP, 1.0}}};
  for (Change const& change : changes) {
    double const previous = calc.P(14, 12, 2.0);
    ASSERT_TRUE(calc.CacheValid());
    p.*change.member = change.value;
    (calc.*change.set)(change.value);
    EXPECT_FALSE(calc.CacheValid()) << change.value;
    double const now = calc.P(14, 12, 2.0);
    EXPECT_NE(now, previous) << change.value;
    EXPECT_EQ(now, fresh(p, 14, 12, 2.0)) << change.value;
  }
  EXPECT_NE(calc.P(14, 12, 2.0), first);
  // Energy and neutrino choice changes without setters.
  EXPECT_EQ(calc.P(14, 12, 3.0), fresh(p, 14, 12, 3.0));
  EXPECT_EQ(calc.P(-14, -12, 3.0), fresh(p, -14, -12, 3.0));
  EXPECT_EQ(calc.P(14, 14, 3.0), fresh(p, 14, 14, 3.0));
}

TEST(OscCalculator, CopyIsIndependentWithTheSameParameters) {
  osc::OscCalculator calc;
  Apply(calc, kParameterSets[1]);
  std::unique_ptr<osc::IOscCalculatorAdjustable> copy{calc.Copy()};
  ASSERT_NE(dynamic_cast<osc::OscCalculator*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetL(), 1300);
  EXPECT_EQ(copy->GetRho(), 2.8);
  EXPECT_EQ(copy->GetDmsq21(), 7.4e-5);
  EXPECT_EQ(copy->GetDmsq32(), -2.5e-3);
  EXPECT_EQ(copy->GetTh12(), 0.58);
  EXPECT_EQ(copy->GetTh13(), 0.148);
  EXPECT_EQ(copy->GetTh23(), 0.86);
  EXPECT_EQ(copy->GetdCP(), 1.2);
  EXPECT_EQ(copy->P(14, 12, 2.5), calc.P(14, 12, 2.5));
  copy->SetL(100);
  EXPECT_EQ(calc.GetL(), 1300);
}

// Digests computed with an independent MD5 implementation (Python's hashlib) over "OscCalc"
// followed by the eight parameters as little-endian doubles in member order.
TEST(OscCalculator, ParamsHashDigestsKindNameAndParameters) {
  osc::OscCalculator calc;
  std::unique_ptr<TMD5> defaults{calc.GetParamsHash()};
  ASSERT_TRUE(defaults->IsFinalized());
  EXPECT_STREQ(defaults->AsString(), "53cb75f74629dbac922a47434453c66b");
  calc.SetL(500);
  calc.SetRho(0);
  std::unique_ptr<TMD5> changed{calc.GetParamsHash()};
  EXPECT_STREQ(changed->AsString(), "ccc32c74b0454a9b9e0d491d49f5102f");
  std::unique_ptr<TMD5> otherKind{calc.GetParamsHashDefault("Other")};
  EXPECT_NE(*otherKind, *changed);
}

TEST(OscCalculator, EveryParameterEntersTheDigest) {
  using Setter = void (osc::OscCalculator::*)(double);
  std::array<Setter, 8> const setters{
      &osc::OscCalculator::SetL,      &osc::OscCalculator::SetRho,  &osc::OscCalculator::SetDmsq21,
      &osc::OscCalculator::SetDmsq32, &osc::OscCalculator::SetTh12, &osc::OscCalculator::SetTh13,
      &osc::OscCalculator::SetTh23,   &osc::OscCalculator::SetdCP};
  osc::OscCalculator const reference;
  std::unique_ptr<TMD5> const referenceDigest{reference.GetParamsHash()};
  for (std::size_t i = 0; i != setters.size(); ++i) {
    osc::OscCalculator calc;
    (calc.*setters[i])(0.123);
    std::unique_ptr<TMD5> const digest{calc.GetParamsHash()};
    EXPECT_NE(*digest, *referenceDigest) << "setter " << i;
  }
}

} // namespace

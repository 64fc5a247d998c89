#include "OscLib/OscCalculator.h"

#include "TMD5.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace osc {

namespace {

using Complex = std::complex<double>;
using Matrix3 = std::array<std::array<Complex, 3>, 3>;
using Matrix6 = std::array<std::array<double, 6>, 6>;

/// hbar c in eV km: converts energies in eV into inverse kilometres.
constexpr double kHbarCInEvKm = 1.973269804e-10;
/// hbar c in GeV cm.
constexpr double kHbarCInGeVCm = 1.973269804e-14;
/// Fermi constant G_F / (hbar c)^3 in GeV^-2.
constexpr double kFermiConstant = 1.1663788e-5;
/// Avogadro's number: nucleons per gram of matter.
constexpr double kAvogadro = 6.02214076e23;
/// Electrons per nucleon in the Earth's crust.
constexpr double kElectronFraction = 0.5;

/// The charged-current potential sqrt(2) G_F N_e in eV for a density of 1 g/cm^3.
double PotentialPerDensityInEv() {
  double const electronsPerCm3 = kElectronFraction * kAvogadro;
  double const hbarC3 = kHbarCInGeVCm * kHbarCInGeVCm * kHbarCInGeVCm;
  return std::sqrt(2.0) * kFermiConstant * electronsPerCm3 * hbarC3 * 1e9;
}

/// Flavour index 0 (e), 1 (mu), 2 (tau) of a PDG code's magnitude, or -1.
int FlavourIndex(int pdg) {
  switch (std::abs(pdg)) {
  case 12:
    return 0;
  case 14:
    return 1;
  case 16:
    return 2;
  default:
    return -1;
  }
}

/// The mixing matrix U[flavour][mass state] in the standard parametrisation.
Matrix3 MixingMatrix(double th12, double th13, double th23, double dCP) {
  double const s12 = std::sin(th12), c12 = std::cos(th12);
  double const s13 = std::sin(th13), c13 = std::cos(th13);
  double const s23 = std::sin(th23), c23 = std::cos(th23);
  Complex const phase = std::polar(1.0, dCP); // e^{i dCP}
  Matrix3 u{};
  u[0] = {Complex{c12 * c13}, Complex{s12 * c13}, s13 / phase};
  u[1] = {-s12 * c23 - c12 * s23 * s13 * phase, c12 * c23 - s12 * s23 * s13 * phase,
          Complex{s23 * c13}};
  u[2] = {s12 * s23 - c12 * c23 * s13 * phase, -c12 * s23 - s12 * c23 * s13 * phase,
          Complex{c23 * c13}};
  return u;
}

/// Diagonalises the real symmetric matrix `a` by cyclic Jacobi rotations: on return `a` is
/// diagonal (its eigenvalues) and a_original = v diag(a) v^T.
void JacobiDiagonalise(Matrix6& a, Matrix6& v) {
  for (std::size_t i = 0; i != 6; ++i)
    for (std::size_t j = 0; j != 6; ++j)
      v[i][j] = i == j ? 1.0 : 0.0;
  double scale = 0;
  for (auto const& row : a)
    for (double x : row)
      scale += x * x;
  constexpr int kMaxSweeps = 100;
  for (int sweep = 0; sweep != kMaxSweeps; ++sweep) {
    double off = 0;
    for (std::size_t p = 0; p != 6; ++p)
      for (std::size_t q = p + 1; q != 6; ++q)
        off += a[p][q] * a[p][q];
    if (!(off > 1e-34 * scale))
      return;
    for (std::size_t p = 0; p != 6; ++p) {
      for (std::size_t q = p + 1; q != 6; ++q) {
        if (a[p][q] == 0.0)
          continue;
        double const theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
        double const t = std::copysign(1.0, theta) / (std::abs(theta) + std::hypot(theta, 1.0));
        double const c = 1.0 / std::sqrt(t * t + 1.0);
        double const s = t * c;
        for (std::size_t k = 0; k != 6; ++k) {
          double const akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (std::size_t k = 0; k != 6; ++k) {
          double const apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
          double const vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
    }
  }
}

/// exp(-i phi) of a Hermitian 3x3 matrix phi. phi = A + iB is represented by the real
/// symmetric matrix M = [[A, -B], [B, A]], which maps products and power series of phi to those
/// of M; so cos(phi) and sin(phi) are read off the blocks of cos(M) and sin(M), which follow
/// from M's eigen-decomposition. Degenerate eigenvalues need no special care this way.
Matrix3 EvolutionOperator(Matrix3 const& phi) {
  Matrix6 m{};
  for (std::size_t i = 0; i != 3; ++i) {
    for (std::size_t j = 0; j != 3; ++j) {
      m[i][j] = m[i + 3][j + 3] = phi[i][j].real();
      m[i + 3][j] = phi[i][j].imag();
      m[i][j + 3] = -phi[i][j].imag();
    }
  }
  Matrix6 v{};
  JacobiDiagonalise(m, v);
  Matrix3 evolution{};
  for (std::size_t i = 0; i != 3; ++i) {
    for (std::size_t j = 0; j != 3; ++j) {
      // Blocks (i, j) and (i + 3, j) of cos(M) and sin(M).
      double cosRe = 0, cosIm = 0, sinRe = 0, sinIm = 0;
      for (std::size_t k = 0; k != 6; ++k) {
        double const cosK = std::cos(m[k][k]), sinK = std::sin(m[k][k]);
        cosRe += v[i][k] * cosK * v[j][k];
        cosIm += v[i + 3][k] * cosK * v[j][k];
        sinRe += v[i][k] * sinK * v[j][k];
        sinIm += v[i + 3][k] * sinK * v[j][k];
      }
      // exp(-i phi) = cos(phi) - i sin(phi).
      evolution[i][j] = Complex{cosRe + sinIm, cosIm - sinRe};
    }
  }
  return evolution;
}

} // namespace

OscCalculator::OscCalculator() {
  fL = 810.0;
  fRho = 2.75;
  fDmsq21 = 7.5e-5;
  fDmsq32 = 2.35e-3;
  fTh12 = 0.59;
  fTh13 = 0.15;
  fTh23 = 0.785;
  fdCP = 0.0;
}

OscCalculator::~OscCalculator() = default;

double OscCalculator::P(int flavBefore, int flavAfter, double E) {
  int const before = FlavourIndex(flavBefore);
  int const after = FlavourIndex(flavAfter);
  if (before < 0 || after < 0) {
    std::ostringstream message;
    message << "OscCalculator::P: flavours " << flavBefore << " -> " << flavAfter
            << " are not neutrino PDG codes (+-12, +-14, +-16)";
    throw std::invalid_argument(message.str());
  }
  if (!std::isfinite(E) || E <= 0.0) {
    std::ostringstream message;
    message << "OscCalculator::P: energy " << E << " GeV is not a positive finite number";
    throw std::invalid_argument(message.str());
  }
  if ((flavBefore > 0) != (flavAfter > 0))
    return 0.0;
  bool const antineutrino = flavBefore < 0;
  if (!fCacheValid || fCachedE != E || fCachedAnti != antineutrino)
    Compute(E, antineutrino);
  return fCachedP[after][before];
}

void OscCalculator::Compute(double E, bool antineutrino) {
  Matrix3 mixing = MixingMatrix(fTh12, fTh13, fTh23, fdCP);
  if (antineutrino)
    for (auto& row : mixing)
      for (auto& element : row)
        element = std::conj(element);
  std::array<double, 3> const massSquared{0.0, fDmsq21, fDmsq21 + fDmsq32};
  // Phase per eV^2 of mass squared over the baseline: m^2 L / (2E) in natural units.
  double const phasePerEv2 = fL / (2.0 * E * 1e9 * kHbarCInEvKm);
  double potentialPhase = PotentialPerDensityInEv() * fRho * fL / kHbarCInEvKm;
  if (antineutrino)
    potentialPhase = -potentialPhase;

  Matrix3 phi{};
  for (std::size_t a = 0; a != 3; ++a)
    for (std::size_t b = 0; b != 3; ++b)
      for (std::size_t i = 0; i != 3; ++i)
        phi[a][b] += mixing[a][i] * (massSquared[i] * phasePerEv2) * std::conj(mixing[b][i]);
  phi[0][0] += potentialPhase;

  Matrix3 const evolution = EvolutionOperator(phi);
  for (std::size_t after = 0; after != 3; ++after)
    for (std::size_t before = 0; before != 3; ++before)
      fCachedP[after][before] = std::norm(evolution[after][before]);
  fCachedE = E;
  fCachedAnti = antineutrino;
  fCacheValid = true;
}

TMD5* OscCalculator::GetParamsHash() const {
  return GetParamsHashDefault("OscCalc");
}

IOscCalculatorAdjustable* OscCalculator::Copy() const {
  auto copy = std::make_unique<OscCalculator>();
  copy->fRho = fRho;
  copy->fL = fL;
  copy->fDmsq21 = fDmsq21;
  copy->fDmsq32 = fDmsq32;
  copy->fTh12 = fTh12;
  copy->fTh13 = fTh13;
  copy->fTh23 = fTh23;
  copy->fdCP = fdCP;
  return copy.release();
}

void OscCalculator::SetL(double L) {
  fL = L;
  fCacheValid = false;
}

void OscCalculator::SetRho(double rho) {
  fRho = rho == 0.0 ? 1e-10 : rho;
  fCacheValid = false;
}

void OscCalculator::SetDmsq21(double dmsq21) {
  fDmsq21 = dmsq21;
  fCacheValid = false;
}

void OscCalculator::SetDmsq32(double dmsq32) {
  fDmsq32 = dmsq32;
  fCacheValid = false;
}

void OscCalculator::SetTh12(double th12) {
  fTh12 = th12;
  fCacheValid = false;
}

void OscCalculator::SetTh13(double th13) {
  fTh13 = th13;
  fCacheValid = false;
}

void OscCalculator::SetTh23(double th23) {
  fTh23 = th23;
  fCacheValid = false;
}

void OscCalculator::SetdCP(double dCP) {
  fdCP = dCP;
  fCacheValid = false;
}

} // namespace osc

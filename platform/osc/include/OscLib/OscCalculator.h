#pragma once
// The general three-flavour oscillation calculator.

#include "OscLib/IOscCalculatorAdjustable.h"

#include <array>

namespace osc {

/// Three-flavour oscillation probabilities through matter of constant density, computed
/// exactly: the flavour-basis Hamiltonian (vacuum mixing plus the charged-current potential of
/// the electrons, electron fraction 0.5) is diagonalised numerically and exponentiated, so no
/// expansion in small parameters is made.
///
/// Conventions: E in GeV, L in km, rho in g/cm^3, splittings in eV^2, angles in radians; the
/// masses are m1^2 = 0, m2^2 = Dmsq21, m3^2 = Dmsq21 + Dmsq32 (a negative Dmsq32 gives the
/// inverted ordering); the mixing matrix is the standard parametrisation with e^{-i dCP} on
/// U_e3. Antineutrinos (negative PDG codes) see the complex-conjugate mixing matrix and the
/// opposite potential.
///
/// Defaults: L 810 km, rho 2.75 g/cm^3, Dmsq21 7.5e-5 eV^2, Dmsq32 2.35e-3 eV^2, th12 0.59,
/// th13 0.15, th23 0.785, dCP 0.
///
/// The probabilities of all nine flavour pairs at the last energy and neutrino/antineutrino
/// choice are cached; every setter invalidates the cache.
class OscCalculator : public IOscCalculatorAdjustable {
public:
  /// A calculator with the default parameters.
  OscCalculator();
  ~OscCalculator() override;

  /// Probability of flavBefore -> flavAfter at energy E (GeV). Flavour codes other than
  /// +-12, +-14, +-16 and energies that are not finite and positive throw
  /// std::invalid_argument; a neutrino never turns into an antineutrino (probability 0).
  double P(int flavBefore, int flavAfter, double E) override;
  /// Digest of the kind name "OscCalc" and the parameters; the caller owns it.
  TMD5* GetParamsHash() const override;
  /// A new OscCalculator with the same parameters (and an empty cache); the caller owns it.
  IOscCalculatorAdjustable* Copy() const override;

  void SetL(double L) override;
  /// Sets the density; 0.0 (or -0.0) is stored as 1e-10.
  void SetRho(double rho) override;
  void SetDmsq21(double dmsq21) override;
  void SetDmsq32(double dmsq32) override;
  void SetTh12(double th12) override;
  void SetTh13(double th13) override;
  void SetTh23(double th23) override;
  void SetdCP(double dCP) override;

  /// Whether the cached probabilities are valid for the current parameters.
  bool CacheValid() const { return fCacheValid; }

protected:
  /// True while the cached probabilities belong to the current parameters.
  bool fCacheValid = false;

private:
  /// Fills the cache for energy E and the given neutrino/antineutrino choice.
  void Compute(double E, bool antineutrino);

  double fCachedE = 0;
  bool fCachedAnti = false;
  /// fCachedP[after][before] for flavour indices 0 (e), 1 (mu), 2 (tau).
  std::array<std::array<double, 3>, 3> fCachedP{};
};

} // namespace osc

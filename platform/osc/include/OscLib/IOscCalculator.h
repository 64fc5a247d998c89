#pragma once
// The root interface of the oscillation calculators.

class TMD5;

namespace osc {

/// Anything that gives neutrino oscillation probabilities.
class IOscCalculator {
public:
  virtual ~IOscCalculator();

  /// Probability that a neutrino of flavour `flavBefore` with energy `E` (GeV) is seen with
  /// flavour `flavAfter` after the calculator's baseline. Flavours are PDG codes: 12 (electron),
  /// 14 (muon), 16 (tau), negative for antineutrinos.
  virtual double P(int flavBefore, int flavAfter, double E) = 0;

  /// A digest of the calculator's kind and parameters; a new object that the caller owns.
  virtual TMD5* GetParamsHash() const = 0;
};

} // namespace osc

#pragma once
// ROOT's basic random number generator: a 31-bit linear congruential generator.

#include "Rtypes.h"

/// ROOT's basic generator, reproducing its sequence exactly: each step does
/// seed = (1103515245 * seed + 12345) & 0x7fffffff (skipping a zero result) and returns
/// seed * 4.6566128730774e-10. The derived distributions use ROOT's algorithms, so equal
/// seeds give ROOT's numbers.
class TRandom {
public:
  /// A generator with the given seed; seed 0 takes a seed from a random device and the clock.
  explicit TRandom(UInt_t seed = 65539);
  virtual ~TRandom() = default;
  TRandom(const TRandom&) = default;
  TRandom& operator=(const TRandom&) = default;

  /// Restarts with the given seed; seed 0 takes a seed from a random device and the clock.
  virtual void SetSeed(ULong_t seed = 0);
  /// The current state (the last value of the recurrence).
  virtual UInt_t GetSeed() const { return fSeed; }

  /// A uniform number in (0, 1), never 0.
  virtual Double_t Rndm();
  /// Fills `values` with n uniform numbers in (0, 1).
  virtual void RndmArray(Int_t n, Double_t* values);
  virtual void RndmArray(Int_t n, Float_t* values);
  /// Uniform in (0, high).
  virtual Double_t Uniform(Double_t high = 1.0);
  /// Uniform in (low, high): low + (high - low) * Rndm().
  virtual Double_t Uniform(Double_t low, Double_t high);
  /// Normal distribution by the acceptance-complement ratio method of Hörmann and Derflinger
  /// (the method ROOT's TRandom::Gaus uses), scaled to `mean` and `sigma`.
  virtual Double_t Gaus(Double_t mean = 0.0, Double_t sigma = 1.0);
  /// Exponential distribution with mean `tau`: -tau ln(Rndm()).
  virtual Double_t Exp(Double_t tau);
  /// Poisson distribution: 0 for mean <= 0; products of uniforms below mean 25; rejection
  /// from a Lorentzian up to 1e9; the normal approximation beyond.
  virtual ULong64_t Poisson(Double_t mean);
  /// Same as Poisson, as a double.
  virtual Double_t PoissonD(Double_t mean);
  /// Uniform integer in [0, max).
  virtual UInt_t Integer(UInt_t max);
  /// Number of successes in `trials` tries with probability `probability`; 0 when the
  /// probability is outside [0, 1].
  virtual Int_t Binomial(Int_t trials, Double_t probability);
  /// Breit-Wigner (Cauchy) distribution of full width `gamma` around `mean`.
  virtual Double_t BreitWigner(Double_t mean = 0.0, Double_t gamma = 1.0);
  /// Two independent standard normal numbers (Box-Muller).
  virtual void Rannor(Double_t& a, Double_t& b);
  virtual void Rannor(Float_t& a, Float_t& b);
  /// A point uniform on the circle of radius r.
  virtual void Circle(Double_t& x, Double_t& y, Double_t r);
  /// A point uniform on the sphere of radius r.
  virtual void Sphere(Double_t& x, Double_t& y, Double_t& z, Double_t r);

protected:
  UInt_t fSeed = 65539; ///< state of the recurrence
};

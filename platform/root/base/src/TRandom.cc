/*
 * Generates pseudo-random numbers from one 31-bit linear congruential state, fSeed. Rndm advances
 * it and returns a uniform value, and every distribution here draws through Rndm, so a given
 * nonzero seed reproduces the whole sequence. A seed of 0 instead takes a value from FreshSeed,
 * which mixes std::random_device with the clock. The distributions use inverse transforms,
 * Box-Muller, rejection loops and, for very large Poisson means, a normal approximation.
 */
#include "TRandom.h"

#include "TMath.h"

#include <chrono>
#include <random>

namespace {

// One 32-bit number from the system's entropy source mixed with the clock.
UInt_t FreshSeed() {
  std::random_device device;
  const auto ticks =
      static_cast<UInt_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  UInt_t seed = device() ^ (ticks * 2654435761u);
  // Never returns 0, so a state set from it is never zero.
  return seed == 0 ? 1u : seed;
}

} // namespace

TRandom::TRandom(UInt_t seed) {
  SetSeed(seed);
}

void TRandom::SetSeed(ULong_t seed) {
  // Seeds wider than 32 bits are truncated to UInt_t.
  fSeed = seed == 0 ? FreshSeed() : static_cast<UInt_t>(seed);
}

Double_t TRandom::Rndm() {
  constexpr Double_t kScale = 4.6566128730774e-10; // about 2^-31
  do {
    // The mask keeps the state within 31 bits, and a zero state is stepped past. The result is
    // therefore strictly positive, and log(Rndm()) stays finite.
    fSeed = (1103515245u * fSeed + 12345u) & 0x7fffffffu;
  } while (fSeed == 0);
  return kScale * fSeed;
}

void TRandom::RndmArray(Int_t n, Double_t* values) {
  for (Int_t i = 0; i < n; ++i) {
    values[i] = Rndm();
  }
}

void TRandom::RndmArray(Int_t n, Float_t* values) {
  for (Int_t i = 0; i < n; ++i) {
    values[i] = static_cast<Float_t>(Rndm());
  }
}

Double_t TRandom::Uniform(Double_t high) {
  return high * Rndm();
}

Double_t TRandom::Uniform(Double_t low, Double_t high) {
  return low + (high - low) * Rndm();
}

Double_t TRandom::Gaus(Double_t mean, Double_t sigma) {
  // Acceptance-complement ratio method (W. Hörmann, G. Derflinger, "The ACR method for
  // generating normal random variables", OR Spektrum 12 (1990) 181-185), with its published
  // constants. The uniform u selects a region of the ratio-of-uniforms domain; the common
  // regions return at once, the rare ones fall back to a rejection loop.
  constexpr Double_t kC1 = 1.448242853;
  constexpr Double_t kC2 = 3.307147487;
  constexpr Double_t kC3 = 1.46754004;
  constexpr Double_t kD1 = 1.036467755;
  constexpr Double_t kD2 = 5.295844968;
  constexpr Double_t kD3 = 3.631288474;
  constexpr Double_t kHm = 0.483941449;
  constexpr Double_t kZm = 0.107981933;
  constexpr Double_t kHp = 4.132731354;
  constexpr Double_t kZp = 18.52161694;
  constexpr Double_t kPhln = 0.4515827053;
  constexpr Double_t kHm1 = 0.516058551;
  constexpr Double_t kHp1 = 3.132731354;
  constexpr Double_t kHzm = 0.375959516;
  constexpr Double_t kHzmp = 0.591923442;
  constexpr Double_t kAs = 0.8853395638;
  constexpr Double_t kBs = 0.2452635696;
  constexpr Double_t kCs = 0.2770276848;
  constexpr Double_t kB = 0.5029324303;
  constexpr Double_t kX0 = 0.4571828819;
  constexpr Double_t kYm = 0.187308492;
  constexpr Double_t kS = 0.7270572718;
  constexpr Double_t kT = 0.03895759111;

  const Double_t u = Rndm();
  // u above kHm1 or below kZm maps straight to a result, and only u in [kZm, kHm) draws a second
  // uniform. What those tests reject, together with u in [kHm, kHm1], falls through to the loop.
  if (u > kHm1) {
    return mean + sigma * (kHp * u - kHp1);
  }
  if (u < kZm) {
    const Double_t r = kZp * u - 1.0;
    return mean + sigma * (r > 0 ? 1.0 + r : -1.0 + r);
  }
  if (u < kHm) {
    Double_t r = Rndm();
    r = 2.0 * r - 1.0;
    const Double_t z = r > 0 ? 2.0 - r : -2.0 - r;
    if ((kC1 - u) * (kC3 + std::abs(z)) < kC2) {
      return mean + sigma * z;
    }
    const Double_t r2 = r * r;
    if ((u + kD1) * (kD3 + r2) < kD2) {
      return mean + sigma * r;
    }
    if (kHzmp - u < std::exp(-(z * z + kPhln) / 2.0)) {
      return mean + sigma * z;
    }
    if (u + kHzm < std::exp(-(r2 + kPhln) / 2.0)) {
      return mean + sigma * r;
    }
  }
  // Tail and rejected centre: sample the complement region.
  while (true) {
    // Each candidate has magnitude at least 2, because y/x is not negative, and its sign follows
    // z. The loop repeats until one of the two acceptance tests passes.
    Double_t x = Rndm();
    Double_t y = kYm * Rndm();
    const Double_t z = kX0 - kS * x - y;
    Double_t candidate = 0.0;
    if (z > 0) {
      candidate = 2.0 + y / x;
    } else {
      x = 1.0 - x;
      y = kYm - y;
      candidate = -(2.0 + y / x);
    }
    if ((y - kAs + x) * (kCs + x) + kBs < 0) {
      return mean + sigma * candidate;
    }
    if (y < x + kT && candidate * candidate < 4.0 * (kB - std::log(x))) {
      return mean + sigma * candidate;
    }
  }
}

Double_t TRandom::Exp(Double_t tau) {
  // Inverse-transform sampling; Rndm never returns 0, so the log is finite.
  return -tau * std::log(Rndm());
}

ULong64_t TRandom::Poisson(Double_t mean) {
  if (mean <= 0) {
    return 0;
  }
  if (mean < 25) {
    // Count uniforms until their product falls to exp(-mean).
    const Double_t limit = std::exp(-mean);
    Double_t product = 1.0;
    ULong64_t count = 0;
    // For mean=1 the limit is about 0.368. Uniforms 0.5 and then 0.6 bring the product to 0.5 and
    // then 0.3, so the second draw ends the loop and 1 is returned.
    while (true) {
      product *= Rndm();
      if (product <= limit) {
        return count;
      }
      ++count;
    }
  }
  if (mean < 1e9) {
    // Rejection from a Lorentzian envelope.
    const Double_t sq = std::sqrt(2.0 * mean);
    const Double_t logMean = std::log(mean);
    const Double_t g = mean * logMean - std::lgamma(mean + 1.0);
    Double_t candidate = 0.0;
    Double_t acceptance = 0.0;
    do {
      Double_t y = 0.0;
      do {
        y = std::tan(TMath::Pi() * Rndm());
        candidate = sq * y + mean;
      } while (candidate < 0.0);
      candidate = std::floor(candidate);
      // Accepts with the candidate's Poisson probability divided by the probability at mean, times
      // 0.9 and the inverse envelope shape (1+y*y).
      acceptance =
          0.9 * (1.0 + y * y) * std::exp(candidate * logMean - std::lgamma(candidate + 1.0) - g);
    } while (Rndm() > acceptance);
    return static_cast<ULong64_t>(candidate);
  }
  // Above 1e9 a normal with sigma sqrt(mean) is used, rounded by adding 0.5 before truncation.
  return static_cast<ULong64_t>(Gaus(0, 1) * std::sqrt(mean) + mean + 0.5);
}

Double_t TRandom::PoissonD(Double_t mean) {
  return static_cast<Double_t>(Poisson(mean));
}

UInt_t TRandom::Integer(UInt_t max) {
  UInt_t value = 0;
  do {
    // Repeats if max*Rndm() rounds up to max; when max is 0 the loop stops at once and returns 0.
    value = static_cast<UInt_t>(max * Rndm());
  } while (value >= max && max > 0);
  return value;
}

Int_t TRandom::Binomial(Int_t trials, Double_t probability) {
  if (probability < 0 || probability > 1) {
    return 0;
  }
  Int_t successes = 0;
  // Makes one Bernoulli draw per trial, so the cost grows with trials; zero or negative trials
  // give 0.
  for (Int_t i = 0; i < trials; ++i) {
    if (Rndm() <= probability) {
      ++successes;
    }
  }
  return successes;
}

Double_t TRandom::BreitWigner(Double_t mean, Double_t gamma) {
  const Double_t r = 2.0 * Rndm() - 1.0;
  // Inverse-transform sampling of a Cauchy distribution centred on mean with half width gamma/2.
  return mean + 0.5 * gamma * std::tan(r * TMath::PiOver2());
}

void TRandom::Rannor(Double_t& a, Double_t& b) {
  const Double_t y = Rndm();
  const Double_t phi = Rndm() * TMath::TwoPi();
  // Box-Muller: y is never 0, so the radius is finite, and one pair of uniforms yields two
  // independent standard normals.
  const Double_t r = std::sqrt(-2.0 * std::log(y));
  a = r * std::sin(phi);
  b = r * std::cos(phi);
}

void TRandom::Rannor(Float_t& a, Float_t& b) {
  Double_t da = 0.0;
  Double_t db = 0.0;
  Rannor(da, db);
  a = static_cast<Float_t>(da);
  b = static_cast<Float_t>(db);
}

void TRandom::Circle(Double_t& x, Double_t& y, Double_t r) {
  const Double_t phi = Uniform(0.0, TMath::TwoPi());
  x = r * std::cos(phi);
  y = r * std::sin(phi);
}

void TRandom::Sphere(Double_t& x, Double_t& y, Double_t& z, Double_t r) {
  // Marsaglia's method on the disc of radius 1/2.
  Double_t a = 0.0;
  Double_t b = 0.0;
  Double_t r2 = 1.0;
  // r2 starts at 1 to force at least one draw; points outside the disc of radius 1/2 are rejected.
  while (r2 > 0.25) {
    a = Rndm() - 0.5;
    b = Rndm() - 0.5;
    r2 = a * a + b * b;
  }
  // These formulas make x*x+y*y+z*z equal r*r. With a=0.3 and b=0.4, r2=0.25, so z=r and scale=0,
  // which gives the pole.
  z = r * (-1.0 + 8.0 * r2);
  const Double_t scale = 8.0 * r * std::sqrt(0.25 - r2);
  x = a * scale;
  y = b * scale;
}

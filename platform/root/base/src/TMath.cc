/*
 * Implements TMath numeric helpers: factorials and binomials, the Gaussian, Poisson and
 * Breit-Wigner densities, the median, and the regularized incomplete gamma function. Gamma and
 * Prob choose between the series for P(a,x) and the continued fraction for Q(a,x)=1-P(a,x) by
 * testing x < a+1. When the other side is wanted, they take the complement of whichever one they
 * computed.
 */
#include "TMath.h"

#include <vector>

namespace {

// Series expansion of P(a, x), good for x < a + 1.
Double_t LowerGammaSeries(Double_t a, Double_t x) {
  Double_t term = 1.0 / a;
  Double_t sum = term;
  // Adds terms x^n/(a(a+1)...(a+n)) until one falls below 1e-16 of the sum, stopping after at most
  // 999 terms.
  for (int n = 1; n < 1000; ++n) {
    term *= x / (a + n);
    sum += term;
    if (std::abs(term) < std::abs(sum) * 1e-16) {
      break;
    }
  }
  return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Continued fraction for Q(a, x) = 1 - P(a, x), good for x >= a + 1 (modified Lentz method).
Double_t UpperGammaFraction(Double_t a, Double_t x) {
  constexpr Double_t kTiny = 1e-300;
  Double_t b = x + 1.0 - a;
  Double_t c = 1.0 / kTiny;
  Double_t d = 1.0 / b;
  Double_t h = d;
  for (int i = 1; i < 1000; ++i) {
    // kTiny replaces near-zero denominators so the iteration never divides by zero.
    const Double_t an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::abs(d) < kTiny) {
      d = kTiny;
    }
    c = b + an / c;
    if (std::abs(c) < kTiny) {
      c = kTiny;
    }
    d = 1.0 / d;
    const Double_t delta = d * c;
    h *= delta;
    if (std::abs(delta - 1.0) < 1e-16) {
      break;
    }
  }
  return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

} // namespace

namespace TMath {

Double_t Factorial(Int_t n) {
  if (n < 0) {
    return 0.0;
  }
  Double_t result = 1.0;
  for (Int_t i = 2; i <= n; ++i) {
    result *= i;
  }
  return result;
}

Double_t Binomial(Int_t n, Int_t k) {
  if (k < 0 || n < 0 || k > n) {
    return 0.0;
  }
  const Int_t smaller = std::min(k, n - k);
  Double_t result = 1.0;
  for (Int_t i = 1; i <= smaller; ++i) {
    // Each partial result is itself a binomial coefficient, so it stays integral up to rounding:
    // n=5, k=3 give smaller=2, then 1*4/1=4 and 4*5/2=10.
    result = result * (n - smaller + i) / i;
  }
  return std::round(result);
}

Double_t Gaus(Double_t x, Double_t mean, Double_t sigma, Bool_t norm) {
  if (sigma == 0) {
    return 1.e30;
  }
  const Double_t argument = (x - mean) / sigma;
  // Beyond 39 sigma the function returns 0 without calling exp.
  if (argument < -39.0 || argument > 39.0) {
    return 0.0;
  }
  const Double_t value = std::exp(-0.5 * argument * argument);
  return norm ? value / (std::sqrt(TwoPi()) * sigma) : value;
}

Double_t Poisson(Double_t x, Double_t mean) {
  if (mean < 0) {
    return QuietNaN();
  }
  if (x < 0) {
    return 0.0;
  }
  // Handled separately because the general formula would evaluate 0*log(0) when mean is 0; here
  // mean=0, x=0 gives 1.
  if (x == 0.0) {
    return std::exp(-mean);
  }
  return std::exp(x * std::log(mean) - std::lgamma(x + 1.0) - mean);
}

Double_t PoissonI(Double_t x, Double_t mean) {
  // Truncates toward zero, so 2.9 is evaluated as 2.
  return Poisson(static_cast<Double_t>(static_cast<Int_t>(x)), mean);
}

Double_t BreitWigner(Double_t x, Double_t mean, Double_t gamma) {
  const Double_t halfWidth = 0.5 * gamma;
  return halfWidth / (Pi() * ((x - mean) * (x - mean) + halfWidth * halfWidth));
}

Double_t Gamma(Double_t a, Double_t x) {
  if (a <= 0 || x <= 0) {
    return 0.0;
  }
  return x < a + 1.0 ? LowerGammaSeries(a, x) : 1.0 - UpperGammaFraction(a, x);
}

Double_t Prob(Double_t chi2, Int_t ndf) {
  if (ndf <= 0 || chi2 < 0) {
    return 0.0;
  }
  if (chi2 == 0) {
    return 1.0;
  }
  const Double_t a = 0.5 * ndf;
  const Double_t x = 0.5 * chi2;
  // Gives the upper tail Q(ndf/2, chi2/2): ndf=2 and chi2=2 give a=1, x=1, which take the series
  // branch and return 1-P(1,1)=exp(-1), about 0.368.
  return x < a + 1.0 ? 1.0 - LowerGammaSeries(a, x) : UpperGammaFraction(a, x);
}

Double_t Freq(Double_t x) {
  return 0.5 * std::erfc(-x / Sqrt2());
}

Double_t Median(Long64_t n, const Double_t* values) {
  if (n <= 0) {
    return 0.0;
  }
  std::vector<Double_t> sorted(values, values + n);
  std::sort(sorted.begin(), sorted.end());
  const auto middle = static_cast<std::size_t>(n / 2);
  // For n=4 and values 4,1,3,2 the sorted copy is 1,2,3,4 and middle=2, so the result is
  // (2+3)/2=2.5; the caller's array is not reordered.
  return n % 2 == 1 ? sorted[middle] : 0.5 * (sorted[middle - 1] + sorted[middle]);
}

} // namespace TMath

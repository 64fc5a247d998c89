#pragma once
// Mathematical constants and functions with ROOT's TMath names and conventions.

#include "Rtypes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

/// ROOT's collection of constants and numerical functions.
namespace TMath {

/// pi
constexpr Double_t Pi() {
  return 3.14159265358979323846;
}
/// 2 pi
constexpr Double_t TwoPi() {
  return 2.0 * Pi();
}
/// pi / 2
constexpr Double_t PiOver2() {
  return Pi() / 2.0;
}
/// pi / 4
constexpr Double_t PiOver4() {
  return Pi() / 4.0;
}
/// 1 / pi
constexpr Double_t InvPi() {
  return 1.0 / Pi();
}
/// Radians per degree.
constexpr Double_t DegToRad() {
  return Pi() / 180.0;
}
/// Degrees per radian.
constexpr Double_t RadToDeg() {
  return 180.0 / Pi();
}
/// Euler's number e.
constexpr Double_t E() {
  return 2.71828182845904523536;
}
/// ln(10)
constexpr Double_t Ln10() {
  return 2.30258509299404568402;
}
/// log10(e)
constexpr Double_t LogE() {
  return 0.43429448190325182765;
}
/// sqrt(2)
constexpr Double_t Sqrt2() {
  return 1.4142135623730950488016887242097;
}
/// Speed of light in vacuum, m/s.
constexpr Double_t C() {
  return 2.99792458e8;
}
/// Speed of light in vacuum, cm/s.
constexpr Double_t Ccgs() {
  return 100.0 * C();
}
/// Planck's constant, J s.
constexpr Double_t H() {
  return 6.62607015e-34;
}
/// Boltzmann's constant, J/K.
constexpr Double_t K() {
  return 1.380649e-23;
}
/// Avogadro's number, 1/mol.
constexpr Double_t Na() {
  return 6.02214076e+23;
}
/// Elementary charge, C.
constexpr Double_t Qe() {
  return 1.602176634e-19;
}

/// Absolute value.
template <typename T> constexpr T Abs(T value) {
  return value < 0 ? -value : value;
}
/// The smaller of two values.
template <typename T> constexpr T Min(T a, T b) {
  return b < a ? b : a;
}
/// The larger of two values.
template <typename T> constexpr T Max(T a, T b) {
  return a < b ? b : a;
}
/// `value` limited to [low, high].
template <typename T> constexpr T Range(T low, T high, T value) {
  return value < low ? low : (high < value ? high : value);
}
/// |a| with the sign of b (copysign for floating point, `b >= 0` test for integers).
template <typename T1, typename T2> constexpr T1 Sign(T1 a, T2 b) {
  if constexpr (std::is_floating_point_v<T1> && std::is_floating_point_v<T2>) {
    return std::copysign(a, static_cast<T1>(b));
  } else {
    return b >= 0 ? Abs(a) : -Abs(a);
  }
}
/// True when `value` lies in [low, high].
template <typename T> constexpr Bool_t RangeContains(T low, T high, T value) {
  return low <= value && value <= high;
}
/// True when two numbers differ by less than `epsilon` relative to the larger magnitude.
inline Bool_t AreEqualRel(Double_t a, Double_t b, Double_t epsilon) {
  return std::abs(a - b) <= 0.5 * epsilon * (std::abs(a) + std::abs(b));
}
/// True when two numbers differ by less than `epsilon`.
inline Bool_t AreEqualAbs(Double_t a, Double_t b, Double_t epsilon) {
  return std::abs(a - b) < epsilon;
}

/// Square root.
inline Double_t Sqrt(Double_t x) {
  return std::sqrt(x);
}
/// Square.
template <typename T> constexpr T Sq(T x) {
  return x * x;
}
/// Cube root.
inline Double_t Cbrt(Double_t x) {
  return std::cbrt(x);
}
/// x raised to y.
inline Double_t Power(Double_t x, Double_t y) {
  return std::pow(x, y);
}
/// x raised to an integer power.
inline Double_t Power(Double_t x, Int_t y) {
  return std::pow(x, y);
}
/// Exponential.
inline Double_t Exp(Double_t x) {
  return std::exp(x);
}
/// Natural logarithm.
inline Double_t Log(Double_t x) {
  return std::log(x);
}
/// Decimal logarithm.
inline Double_t Log10(Double_t x) {
  return std::log10(x);
}
/// Binary logarithm.
inline Double_t Log2(Double_t x) {
  return std::log2(x);
}
/// Sine.
inline Double_t Sin(Double_t x) {
  return std::sin(x);
}
/// Cosine.
inline Double_t Cos(Double_t x) {
  return std::cos(x);
}
/// Tangent.
inline Double_t Tan(Double_t x) {
  return std::tan(x);
}
/// Hyperbolic sine.
inline Double_t SinH(Double_t x) {
  return std::sinh(x);
}
/// Hyperbolic cosine.
inline Double_t CosH(Double_t x) {
  return std::cosh(x);
}
/// Hyperbolic tangent.
inline Double_t TanH(Double_t x) {
  return std::tanh(x);
}
/// Arc sine; arguments beyond [-1, 1] give -pi/2 or pi/2 as ROOT does.
inline Double_t ASin(Double_t x) {
  return x < -1.0 ? -PiOver2() : (x > 1.0 ? PiOver2() : std::asin(x));
}
/// Arc cosine; arguments beyond [-1, 1] give pi or 0 as ROOT does.
inline Double_t ACos(Double_t x) {
  return x < -1.0 ? Pi() : (x > 1.0 ? 0.0 : std::acos(x));
}
/// Arc tangent.
inline Double_t ATan(Double_t x) {
  return std::atan(x);
}
/// Angle of (x, y) in (-pi, pi]; x = 0 gives 0 or +-pi/2 by the sign of y, as ROOT does.
inline Double_t ATan2(Double_t y, Double_t x) {
  if (x != 0.0) {
    return std::atan2(y, x);
  }
  if (y == 0.0) {
    return 0.0;
  }
  return y > 0.0 ? PiOver2() : -PiOver2();
}
/// sqrt(x*x + y*y) without overflow.
inline Double_t Hypot(Double_t x, Double_t y) {
  return std::hypot(x, y);
}
/// Largest integer value not above x.
inline Double_t Floor(Double_t x) {
  return std::floor(x);
}
/// Smallest integer value not below x.
inline Double_t Ceil(Double_t x) {
  return std::ceil(x);
}
/// Floor as an integer.
inline Int_t FloorNint(Double_t x) {
  return static_cast<Int_t>(std::floor(x));
}
/// Ceil as an integer.
inline Int_t CeilNint(Double_t x) {
  return static_cast<Int_t>(std::ceil(x));
}
/// Nearest integer; halves go to the even neighbour, as ROOT's Nint.
template <typename T> inline Int_t Nint(T x) {
  const Double_t value = static_cast<Double_t>(x);
  Int_t nearest = static_cast<Int_t>(value >= 0 ? value + 0.5 : value - 0.5);
  const Double_t shifted = value >= 0 ? value + 0.5 : value - 0.5;
  if ((nearest & 1) != 0 && shifted == static_cast<Double_t>(nearest)) {
    nearest += value >= 0 ? -1 : 1;
  }
  return nearest;
}
/// Floating-point remainder of x / y.
inline Double_t Fmod(Double_t x, Double_t y) {
  return std::fmod(x, y);
}
/// True when x is not a number.
inline Bool_t IsNaN(Double_t x) {
  return std::isnan(x);
}
/// True when x is finite.
inline Bool_t Finite(Double_t x) {
  return std::isfinite(x);
}
/// A quiet not-a-number.
inline Double_t QuietNaN() {
  return std::numeric_limits<Double_t>::quiet_NaN();
}
/// Smallest positive normal double.
inline Double_t Limits_Min() {
  return std::numeric_limits<Double_t>::min();
}
/// Machine epsilon of double.
inline Double_t Epsilon() {
  return std::numeric_limits<Double_t>::epsilon();
}

/// Error function.
inline Double_t Erf(Double_t x) {
  return std::erf(x);
}
/// Complementary error function.
inline Double_t Erfc(Double_t x) {
  return std::erfc(x);
}
/// Natural logarithm of the gamma function.
inline Double_t LnGamma(Double_t x) {
  return std::lgamma(x);
}
/// Gamma function.
inline Double_t Gamma(Double_t x) {
  return std::tgamma(x);
}
/// Factorial of n (as a double); 0 for negative n.
Double_t Factorial(Int_t n);
/// Binomial coefficient n over k; 0 outside 0 <= k <= n.
Double_t Binomial(Int_t n, Int_t k);

/// Gaussian exp(-((x-mean)/sigma)^2/2), divided by sqrt(2 pi) sigma when `norm`. sigma = 0
/// gives 1e30 and |(x-mean)/sigma| > 39 gives 0, as ROOT does.
Double_t Gaus(Double_t x, Double_t mean = 0, Double_t sigma = 1, Bool_t norm = kFALSE);
/// Poisson density exp(x ln(mean) - lnGamma(x+1) - mean) at real x; 0 for x < 0, NaN for
/// mean < 0.
Double_t Poisson(Double_t x, Double_t mean);
/// Poisson density at the integer part of x.
Double_t PoissonI(Double_t x, Double_t mean);
/// Breit-Wigner density with width `gamma` around `mean`.
Double_t BreitWigner(Double_t x, Double_t mean = 0, Double_t gamma = 1);
/// Regularized lower incomplete gamma function P(a, x); 0 for a <= 0 or x <= 0.
Double_t Gamma(Double_t a, Double_t x);
/// Probability that a chi-square with `ndf` degrees of freedom exceeds `chi2` (0 for ndf <= 0
/// or chi2 < 0, 1 for chi2 = 0).
Double_t Prob(Double_t chi2, Int_t ndf);
/// Standard normal cumulative distribution.
Double_t Freq(Double_t x);

/// Smallest of n values (0 for n <= 0).
template <typename T> T MinElement(Long64_t n, const T* values) {
  return n <= 0 ? T() : *std::min_element(values, values + n);
}
/// Largest of n values (0 for n <= 0).
template <typename T> T MaxElement(Long64_t n, const T* values) {
  return n <= 0 ? T() : *std::max_element(values, values + n);
}
/// Index of the first smallest of n values (-1 for n <= 0).
template <typename T> Long64_t LocMin(Long64_t n, const T* values) {
  return n <= 0 ? -1 : std::min_element(values, values + n) - values;
}
/// Index of the first largest of n values (-1 for n <= 0).
template <typename T> Long64_t LocMax(Long64_t n, const T* values) {
  return n <= 0 ? -1 : std::max_element(values, values + n) - values;
}
/// Arithmetic mean of n values (0 for n <= 0).
template <typename T> Double_t Mean(Long64_t n, const T* values) {
  if (n <= 0) {
    return 0.0;
  }
  Double_t sum = 0.0;
  for (Long64_t i = 0; i < n; ++i) {
    sum += static_cast<Double_t>(values[i]);
  }
  return sum / static_cast<Double_t>(n);
}
/// Standard deviation of n values with the n-1 denominator, as ROOT's RMS (0 for n < 2).
template <typename T> Double_t RMS(Long64_t n, const T* values) {
  if (n < 2) {
    return 0.0;
  }
  const Double_t mean = Mean(n, values);
  Double_t sum = 0.0;
  for (Long64_t i = 0; i < n; ++i) {
    const Double_t deviation = static_cast<Double_t>(values[i]) - mean;
    sum += deviation * deviation;
  }
  return std::sqrt(sum / static_cast<Double_t>(n - 1));
}
/// Same as RMS.
template <typename T> Double_t StdDev(Long64_t n, const T* values) {
  return RMS(n, values);
}
/// Median of n values (mean of the two middle ones for even n; 0 for n <= 0).
Double_t Median(Long64_t n, const Double_t* values);
/// Index in the sorted array `edges` (n entries) of the last entry <= value; -1 when value is
/// below the first.
template <typename T> Long64_t BinarySearch(Long64_t n, const T* edges, T value) {
  const T* after = std::upper_bound(edges, edges + n, value);
  return (after - edges) - 1;
}
/// Fills `index` with the permutation that sorts n values (ascending, or descending when `down`).
template <typename T, typename Index>
void Sort(Index n, const T* values, Index* index, Bool_t down = kTRUE) {
  for (Index i = 0; i < n; ++i) {
    index[i] = i;
  }
  std::stable_sort(index, index + n, [values, down](Index a, Index b) {
    return down ? values[a] > values[b] : values[a] < values[b];
  });
}

} // namespace TMath

#include "TMath.h"
#include "TRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Expected numbers come from the recurrence seed = (1103515245 seed + 12345) mod 2^31 worked
// out separately (by hand / a calculator), times 4.6566128730774e-10.

TEST(TRandom, ReproducesTheRecurrenceForSeedOne) {
  TRandom generator(1);
  const double expected[] = {0.5138700781390079, 0.17574130324646858, 0.3086515162140136,
                             0.5345338867045947, 0.9476279253140106};
  for (const double value : expected) {
    EXPECT_DOUBLE_EQ(generator.Rndm(), value);
  }
}

TEST(TRandom, DefaultSeedIs65539) {
  TRandom generator;
  EXPECT_EQ(generator.GetSeed(), 65539u);
  EXPECT_DOUBLE_EQ(generator.Rndm(), 0.1543001532554629);
  EXPECT_EQ(generator.GetSeed(), 331357056u);
  EXPECT_DOUBLE_EQ(generator.Rndm(), 0.42324515851214595);
  EXPECT_EQ(generator.GetSeed(), 908912057u);
}

TEST(TRandom, SkipsAZeroState) {
  // 2088216195 is the one state whose successor is 0; the generator must step once more.
  TRandom generator(1);
  generator.SetSeed(2088216195);
  EXPECT_DOUBLE_EQ(generator.Rndm(), 12345 * 4.6566128730774e-10);
  EXPECT_EQ(generator.GetSeed(), 12345u);
}

TEST(TRandom, UniformScalesTheUnitNumber) {
  TRandom one(1);
  EXPECT_DOUBLE_EQ(one.Uniform(0, 1), 0.5138700781390079);
  TRandom two(2);
  EXPECT_DOUBLE_EQ(two.Uniform(0, 1), 0.02773440768942241);
  TRandom scaled(1);
  EXPECT_DOUBLE_EQ(scaled.Uniform(-2, 6), -2 + 8 * 0.5138700781390079);
  TRandom upper(1);
  EXPECT_DOUBLE_EQ(upper.Uniform(10), 5.138700781390079);
}

TEST(TRandom, SeedZeroPicksAFreshNonZeroSeed) {
  TRandom a(0);
  TRandom b(0);
  EXPECT_NE(a.GetSeed(), 0u);
  // Two fresh seeds agree with probability ~2^-32.
  EXPECT_NE(a.GetSeed(), b.GetSeed());
}

TEST(TRandom, GausFollowsTheNormalDistribution) {
  // Chi-square of 40 bins over [-4, 4] plus two tails against the normal probabilities. Any
  // wrong constant of the method shows up as a large chi-square.
  TRandom generator(12345);
  constexpr int kSamples = 400000;
  constexpr int kBins = 40;
  std::vector<double> counts(kBins + 2, 0.0);
  double sum = 0.0;
  double sum2 = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    const double x = generator.Gaus(0, 1);
    sum += x;
    sum2 += x * x;
    const int bin = x < -4 ? 0 : (x >= 4 ? kBins + 1 : 1 + static_cast<int>((x + 4) / 0.2));
    counts[static_cast<std::size_t>(bin)] += 1;
  }
  double chi2 = 0.0;
  for (int bin = 0; bin < kBins + 2; ++bin) {
    const double low = bin == 0 ? -INFINITY : -4 + 0.2 * (bin - 1);
    const double high = bin == kBins + 1 ? INFINITY : -4 + 0.2 * bin;
    const double expected = kSamples * (TMath::Freq(high) - TMath::Freq(low));
    if (expected > 5) {
      chi2 += (counts[static_cast<std::size_t>(bin)] - expected) *
              (counts[static_cast<std::size_t>(bin)] - expected) / expected;
    }
  }
  EXPECT_LT(chi2, 90.0); // about 40 degrees of freedom: 90 is far in the tail
  EXPECT_NEAR(sum / kSamples, 0.0, 0.01);
  EXPECT_NEAR(sum2 / kSamples, 1.0, 0.01);
  TRandom shifted(7);
  double shiftedSum = 0.0;
  for (int i = 0; i < 10000; ++i) {
    shiftedSum += shifted.Gaus(10, 0.5);
  }
  EXPECT_NEAR(shiftedSum / 10000, 10.0, 0.02);
}

TEST(TRandom, PoissonMatchesItsProbabilities) {
  struct Case {
    double mean;
  };
  for (const Case c : {Case{0.5}, Case{3.0}, Case{40.0}}) {
    TRandom generator(99);
    constexpr int kSamples = 100000;
    std::vector<double> counts(200, 0.0);
    for (int i = 0; i < kSamples; ++i) {
      const auto n = generator.Poisson(c.mean);
      if (n < counts.size()) {
        counts[n] += 1;
      }
    }
    double chi2 = 0.0;
    int used = 0;
    for (std::size_t n = 0; n < counts.size(); ++n) {
      const double expected =
          kSamples * std::exp(n * std::log(c.mean) - std::lgamma(n + 1.0) - c.mean);
      if (expected > 20) {
        chi2 += (counts[n] - expected) * (counts[n] - expected) / expected;
        ++used;
      }
    }
    EXPECT_LT(chi2, used + 5 * std::sqrt(2.0 * used)) << "mean " << c.mean;
  }
  TRandom generator(5);
  EXPECT_EQ(generator.Poisson(0), 0u);
  EXPECT_EQ(generator.Poisson(-3), 0u);
}

TEST(TRandom, ExpIntegerAndBinomialFollowTheirDefinitions) {
  // Exp and Integer use one uniform each: compare with the recurrence's numbers.
  TRandom exponential(1);
  EXPECT_DOUBLE_EQ(exponential.Exp(2.0), -2.0 * std::log(0.5138700781390079));
  TRandom integer(1);
  EXPECT_EQ(integer.Integer(10), 5u);   // 10 * 0.5138...
  EXPECT_EQ(integer.Integer(100), 17u); // 100 * 0.1757...
  TRandom zero(1);
  EXPECT_EQ(zero.Integer(0), 0u);
  TRandom binomial(1);
  // Uniforms 0.514, 0.176, 0.309, 0.535, 0.948 against p = 0.5: two successes.
  EXPECT_EQ(binomial.Binomial(5, 0.5), 2);
  EXPECT_EQ(binomial.Binomial(5, 1.5), 0);
}

/*
 * Tests LiteProfile, which splits [MinW, MaxW) into kNumBins bins and keeps per bin a count, a sum
 * and a sum of squares, all in single precision. Fill maps a position to its bin and reports
 * whether it entered, throwing on an unusable range or NaN. += adds bin by bin only between
 * profiles of the same range, and otherwise throws and changes nothing. ToTH1F turns the sums into
 * a TH1F of bin means with their errors.
 */
#include "CalibrationDataProducts/LiteProfile.h"
#include "TH1F.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using caldp::LiteProfile;

// Checks only [firstBin, endBin), so a test can skip the bins it filled.
void ExpectEmptyBins(const LiteProfile& profile, int firstBin, int endBin) {
  for (int i = firstBin; i < endBin; ++i) {
    ASSERT_EQ(profile.Count(i), 0) << "bin " << i;
    ASSERT_EQ(profile.Sum(i), 0.0f) << "bin " << i;
    ASSERT_EQ(profile.SqSum(i), 0.0f) << "bin " << i;
  }
}

TEST(LiteProfileTest, DefaultPlusDefaultIsDefault) {
  LiteProfile sum;
  // Two defaults share the -1..-1 range, so the sum is accepted and stays default.
  sum += LiteProfile();
  EXPECT_EQ(sum.MinW(), -1.0f);
  EXPECT_EQ(sum.MaxW(), -1.0f);
  ExpectEmptyBins(sum, 0, LiteProfile::kNumBins);
}

TEST(LiteProfileTest, AddsTheLastBinExactly) {
  LiteProfile rhs(0, 100);
  // 1.5 and 2 in the last bin: count 2, sum 3.5, squares 2.25 + 4 = 6.25.
  ASSERT_TRUE(rhs.Fill(99.5f, 1.5f));
  // With bins 1 wide, both 99.0 and 99.5 fall in the last bin.
  ASSERT_TRUE(rhs.Fill(99.0f, 2.0f));
  LiteProfile sum(0, 100);
  sum += rhs;
  EXPECT_EQ(sum.Count(99), 2);
  EXPECT_EQ(sum.Sum(99), 3.5f);
  EXPECT_EQ(sum.SqSum(99), 6.25f);
  ExpectEmptyBins(sum, 0, 99);
  EXPECT_EQ(sum.TotalHits(), 2);
}

TEST(LiteProfileTest, SumsAccumulateInSinglePrecision) {
  // 2^24 + 1 is not a float: the single-precision sum rounds back to 2^24 (a double sum would
  // keep 16777217).
  LiteProfile big(0, 100), one(0, 100);
  big.Fill(50, 4096.0f);     // square 16777216
  one.Fill(50, 1.0f);        // square 1
  big.Fill(10, 16777216.0f); // sum 16777216
  one.Fill(10, 1.0f);
  big += one;
  EXPECT_EQ(big.SqSum(50), 16777216.0f);
  // 4096 + 1 is exact, so only the squares lose the added 1.
  EXPECT_EQ(big.Sum(50), 4097.0f);
  EXPECT_EQ(big.Count(50), 2);
  // Bin 10's plain sum loses its added 1 the same way.
  EXPECT_EQ(big.Sum(10), 16777216.0f);
  EXPECT_EQ(big.Count(10), 2);
}

TEST(LiteProfileTest, DifferentRangesAreRefusedAndNothingChanges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float leftMin, leftMax, rightMin, rightMax;
  } cases[] = {
      {0, 400, 0, 500}, {0, 400, 1, 400}, {-1, -1, 0, 400}, {nan, 400, nan, 400}, {0, nan, 0, nan}};
  // NaN never equals itself, so even equal NaN limits are refused; a -1..-1 default cannot join
  // 0..400 either.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.leftMin << ".." << c.leftMax << " + " << c.rightMin << ".." << c.rightMax);
    LiteProfile left(c.leftMin, c.leftMax);
    LiteProfile right(c.rightMin, c.rightMax);
    EXPECT_THROW(left += right, cet::exception);
    // After the refusal left is still all zero.
    ExpectEmptyBins(left, 0, LiteProfile::kNumBins);
  }
}

TEST(LiteProfileTest, FillChoosesBinsAndDropsPositionsOutsideTheRange) {
  LiteProfile profile(0, 400); // bins of 4 cm
  const struct {
    float w;
    bool entered;
    int bin;
  } cases[] = {{0.0f, true, 0},    {3.99f, true, 0},    {4.0f, true, 1},     {399.99f, true, 99},
               {200.0f, true, 50}, {-0.01f, false, -1}, {400.0f, false, -1}, {1e9f, false, -1}};
  int entered = 0;
  // The bin is floor((w - min) / 4), so 3.99 goes to 0, 4.0 to 1 and 399.99 to 99. The range is
  // half-open, so Fill returns false for 400 and for negative w.
  for (const auto& c : cases) {
    const int before = c.bin >= 0 ? profile.Count(c.bin) : 0;
    EXPECT_EQ(profile.Fill(c.w, 2.0f), c.entered) << c.w;
    if (c.entered) {
      ++entered;
      EXPECT_EQ(profile.Count(c.bin), before + 1) << c.w;
    }
  }
  // Dropped positions add no hit.
  EXPECT_EQ(profile.TotalHits(), entered);
}

TEST(LiteProfileTest, FillRefusesUnusableRangesAndNaN) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float minW, maxW, w, value;
  } cases[] = {{-1, -1, 0, 1},
               {5, 5, 5, 1},
               {10, 0, 5, 1},
               {nan, 10, 5, 1},
               {0, inf, 5, 1},
               {0, 10, 5, nan},
               {0, 10, nan, 1},
               // Finite limits 6e38 apart: the width overflows single precision, so no bin
               // could be computed for a position inside (2.9e38 - (-3e38) is not a float).
               {-3e38f, 3e38f, 2.9e38f, 1},
               {-3e38f, 3e38f, 0, 1}};
  // Empty (5..5), reversed, NaN or infinite limits, a NaN position or value, and a width too large
  // for float all throw instead of returning false.
  for (const auto& c : cases) {
    LiteProfile profile(c.minW, c.maxW);
    EXPECT_THROW(profile.Fill(c.w, c.value), cet::exception)
        << c.minW << ".." << c.maxW << " w " << c.w << " value " << c.value;
    // A throwing Fill records no hit.
    EXPECT_EQ(profile.TotalHits(), 0);
  }
}

TEST(LiteProfileTest, HistogramHoldsBinMeansAndTheirErrors) {
  LiteProfile profile(0, 100);
  profile.Fill(10.5f, 1.0f);
  profile.Fill(10.2f, 3.0f); // bin 10: mean 2, variance (1 + 9) / 2 - 4 = 1
  profile.Fill(0.0f, 5.0f);  // bin 0: one entry, variance 0
  const std::unique_ptr<TH1F> histogram(profile.ToTH1F());
  ASSERT_NE(histogram, nullptr);
  // The histogram copies the profile's binning: 100 bins over 0..100.
  EXPECT_EQ(histogram->GetNbinsX(), 100);
  EXPECT_DOUBLE_EQ(histogram->GetXaxis()->GetXmin(), 0.0);
  EXPECT_DOUBLE_EQ(histogram->GetXaxis()->GetXmax(), 100.0);
  EXPECT_DOUBLE_EQ(histogram->GetBinContent(11), 2.0);
  // The error is sqrt(variance / count) = sqrt(1 / 2).
  EXPECT_NEAR(histogram->GetBinError(11), std::sqrt(0.5), 1e-6);
  EXPECT_DOUBLE_EQ(histogram->GetBinContent(1), 5.0);
  // A single entry has zero variance and so zero error.
  EXPECT_DOUBLE_EQ(histogram->GetBinError(1), 0.0);
  EXPECT_DOUBLE_EQ(histogram->GetBinContent(50), 0.0);
  // A default profile has no usable range, so no histogram is made.
  EXPECT_THROW(LiteProfile().ToTH1F(), cet::exception);
}

} // namespace

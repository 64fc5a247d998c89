/*
 * Fills 100 bins with counts, sums and square sums over a position range, adds profiles only when
 * their ranges are equal, and turns the bins into a histogram of means. Filling and ToTH1F check
 * the range first.
 */
#include "CalibrationDataProducts/LiteProfile.h"
#include "TH1F.h"
#include "cetlib_except/exception.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace caldp {

LiteProfile& LiteProfile::operator+=(const LiteProfile& rhs) {
  // Floats are compared exactly, so ranges that differ only by rounding cannot be added.
  if (!HasSameRange(rhs)) {
    throw cet::exception("LiteProfile")
        << "cannot add a profile over [" << rhs.fMinW << ", " << rhs.fMaxW << "] to one over ["
        << fMinW << ", " << fMaxW << "]\n";
  }
  for (int i = 0; i < kNumBins; ++i) {
    fCount[i] += rhs.fCount[i];
    fSum[i] += rhs.fSum[i];
    fSqSum[i] += rhs.fSqSum[i];
  }
  return *this;
}

void LiteProfile::CheckRangeUsable(const char* operation) const {
  // Written as a negation so that a NaN limit fails as well.
  if (!(std::isfinite(fMinW) && std::isfinite(fMaxW) && fMaxW > fMinW)) {
    throw cet::exception("LiteProfile") << operation << ": the profile's range [" << fMinW << ", "
                                        << fMaxW << "] is unset or empty\n";
  }
  // Limits further apart than the largest float give an infinite width: the bin of a position
  // would come out as NaN and index outside the bins.
  if (!std::isfinite(fMaxW - fMinW)) {
    throw cet::exception("LiteProfile") << operation << ": the profile's range [" << fMinW << ", "
                                        << fMaxW << "] is wider than a float can hold\n";
  }
}

bool LiteProfile::Fill(float w, float value) {
  CheckRangeUsable("Fill");
  if (std::isnan(w) || std::isnan(value)) {
    throw cet::exception("LiteProfile")
        << "Fill: position " << w << " with value " << value << " is not a number\n";
  }
  // The range is half-open: w equal to maxW is refused.
  if (w < fMinW || w >= fMaxW) {
    return false;
  }
  // For range 0 to 200, w = 50 gives 50/200*100 = 25. The min keeps a w just below maxW from
  // rounding up to bin 100.
  const int bin = std::min(
      kNumBins - 1, static_cast<int>((w - fMinW) / (fMaxW - fMinW) * static_cast<float>(kNumBins)));
  ++fCount[bin];
  fSum[bin] += value;
  fSqSum[bin] += value * value;
  return true;
}

TH1F* LiteProfile::ToTH1F() const {
  CheckRangeUsable("ToTH1F");
  auto histogram = std::make_unique<TH1F>("LiteProfile", ";w (cm);mean", kNumBins, fMinW, fMaxW);
  histogram->SetDirectory(nullptr);
  for (int i = 0; i < kNumBins; ++i) {
    if (fCount[i] == 0) {
      continue;
    }
    const double count = fCount[i];
    const double mean = fSum[i] / count;
    // Float rounding can make the square-sum term slightly smaller than the mean squared; clamping
    // at zero keeps sqrt real.
    const double variance = std::max(0.0, fSqSum[i] / count - mean * mean);
    histogram->SetBinContent(i + 1, mean);
    // ROOT's bin 0 is underflow, so bin i goes to i+1; the error is the error of the mean,
    // sqrt(variance/count).
    histogram->SetBinError(i + 1, std::sqrt(variance / count));
  }
  histogram->SetEntries(TotalHits());
  return histogram.release();
}

int LiteProfile::TotalHits() const {
  int total = 0;
  for (int count : fCount) {
    total += count;
  }
  return total;
}

} // namespace caldp

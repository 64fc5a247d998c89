#pragma once

#include "canvas/Utilities/TypeName.h"

namespace caldp {

/// Mean, error of the mean, RMS and hit count of one channel's response; all zero when
/// constructed.
struct MeanStruct {
  double Mean() const { return mean; }
  double MeanErr() const { return meanerr; }
  double RMS() const { return rms; }
  int NHits() const { return nhits; }
  /// Sets all four, in member order.
  void SetResponse(double newMean, double newMeanErr, double newRMS, int newNHits) {
    mean = newMean;
    meanerr = newMeanErr;
    rms = newRMS;
    nhits = newNHits;
  }

  double mean = 0;
  double meanerr = 0;
  double rms = 0;
  int nhits = 0;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::MeanStruct);

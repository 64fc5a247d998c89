#pragma once

#include "canvas/Utilities/TypeName.h"

namespace caldp {

/// The timing of one DCM: number, hit count, time and its spread; all zero when constructed.
struct DCMTime {
  int dcmNum = 0;
  int dcmHits = 0;
  float dcmTime = 0;
  float sigma = 0;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::DCMTime);

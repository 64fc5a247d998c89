/*
 * Holds a list of DCM timings in one public vector; it can be copied and assigned, and has a
 * virtual destructor.
 */
#pragma once

#include "CalibrationDataProducts/DCMTime.h"
#include "canvas/Utilities/TypeName.h"

#include <vector>

namespace caldp {

/// A list of DCM timings.
class DCMStat {
public:
  DCMStat() = default;
  DCMStat(const DCMStat&) = default;
  DCMStat& operator=(const DCMStat&) = default;
  virtual ~DCMStat() = default;

  std::vector<DCMTime> dcmList;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::DCMStat);

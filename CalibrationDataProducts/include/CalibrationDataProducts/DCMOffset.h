#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// One DCM's timing offset with its sigma, statistics and validity window; all 0 when
/// constructed.
class DCMOffset {
public:
  DCMOffset() = default;

  int DCM() const { return dcm; }
  float Offset() const { return offset; }
  float Sigma() const { return sigma; }
  /// The statistics as an integer (truncated); -5 when the stored value is not a finite number
  /// within the range of int.
  int Stats() const;
  uint32_t StartTime() const { return sTime; }
  uint32_t EndTime() const { return eTime; }

  void SetDCM(int value) { dcm = value; }
  void SetOffset(float value) { offset = value; }
  void SetSigma(float value) { sigma = value; }
  void SetStats(int value) { stats = static_cast<float>(value); }
  void SetStartTime(uint32_t value) { sTime = value; }
  void SetEndTime(uint32_t value) { eTime = value; }

protected:
  friend struct ::DictionaryAccess<DCMOffset>;

  int dcm = 0;
  float offset = 0;
  float sigma = 0;
  float stats = 0;
  uint32_t sTime = 0;
  uint32_t eTime = 0;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::DCMOffset);

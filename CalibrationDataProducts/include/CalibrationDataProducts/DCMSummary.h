#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>
#include <vector>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// Sums of DCM timing offsets over a time window: per DCM pair counts, sums and sums of squares,
/// and whether each DCM is used. Empty, window 0 to 0, when constructed.
class DCMSummary {
public:
  DCMSummary() = default;
  /// An empty summary of the window from startTime to endTime.
  DCMSummary(uint32_t startTime, uint32_t endTime) : sTime(startTime), eTime(endTime) {}
  DCMSummary(const DCMSummary&) = default;
  DCMSummary& operator=(const DCMSummary&) = default;
  virtual ~DCMSummary() = default;

  uint32_t StartTime() const { return sTime; }
  uint32_t EndTime() const { return eTime; }
  void SetStartTime(uint32_t startTime) { sTime = startTime; }
  void SetEndTime(uint32_t endTime) { eTime = endTime; }

  /// The sums, readable and changeable in place.
  std::vector<std::vector<int>>& OffsetCount() { return dcmOffsetCount; }
  const std::vector<std::vector<int>>& OffsetCount() const { return dcmOffsetCount; }
  std::vector<std::vector<float>>& OffsetSum() { return dcmOffsetSum; }
  const std::vector<std::vector<float>>& OffsetSum() const { return dcmOffsetSum; }
  std::vector<std::vector<float>>& OffsetSumSquare() { return dcmOffsetSumSquare; }
  const std::vector<std::vector<float>>& OffsetSumSquare() const { return dcmOffsetSumSquare; }
  std::vector<int>& Use() { return dcmUse; }
  const std::vector<int>& Use() const { return dcmUse; }

protected:
  friend struct ::DictionaryAccess<DCMSummary>;

  uint32_t sTime = 0;
  uint32_t eTime = 0;
  std::vector<std::vector<int>> dcmOffsetCount;
  std::vector<std::vector<float>> dcmOffsetSum;
  std::vector<std::vector<float>> dcmOffsetSumSquare;
  std::vector<int> dcmUse;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::DCMSummary);

#pragma once

// The DAQ headers the job test writes as a list for event n, and their comparison.

#include "RawData/DAQHeader.h"

#include <string>
#include <vector>

namespace daqheaderjob {

/// n + 1 headers: header k has detector -k - 1 and status 0x80000000 + 16 n + k, so the top bit
/// of the unsigned status and a negative detector both survive only if stored with their types.
inline std::vector<rawdata::DAQHeader> Headers(unsigned n) {
  std::vector<rawdata::DAQHeader> headers;
  for (unsigned k = 0; k <= n; ++k) {
    headers.emplace_back(-static_cast<int>(k) - 1, 0x80000000u + 16 * n + k);
  }
  return headers;
}

/// The first differing member, or an empty text.
inline std::string HeaderDifference(const rawdata::DAQHeader& a, const rawdata::DAQHeader& b) {
  if (a.Status() != b.Status())
    return "status";
  if (a.DetId() != b.DetId())
    return "detector";
  return {};
}

} // namespace daqheaderjob

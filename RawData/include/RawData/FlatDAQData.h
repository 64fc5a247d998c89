#pragma once

#include "canvas/Utilities/TypeName.h"

#include <vector>

namespace rawdata {

/// An event's raw DAQ record held byte for byte in one buffer.
class FlatDAQData {
public:
  FlatDAQData() = default;
  FlatDAQData(const FlatDAQData&) = default;
  FlatDAQData& operator=(const FlatDAQData&) = default;

  /// The start of the buffer's bytes.
  void* getRawBufferPointer();

  std::vector<char> fRawBuffer; ///< the raw DAQ record
};

} // namespace rawdata

ART_DECLARE_TYPE_NAME(rawdata::FlatDAQData);

#pragma once

#include "DAQDataFormats/RawNanoSlice.h"
#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <optional>
#include <span>

namespace daqdataformats {

/// A front-end board that turns hits into nanoslices of its link and nano-slice version. It
/// keeps the last nanoslice it made.
class FEBSimulator {
public:
  /// The board on link `linkId` (0 to 63) making nanoslices of `version` (0 to 15); throws
  /// DataFormatException otherwise.
  FEBSimulator(std::uint32_t linkId, version_t version);

  /// Makes the board's next nanoslice: pixel `pixel`, time stamp `time`, `values` (pulse height
  /// first). Throws DataFormatException when the nanoslice cannot hold them (RawNanoSlice).
  bool generateNanoSlice(std::uint32_t pixel, std::uint32_t time,
                         std::span<const std::uint32_t> values);
  /// The last nanoslice made, owned by the board; null before the first.
  RawNanoSlice* getLastNanoSlice();
  std::uint32_t getLinkId() const { return fLinkId; }
  version_t getVersion() const { return fVersion; }

private:
  std::uint32_t fLinkId;
  version_t fVersion;
  std::optional<RawNanoSlice> fLastNanoSlice;
};

} // namespace daqdataformats

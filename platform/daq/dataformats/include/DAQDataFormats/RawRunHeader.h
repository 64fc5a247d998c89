#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// The record of a run, 4 words:
///   word 0: Marker 0x5255 (bits 16-31), Closed (bit 15), Version (bits 0-11)
///   word 1: Size (4)
///   word 2: RunSize, the summed sizes in words of the run's events (at most 2^32 - 1)
///   word 3: EventNumber, the number of events counted
class RawRunHeader : public RawDAQData {
public:
  static constexpr std::uint32_t kMarker = 0x5255;
  static constexpr std::uint32_t kWords = 4;

  /// An open, empty run record of format `version` (12 bits; DataFormatException otherwise).
  explicit RawRunHeader(version_t version);
  /// Reads the run record at the start of `words` (marker and size checked).
  static RawRunHeader parse(std::span<const std::uint32_t> words);

  /// Adds `words` to RunSize; throws DataFormatException, the record unchanged, when the sum
  /// would pass kMaxWords (2^32 - 1), the most the field holds.
  bool addRunSize(std::uint32_t words);
  /// Whether RunSize can take `words` more.
  bool hasRoomFor(std::uint64_t words) const { return getRunSize() + words <= kMaxWords; }
  std::uint32_t getRunSize() const { return fWords[2]; }
  bool advanceEventNumber();
  std::uint32_t getEventNumber() const { return fWords[3]; }
  /// Marks the run as finished.
  bool close();
  bool isClosed() const;
};

} // namespace daqdataformats

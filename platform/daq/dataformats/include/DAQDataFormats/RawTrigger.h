#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawTriggerHeader.h"
#include "DAQDataFormats/RawTriggerMask.h"
#include "DAQDataFormats/RawTriggerRange.h"
#include "DAQDataFormats/RawTriggerTime.h"
#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// The trigger record of an event, 13 words:
///   word 0: Marker 0x5452 (bits 16-31), Version (bits 0-11)
///   word 1: Size (13)
///   words 2-6: header (RawTriggerHeader), words 7-9: time (RawTriggerTime),
///   word 10: range (RawTriggerRange), words 11-12: mask (RawTriggerMask)
/// The part views point into the record and are valid while it lives.
class RawTrigger : public RawDAQData {
public:
  static constexpr std::uint32_t kMarker = 0x5452;
  static constexpr std::uint32_t kWords = 13;

  /// A zeroed trigger of format `version` (12 bits; DataFormatException otherwise).
  explicit RawTrigger(version_t version);
  /// Reads the trigger at the start of `words` (marker and size checked).
  static RawTrigger parse(std::span<const std::uint32_t> words);

  version_t getVersion() const;
  RawTriggerHeader getHeader() { return RawTriggerHeader(fWords.data()); }
  RawTriggerTime getTime() { return RawTriggerTime(fWords.data()); }
  RawTriggerRange getRange() { return RawTriggerRange(fWords.data()); }
  RawTriggerMask getMask() { return RawTriggerMask(fWords.data()); }
};

} // namespace daqdataformats

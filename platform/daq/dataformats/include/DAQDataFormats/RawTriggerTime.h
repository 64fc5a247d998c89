#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the time part of a trigger record: TriggerTimeStamp (words 7 low, 8 high) and
/// ClockSource (word 9 bits 0-7). `words` is the trigger's word 0.
class RawTriggerTime {
public:
  explicit RawTriggerTime(std::uint32_t* words) : fWords(words) {}

  std::uint64_t getTriggerTimeStamp() const {
    return (static_cast<std::uint64_t>(fWords[8]) << 32) | fWords[7];
  }
  bool setTriggerTimeStamp(std::uint64_t v) {
    fWords[7] = static_cast<std::uint32_t>(v);
    fWords[8] = static_cast<std::uint32_t>(v >> 32);
    return true;
  }
  std::uint32_t getClockSource() const { return detail::getField(fWords[9], 0x000000FF); }
  bool setClockSource(std::uint32_t v) {
    detail::setField(fWords[9], 0x000000FF, v);
    return true;
  }

private:
  std::uint32_t* fWords;
};

} // namespace daqdataformats

#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the mask part of a trigger record: MonteCarloFlag (word 11 bit 31), TrigMod
/// (word 11 bits 8-15), TriggerType (word 11 bits 0-7), Prescale (word 12). `words` is the
/// trigger's word 0.
class RawTriggerMask {
public:
  explicit RawTriggerMask(std::uint32_t* words) : fWords(words) {}

  std::uint32_t getMonteCarloFlag() const { return detail::getField(fWords[11], 0x80000000); }
  bool setMonteCarloFlag(std::uint32_t v) { return set(0x80000000, v); }
  std::uint32_t getTrigMod() const { return detail::getField(fWords[11], 0x0000FF00); }
  bool setTrigMod(std::uint32_t v) { return set(0x0000FF00, v); }
  std::uint32_t getTriggerType() const { return detail::getField(fWords[11], 0x000000FF); }
  bool setTriggerType(std::uint32_t v) { return set(0x000000FF, v); }
  std::uint32_t getPrescale() const { return fWords[12]; }
  bool setPrescale(std::uint32_t v) {
    fWords[12] = v;
    return true;
  }

private:
  bool set(std::uint32_t mask, std::uint32_t v) {
    detail::setField(fWords[11], mask, v);
    return true;
  }

  std::uint32_t* fWords;
};

} // namespace daqdataformats

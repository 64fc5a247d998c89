#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the header part of a trigger record (words 2 to 6 of RawTrigger): Source
/// (word 2 bits 24-31), SourceID (bits 8-23), SourceSubID (bits 0-7), TriggerNumber (words 3
/// low, 4 high), MasterTriggerNumber (words 5 low, 6 high). `words` is the trigger's word 0.
class RawTriggerHeader {
public:
  explicit RawTriggerHeader(std::uint32_t* words) : fWords(words) {}

  std::uint32_t getSource() const { return detail::getField(fWords[2], 0xFF000000); }
  bool setSource(std::uint32_t v) { return set(2, 0xFF000000, v); }
  std::uint32_t getSourceID() const { return detail::getField(fWords[2], 0x00FFFF00); }
  bool setSourceID(std::uint32_t v) { return set(2, 0x00FFFF00, v); }
  std::uint32_t getSourceSubID() const { return detail::getField(fWords[2], 0x000000FF); }
  bool setSourceSubID(std::uint32_t v) { return set(2, 0x000000FF, v); }
  std::uint64_t getTriggerNumber() const { return get64(3); }
  bool setTriggerNumber(std::uint64_t v) { return set64(3, v); }
  std::uint64_t getMasterTriggerNumber() const { return get64(5); }
  bool setMasterTriggerNumber(std::uint64_t v) { return set64(5, v); }

private:
  bool set(int word, std::uint32_t mask, std::uint32_t v) {
    detail::setField(fWords[word], mask, v);
    return true;
  }
  std::uint64_t get64(int word) const {
    return (static_cast<std::uint64_t>(fWords[word + 1]) << 32) | fWords[word];
  }
  bool set64(int word, std::uint64_t v) {
    fWords[word] = static_cast<std::uint32_t>(v);
    fWords[word + 1] = static_cast<std::uint32_t>(v >> 32);
    return true;
  }

  std::uint32_t* fWords;
};

} // namespace daqdataformats

#pragma once

#include <cstdint>

namespace daqdataformats {

/// View on the range part of a trigger record: TriggerLength (word 10). `words` is the
/// trigger's word 0.
class RawTriggerRange {
public:
  explicit RawTriggerRange(std::uint32_t* words) : fWords(words) {}

  std::uint32_t getTriggerLength() const { return fWords[10]; }
  bool setTriggerLength(std::uint32_t v) {
    fWords[10] = v;
    return true;
  }

private:
  std::uint32_t* fWords;
};

} // namespace daqdataformats

/*
 * Builds and reads the fixed-size trigger record. Word 0 holds a marker and a 12-bit version, and
 * word 1 must equal the fixed word count. Events depend on that fixed size to keep their block
 * offsets when a trigger is replaced.
 */
#include "DAQDataFormats/RawTrigger.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

namespace {
constexpr const char* kClass = "RawTrigger";
} // namespace

RawTrigger::RawTrigger(version_t version) : RawDAQData(kClass, kWords, kWords) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  detail::setField(fWords[0], 0xFFFF0000, kMarker);
  detail::setField(fWords[0], 0x00000FFF, static_cast<std::uint32_t>(version));
  fWords[1] = kWords;
}

RawTrigger RawTrigger::parse(std::span<const std::uint32_t> words) {
  // Two words are read first, to check the marker and size word before requiring the full record.
  requireWords(kClass, words, 2);
  if (detail::getField(words[0], 0xFFFF0000) != kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(detail::getField(words[0], 0xFFFF0000)) +
                                    " is not " + std::to_string(kMarker));
  // Any size other than the fixed count is refused, so every trigger an event holds has the same
  // length.
  if (words[1] != kWords)
    DAQDATAFORMATS_FAIL(kClass,
                        "size " + std::to_string(words[1]) + " is not " + std::to_string(kWords));
  requireWords(kClass, words, kWords);
  RawTrigger trigger(static_cast<version_t>(detail::getField(words[0], 0x00000FFF)));
  trigger.assignWords(words.first(kWords));
  return trigger;
}

version_t RawTrigger::getVersion() const {
  return static_cast<version_t>(detail::getField(fWords[0], 0x00000FFF));
}

} // namespace daqdataformats

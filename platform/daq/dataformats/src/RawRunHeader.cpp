/*
 * Builds and reads the fixed-size run header. Word 0 holds a marker, a closed bit and a 12-bit
 * version. Word 1 must equal the fixed word count, word 2 is the running RunSize and word 3 the
 * event count. addRunSize refuses any addition that would pass the 32-bit field instead of letting
 * it wrap.
 */
#include "DAQDataFormats/RawRunHeader.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

namespace {
constexpr const char* kClass = "RawRunHeader";
constexpr std::uint32_t kMaskClosed = 0x00008000;
} // namespace

RawRunHeader::RawRunHeader(version_t version) : RawDAQData(kClass, kWords, kWords) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  detail::setField(fWords[0], 0xFFFF0000, kMarker);
  detail::setField(fWords[0], 0x00000FFF, static_cast<std::uint32_t>(version));
  fWords[1] = kWords;
}

RawRunHeader RawRunHeader::parse(std::span<const std::uint32_t> words) {
  // Only two words are needed at first, to read the marker and size word before the full length is
  // demanded.
  requireWords(kClass, words, 2);
  if (detail::getField(words[0], 0xFFFF0000) != kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(detail::getField(words[0], 0xFFFF0000)) +
                                    " is not " + std::to_string(kMarker));
  if (words[1] != kWords)
    DAQDATAFORMATS_FAIL(kClass,
                        "size " + std::to_string(words[1]) + " is not " + std::to_string(kWords));
  requireWords(kClass, words, kWords);
  RawRunHeader run(static_cast<version_t>(detail::getField(words[0], 0x00000FFF)));
  run.assignWords(words.first(kWords));
  return run;
}

bool RawRunHeader::addRunSize(std::uint32_t words) {
  // The check comes before the add, so a refused call leaves word 2 unchanged. In the tests, three
  // additions of 1431655765 reach 4294967295, and a further 1 is refused.
  if (!hasRoomFor(words))
    DAQDATAFORMATS_FAIL(kClass, "RunSize " + std::to_string(getRunSize()) + " plus " +
                                    std::to_string(words) + " words would pass " +
                                    std::to_string(kMaxWords) +
                                    " (2^32 - 1), the most its 32-bit field holds");
  fWords[2] += words;
  return true;
}

bool RawRunHeader::advanceEventNumber() {
  // Word 3 counts events.
  ++fWords[3];
  return true;
}

bool RawRunHeader::close() {
  // The closed flag is bit 15 of word 0. With version 0 the word becomes the marker in the high
  // half plus 0x8000, as the tests check.
  detail::setField(fWords[0], kMaskClosed, 1u);
  return true;
}

bool RawRunHeader::isClosed() const {
  return detail::getField(fWords[0], kMaskClosed) != 0;
}

} // namespace daqdataformats

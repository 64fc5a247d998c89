/*
 * Builds and reads a micro-slice: a header followed by nanoslices packed back to back. Word 0
 * holds a marker, a Monte Carlo bit and a 12-bit version. Word 1 is the size, word 2 the nanoslice
 * count, and words 3 and 4 the time. addNanoSlice appends a nanoslice, bumps the count and calls
 * updateSize. parse and getNanoSlice both walk the nanoslices by reading each one's length from
 * its own header word.
 */
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

using detail::getField;
using detail::setField;

namespace {
constexpr const char* kClass = "RawMicroSlice";
constexpr std::uint32_t kMaskMarker = 0xFFFF0000;
constexpr std::uint32_t kMaskMonteCarlo = 0x00008000;
constexpr std::uint32_t kMaskVersion = 0x00000FFF;
} // namespace

// With reserve false the base class is given no room; parse uses this path because it assigns the
// words straight afterwards.
RawMicroSlice::RawMicroSlice(std::uint32_t room, bool reserve, version_t version)
    : RawDAQData(kClass, reserve ? room : 0, kHeaderWords) {
  if (reserve)
    fWords.reserve(room);
  // -1 selects kCurrentVersion, so callers such as the tests can ask for the current version
  // without naming it.
  if (version == -1)
    version = kCurrentVersion;
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  setField(fWords[0], kMaskMarker, kMarker);
  setField(fWords[0], kMaskVersion, static_cast<std::uint32_t>(version));
  // updateSize is called after every change to the held words, here and in addNanoSlice.
  updateSize();
}

RawMicroSlice RawMicroSlice::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  if (getField(words[0], kMaskMarker) != kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(getField(words[0], kMaskMarker)) +
                                    " is not " + std::to_string(kMarker));
  const std::uint32_t size = words[1];
  if (size < kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "size " + std::to_string(size) + " is below the header's");
  requireWords(kClass, words, size);
  RawMicroSlice microSlice(size, false, static_cast<version_t>(getField(words[0], kMaskVersion)));
  microSlice.assignWords(words.first(size));
  // The nanoslices must fill the size exactly.
  std::uint32_t offset = kHeaderWords;
  // The loop count comes from word 2 of the copied words, the same word that addNanoSlice
  // increments.
  for (std::uint32_t i = 0; i < microSlice.getNumNanoSlices(); ++i) {
    if (offset >= size)
      DAQDATAFORMATS_FAIL(kClass, "nanoslice " + std::to_string(i) + " lies beyond the size");
    offset += RawNanoSlice::parse(words.subspan(offset, size - offset)).sizeofdata();
  }
  if (offset != size)
    DAQDATAFORMATS_FAIL(kClass, "nanoslices fill " + std::to_string(offset) + " of " +
                                    std::to_string(size) + " words");
  return microSlice;
}

bool RawMicroSlice::setMonteCarloFlag(bool isMC) {
  setField(fWords[0], kMaskMonteCarlo, isMC ? 1u : 0u);
  return true;
}
bool RawMicroSlice::getMonteCarloFlag() const {
  return getField(fWords[0], kMaskMonteCarlo) != 0;
}
version_t RawMicroSlice::getVersion() const {
  return static_cast<version_t>(getField(fWords[0], kMaskVersion));
}

std::uint64_t RawMicroSlice::getTime() const {
  // Word 4 is the high half and word 3 the low half; a time of 2^32 + 5 is stored as 1 and 5.
  return (static_cast<std::uint64_t>(fWords[4]) << 32) | fWords[3];
}

bool RawMicroSlice::addNanoSlice(const void* nanoSlice, bool check) {
  const auto* words = static_cast<const std::uint32_t*>(nanoSlice);
  if (check && getField(words[0], RawNanoSlice::kMaskMarker) != RawNanoSlice::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "the record to add is not a nanoslice");
  // The length always comes from the NValues field of words[0], even when check is false and the
  // marker goes unchecked.
  append({words, RawNanoSlice::sizeFromHeader(words[0])});
  ++fWords[2];
  updateSize();
  return true;
}

RawNanoSlice RawMicroSlice::getNanoSlice(std::uint32_t i) const {
  if (i >= getNumNanoSlices())
    DAQDATAFORMATS_FAIL(kClass, "nanoslice " + std::to_string(i) + " of " +
                                    std::to_string(getNumNanoSlices()) + " requested");
  std::uint32_t offset = kHeaderWords;
  for (std::uint32_t k = 0; k < i; ++k)
    offset += RawNanoSlice::sizeFromHeader(fWords[offset]);
  return RawNanoSlice::parse(words().subspan(offset));
}

} // namespace daqdataformats

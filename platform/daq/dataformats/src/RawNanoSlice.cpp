/*
 * Builds and reads a nanoslice: one header word carrying the marker, version, value count, FEB and
 * pixel, then a timestamp word, then 1 to 255 value words. assign checks the ranges, rewrites the
 * header and replaces the values. parse takes the length from the count field through
 * sizeFromHeader, which micro-slices also call to step from one nanoslice to the next.
 */
#include "DAQDataFormats/RawNanoSlice.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

using detail::getField;
using detail::setField;

namespace {
constexpr const char* kClass = "RawNanoSlice";
} // namespace

// A default nanoslice is header-only, with no reserved room; parse and assign fill it.
RawNanoSlice::RawNanoSlice() : RawDAQData(kClass, 0, kHeaderWords) {}

RawNanoSlice::RawNanoSlice(std::uint32_t feb, std::uint32_t pixel, std::uint32_t timeStamp,
                           version_t version, std::span<const std::uint32_t> values)
    : RawNanoSlice() {
  assign(feb, pixel, timeStamp, version, values);
}

void RawNanoSlice::assign(std::uint32_t feb, std::uint32_t pixel, std::uint32_t timeStamp,
                          version_t version, std::span<const std::uint32_t> values) {
  // FEB and pixel each take 0 to 63, the version 0 to 15, and the value count 1 to 255. Every
  // check runs before any word is changed.
  if (feb > 63 || pixel > 63)
    DAQDATAFORMATS_FAIL(kClass, "FEB " + std::to_string(feb) + " pixel " + std::to_string(pixel) +
                                    " does not fit (0 to 63 each)");
  if (version < 0 || version > 15)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit (0 to 15)");
  if (values.empty() || values.size() > 255)
    DAQDATAFORMATS_FAIL(kClass, std::to_string(values.size()) + " values (1 to 255 allowed)");
  // Values from an earlier assign are dropped, and word 0 is zeroed because setField keeps the
  // bits outside its mask.
  truncate(kHeaderWords);
  fWords[0] = 0;
  setField(fWords[0], kMaskMarker, kMarker);
  setField(fWords[0], kMaskVersion, static_cast<std::uint32_t>(version));
  setField(fWords[0], kMaskNValues, static_cast<std::uint32_t>(values.size()));
  setField(fWords[0], kMaskFEB, feb);
  setField(fWords[0], kMaskPixel, pixel);
  fWords[1] = timeStamp;
  append(values);
}

RawNanoSlice RawNanoSlice::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  if (getField(words[0], kMaskMarker) != kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(getField(words[0], kMaskMarker)) +
                                    " is not " + std::to_string(kMarker));
  // A header with an NValues field of 3 gives kHeaderWords + 3 words, and that many must be
  // present in the span.
  const std::uint32_t size = sizeFromHeader(words[0]);
  requireWords(kClass, words, size);
  RawNanoSlice nanoSlice;
  nanoSlice.assignWords(words.first(size));
  return nanoSlice;
}

std::uint32_t RawNanoSlice::sizeFromHeader(std::uint32_t header) {
  return kHeaderWords + getField(header, kMaskNValues);
}

std::uint32_t RawNanoSlice::getFEB() const {
  return getField(fWords[0], kMaskFEB);
}
std::uint32_t RawNanoSlice::getPixel() const {
  return getField(fWords[0], kMaskPixel);
}
version_t RawNanoSlice::getVersion() const {
  return static_cast<version_t>(getField(fWords[0], kMaskVersion));
}
std::uint32_t RawNanoSlice::getNValues() const {
  return getField(fWords[0], kMaskNValues);
}

std::uint32_t RawNanoSlice::getValue(std::uint32_t i) const {
  if (i >= getNValues())
    DAQDATAFORMATS_FAIL(kClass, "value " + std::to_string(i) + " of " +
                                    std::to_string(getNValues()) + " requested");
  // Values follow the header directly, so value i sits at word kHeaderWords + i.
  return fWords[kHeaderWords + i];
}

} // namespace daqdataformats

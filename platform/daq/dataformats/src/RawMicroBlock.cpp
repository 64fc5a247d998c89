/*
 * Reads a micro-block: a short header, then exactly one micro-slice. Word 0 holds a marker and a
 * 12-bit version, word 1 the total size, and word 2 the diblock and DCM ids. parse checks the
 * layout and copies the words, and the accessors read fields from that copy. getField returns the
 * masked bits shifted down to bit 0, so a DCM id of 4 stored under mask 0x1F00 reads back as 4.
 */
#include "DAQDataFormats/RawMicroBlock.h"
#include "DAQDataFormats/RawMilliSliceHeader.h"
#include "DAQDataFormats/detail/Words.h"

#include <string>

namespace daqdataformats {

using detail::getField;

namespace {
constexpr const char* kClass = "RawMicroBlock";
constexpr std::uint32_t kMaskMarker = 0xFFFF0000;
constexpr std::uint32_t kMaskVersion = 0x00000FFF;
} // namespace

// A default block holds just its header words; parse then replaces them with the checked span.
RawMicroBlock::RawMicroBlock() : RawDAQData(kClass, kHeaderWords, kHeaderWords) {}

// This always throws: a version outside 0 to 0xFFF is reported first, otherwise the error says the
// micro-slice size leaves no room for the header.
void RawMicroBlock::refuseHeader(std::uint32_t microSliceWords, version_t version) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  DAQDATAFORMATS_FAIL(kClass, "a micro-slice of " + std::to_string(microSliceWords) +
                                  " words leaves no room for the micro-block's header in its "
                                  "32-bit size field");
}

RawMicroBlock RawMicroBlock::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  if (getField(words[0], kMaskMarker) != kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(getField(words[0], kMaskMarker)) +
                                    " is not " + std::to_string(kMarker));
  const std::uint32_t size = words[1];
  // The size must cover the block header plus at least an empty micro-slice before any words past
  // the header are read.
  if (size < kHeaderWords + RawMicroSlice::kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "size " + std::to_string(size) + " cannot hold a micro-slice");
  requireWords(kClass, words, size);
  const RawMicroSlice microSlice =
      RawMicroSlice::parse(words.subspan(kHeaderWords, size - kHeaderWords));
  // The micro-slice must end exactly where the block ends, so no trailing words are allowed.
  if (microSlice.sizeofdata() != size - kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "micro-slice does not fill the size " + std::to_string(size));
  RawMicroBlock block;
  block.assignWords(words.first(size));
  return block;
}

version_t RawMicroBlock::getVersion() const {
  return static_cast<version_t>(getField(fWords[0], kMaskVersion));
}
std::uint32_t RawMicroBlock::getDiblockId() const {
  return getField(fWords[2], 0x000000FF);
}
std::uint32_t RawMicroBlock::getDCMId() const {
  return getField(fWords[2], 0x00001F00);
}

RawMicroSlice RawMicroBlock::getMicroSlice() const {
  return RawMicroSlice::parse(words().subspan(kHeaderWords));
}

} // namespace daqdataformats

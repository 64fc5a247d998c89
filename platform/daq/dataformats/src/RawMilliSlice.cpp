/*
 * Builds and reads a milli-slice: a header whose SliceSize and MicrosliceNumber fields say how
 * much is in use, followed by micro-slices packed back to back. addMicroSlice appends a copy,
 * records its offset in fMicroSliceOffsets and updates both fields. It can also take the first
 * micro-slice's time as TimeStart. close trims the buffer and sets the Complete flag. parse
 * rebuilds the offsets from a span, and getMicroSlice reads through them.
 */
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/detail/Words.h"

#include <algorithm>
#include <string>

namespace daqdataformats {

namespace {
constexpr const char* kClass = "RawMilliSlice";
constexpr std::uint32_t kHeaderWords = RawMilliSliceHeader::kHeaderWords;
// addMicroSlice refuses once the count reaches this value, so count + 1 always fits the field.
constexpr std::uint32_t kMaxMicroSlices = 0x3FFFFF; // the MicrosliceNumber field
} // namespace

RawMilliSlice::RawMilliSlice(std::uint32_t room, version_t version)
    : RawDAQData(kClass, room, kHeaderWords) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  RawMilliSliceHeader head = getHeader();
  head.setMarker(RawMilliSliceHeader::kMarker);
  head.setVersion(static_cast<std::uint32_t>(version));
  head.setSliceSize(kHeaderWords);
}

RawMilliSlice RawMilliSlice::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  RawMilliSliceHeader head(const_cast<std::uint32_t*>(words.data()));
  if (head.getMarker() != RawMilliSliceHeader::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(head.getMarker()) + " is not " +
                                    std::to_string(RawMilliSliceHeader::kMarker));
  const std::uint32_t size = head.getSliceSize();
  if (size < kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "size " + std::to_string(size) + " is below the header's");
  requireWords(kClass, words, size);
  RawMilliSlice milliSlice(size, static_cast<version_t>(head.getVersion()));
  milliSlice.assignWords(words.first(size));
  std::uint32_t offset = kHeaderWords;
  for (std::uint32_t i = 0; i < head.getMicrosliceNumber(); ++i) {
    if (offset >= size)
      DAQDATAFORMATS_FAIL(kClass, "micro-slice " + std::to_string(i) + " lies beyond the size");
    // Each offset is recorded before the micro-slice is parsed, so entry i is where micro-slice i
    // begins.
    milliSlice.fMicroSliceOffsets.add(offset);
    offset += RawMicroSlice::parse(words.subspan(offset, size - offset)).sizeofdata();
  }
  if (offset != size)
    DAQDATAFORMATS_FAIL(kClass, "micro-slices fill " + std::to_string(offset) + " of " +
                                    std::to_string(size) + " words");
  return milliSlice;
}

std::uint32_t RawMilliSlice::sizeofdata() const {
  // The smaller of SliceSize and the held words, so shrinking SliceSize hides the trailing
  // micro-slices without touching the buffer.
  return std::min(header().getSliceSize(), static_cast<std::uint32_t>(fWords.size()));
}

std::uint32_t RawMilliSlice::getDestBuffID() const {
  return header().getDestBuffID();
}
std::uint32_t RawMilliSlice::getMicrosliceNumber() const {
  return header().getMicrosliceNumber();
}

// The micro-slice's length is taken from its word 1, its own size word. With check false the
// marker is not checked.
bool RawMilliSlice::addMicroSlice(const void* microSlice, bool check, bool takeTimeStart) {
  const auto* words = static_cast<const std::uint32_t*>(microSlice);
  if (check && detail::getField(words[0], 0xFFFF0000) != RawMicroSlice::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "the record to add is not a micro-slice");
  const std::uint32_t count = getMicrosliceNumber();
  if (count >= kMaxMicroSlices)
    DAQDATAFORMATS_FAIL(kClass, "MicrosliceNumber field is full");
  // Words and offsets beyond what the header counts (a milli-slice emptied through its header)
  // go.
  if (header().getSliceSize() != fWords.size() || fMicroSliceOffsets.size() != count) {
    truncate(RawMilliSlice::sizeofdata());
    fMicroSliceOffsets.keep(count, RawMilliSlice::sizeofdata());
  }
  const auto offset = static_cast<std::uint32_t>(fWords.size());
  append({words, words[1]});
  fMicroSliceOffsets.add(offset);
  RawMilliSliceHeader head = getHeader();
  // TimeStart is taken only from the first micro-slice, read through a full parse of the words
  // just copied.
  if (takeTimeStart && count == 0)
    head.setTimeStart(RawMicroSlice::parse({words, words[1]}).getTime());
  head.setMicrosliceNumber(count + 1);
  head.setSliceSize(static_cast<std::uint32_t>(fWords.size()));
  return true;
}

bool RawMilliSlice::close(bool withCRC) {
  if (withCRC)
    DAQDATAFORMATS_FAIL(kClass, "CRC words are not produced by this format library");
  truncate(sizeofdata());
  // Complete is set after trimming, so the flag always describes the trimmed record.
  getHeader().setComplete(true);
  return true;
}

// This always throws: an index past MicrosliceNumber is reported as out of range, any other index
// as counted in the header but not held.
void RawMilliSlice::refuseOffset(std::uint32_t i) const {
  if (i >= getMicrosliceNumber())
    DAQDATAFORMATS_FAIL(kClass, "micro-slice " + std::to_string(i) + " of " +
                                    std::to_string(getMicrosliceNumber()) + " requested");
  DAQDATAFORMATS_FAIL(kClass, "micro-slice " + std::to_string(i) +
                                  " is counted in the header but not held");
}

RawMicroSlice RawMilliSlice::getMicroSlice(std::uint32_t i) const {
  return RawMicroSlice::parse(words().subspan(offsetOf(i)));
}

} // namespace daqdataformats

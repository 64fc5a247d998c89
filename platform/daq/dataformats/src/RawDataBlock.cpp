/*
 * Builds and reads a data block: a header, then micro-blocks, each a micro-block header derived
 * from a milli-slice and one of its micro-slices, followed by that micro-slice's words. parse
 * walks the micro-blocks to record their offsets and requires them to fill DataSize exactly;
 * addMicroBlock appends one and updates NumMicroBlocks and DataSize together. fMicroBlockOffsets
 * lets getMicroBlock find block i without walking, and is trimmed whenever the header counts fewer
 * blocks or words than are held.
 */
#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawMilliSliceHeader.h"
#include "DAQDataFormats/detail/Words.h"

#include <algorithm>
#include <array>
#include <string>

namespace daqdataformats {

namespace {
constexpr const char* kClass = "RawDataBlock";
constexpr std::uint32_t kHeaderWords = RawDataBlockHeader::kHeaderWords;
} // namespace

RawDataBlock::RawDataBlock(std::uint32_t room, version_t version, std::uint32_t partition)
    : RawDAQData(kClass, room, kHeaderWords) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  if (partition > 63)
    DAQDATAFORMATS_FAIL(kClass, "partition " + std::to_string(partition) + " does not fit 6 bits");
  // DataSize equal to the header length makes an empty block; `room` only sets how much is
  // reserved on first growth.
  RawDataBlockHeader head = getHeader();
  head.setMarker(RawDataBlockHeader::kMarker);
  head.setVersion(static_cast<std::uint32_t>(version));
  head.setPartition(partition);
  head.setDataSize(kHeaderWords);
}

RawDataBlock RawDataBlock::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  // The view needs a non-const pointer, but only getters are called through it here.
  RawDataBlockHeader head(const_cast<std::uint32_t*>(words.data()));
  if (head.getMarker() != RawDataBlockHeader::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(head.getMarker()) + " is not " +
                                    std::to_string(RawDataBlockHeader::kMarker));
  const std::uint32_t size = head.getDataSize();
  if (size < kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "size " + std::to_string(size) + " is below the header's");
  requireWords(kClass, words, size);
  // Version and partition come from 12- and 6-bit fields, so the constructor's checks cannot fail
  // here.
  RawDataBlock block(size, static_cast<version_t>(head.getVersion()), head.getPartition());
  block.assignWords(words.first(size));
  std::uint32_t offset = kHeaderWords;
  // With micro-blocks of a and b words, offsets kHeaderWords and kHeaderWords+a are recorded and
  // size must equal kHeaderWords+a+b; each parse sees only the words up to size.
  for (std::uint32_t i = 0; i < head.getNumMicroBlocks(); ++i) {
    // Reached when NumMicroBlocks counts more blocks than the words up to size hold.
    if (offset >= size)
      DAQDATAFORMATS_FAIL(kClass, "micro-block " + std::to_string(i) + " lies beyond the size");
    block.fMicroBlockOffsets.add(offset);
    offset += RawMicroBlock::parse(words.subspan(offset, size - offset)).sizeofdata();
  }
  // Words after the last counted micro-block are refused as well.
  if (offset != size)
    DAQDATAFORMATS_FAIL(kClass, "micro-blocks fill " + std::to_string(offset) + " of " +
                                    std::to_string(size) + " words");
  return block;
}

std::uint32_t RawDataBlock::sizeofdata() const {
  // Bounding by the words held keeps a DataSize raised through the header from reaching past them.
  return std::min(header().getDataSize(), static_cast<std::uint32_t>(fWords.size()));
}

bool RawDataBlock::setBuffId(std::uint16_t id) {
  getHeader().setBuffId(id);
  return true;
}
std::uint32_t RawDataBlock::getBuffId() const {
  return header().getBuffId();
}
bool RawDataBlock::setMonteCarloFlag(bool isMC) {
  getHeader().setMonteCarloFlag(isMC);
  return true;
}
bool RawDataBlock::setTrigNum(std::uint64_t triggerNumber) {
  getHeader().setTrigNum(triggerNumber);
  return true;
}
std::uint64_t RawDataBlock::getTrigNum() const {
  return header().getTrigNum();
}
std::uint32_t RawDataBlock::getNumMicroBlocks() const {
  return header().getNumMicroBlocks();
}

bool RawDataBlock::addMicroBlock(const void* milliSlice, const void* microSlice, version_t version,
                                 bool check) {
  const auto* milli = static_cast<const std::uint32_t*>(milliSlice);
  const auto* micro = static_cast<const std::uint32_t*>(microSlice);
  // Only the two marker fields are compared; without `check` the words are used as given.
  if (check && (detail::getField(milli[0], 0xFFFF0000) != RawMilliSliceHeader::kMarker ||
                detail::getField(micro[0], 0xFFFF0000) != RawMicroSlice::kMarker))
    DAQDATAFORMATS_FAIL(kClass, "a micro-block needs a milli-slice and one of its micro-slices");
  const std::array<std::uint32_t, RawMicroBlock::kHeaderWords> microBlockHeader =
      RawMicroBlock::header(milli, micro, version);
  const std::uint32_t count = getNumMicroBlocks();
  // Words and offsets beyond what the header counts (a block emptied through its header) go.
  if (header().getDataSize() != fWords.size() || fMicroBlockOffsets.size() != count) {
    truncate(RawDataBlock::sizeofdata());
    fMicroBlockOffsets.keep(count, RawDataBlock::sizeofdata());
  }
  // Runs before any offset or word is added, so a throw leaves the block as it was.
  requireRoom(microBlockHeader[1]);
  fMicroBlockOffsets.add(static_cast<std::uint32_t>(fWords.size()));
  append(microBlockHeader);
  // The micro-slice's word 1 is taken as its length in words, header included.
  append({micro, micro[1]});
  RawDataBlockHeader head = getHeader();
  // Both fields are updated only after the words are in, so the header matches what is held.
  head.setNumMicroBlocks(count + 1);
  head.setDataSize(static_cast<std::uint32_t>(fWords.size()));
  return true;
}

bool RawDataBlock::close(bool withCRC) {
  if (withCRC)
    DAQDATAFORMATS_FAIL(kClass, "CRC words are not produced by this format library");
  // Drops words beyond DataSize; no complete flag or CRC is written.
  truncate(sizeofdata());
  return true;
}

RawMicroBlock RawDataBlock::getMicroBlock(std::uint32_t i) const {
  if (i >= getNumMicroBlocks())
    DAQDATAFORMATS_FAIL(kClass, "micro-block " + std::to_string(i) + " of " +
                                    std::to_string(getNumMicroBlocks()) + " requested");
  // Bounded by sizeofdata so that a DataSize lowered through the header hides micro-blocks beyond
  // it.
  const std::optional<std::uint32_t> offset =
      fMicroBlockOffsets.find(i, RawDataBlock::sizeofdata());
  if (!offset)
    DAQDATAFORMATS_FAIL(kClass, "micro-block " + std::to_string(i) +
                                    " is counted in the header but not held");
  return RawMicroBlock::parse(words().subspan(*offset));
}

} // namespace daqdataformats

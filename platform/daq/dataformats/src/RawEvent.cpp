/*
 * Builds and reads an event record: a header whose EventSize and DataBlockNumber fields say how
 * much is in use, then one fixed-size trigger, then data blocks packed back to back. A builder
 * calls the constructor, then setTrigger, then addDataBlock once per block, then close. parse
 * checks a word span against the same layout and records where each data block starts in
 * fDataBlockOffsets, which getDataBlock reads. The held words can run past EventSize after the
 * header is edited, so reads go through sizeofdata, and each mutator first cuts the buffer back to
 * it.
 */
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/detail/Words.h"

#include <algorithm>
#include <string>

namespace daqdataformats {

namespace {
constexpr const char* kClass = "RawEvent";
constexpr std::uint32_t kHeaderWords = RawEventHeader::kHeaderWords;
} // namespace

// The event starts as its header alone, with EventSize equal to the header's word count, so
// hasTrigger is false until setTrigger is called.
RawEvent::RawEvent(std::uint32_t room, version_t version) : RawDAQData(kClass, room, kHeaderWords) {
  if (version < 0 || version > 0xFFF)
    DAQDATAFORMATS_FAIL(kClass, "version " + std::to_string(version) + " does not fit 12 bits");
  RawEventHeader head = getHeader();
  head.setMarker(RawEventHeader::kMarker);
  head.setVersion(static_cast<std::uint32_t>(version));
  head.setEventSize(kHeaderWords);
}

RawEvent RawEvent::parse(std::span<const std::uint32_t> words) {
  requireWords(kClass, words, kHeaderWords);
  RawEventHeader head(const_cast<std::uint32_t*>(words.data()));
  if (head.getMarker() != RawEventHeader::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "marker " + std::to_string(head.getMarker()) + " is not " +
                                    std::to_string(RawEventHeader::kMarker));
  const std::uint32_t size = head.getEventSize();
  requireWords(kClass, words, size);
  // A trigger is required here, so parse refuses a header-only event even though the constructor
  // builds one.
  if (size < kHeaderWords + RawTrigger::kWords)
    DAQDATAFORMATS_FAIL(kClass, "size " + std::to_string(size) + " cannot hold a trigger");
  RawEvent event(size, static_cast<version_t>(head.getVersion()));
  event.assignWords(words.first(size));
  std::uint32_t offset = kHeaderWords;
  // The trigger always takes its fixed word count, because RawTrigger::parse refuses any other
  // size word.
  offset += RawTrigger::parse(words.subspan(offset, size - offset)).sizeofdata();
  // Each block is parsed only within the words left before EventSize, so a block claiming more
  // fails inside its own parse. In the tests, an event of 6 + 13 + 6 + 6 words records blocks at
  // offsets 19 and 25 and ends at 31, which equals the size.
  for (std::uint32_t i = 0; i < head.getDataBlockNumber(); ++i) {
    if (offset >= size)
      DAQDATAFORMATS_FAIL(kClass, "data block " + std::to_string(i) + " lies beyond the size");
    event.fDataBlockOffsets.add(offset);
    offset += RawDataBlock::parse(words.subspan(offset, size - offset)).sizeofdata();
  }
  if (offset != size)
    DAQDATAFORMATS_FAIL(kClass, "trigger and data blocks fill " + std::to_string(offset) + " of " +
                                    std::to_string(size) + " words");
  return event;
}

std::uint32_t RawEvent::sizeofdata() const {
  // A header cut back to 19 words over 31 held words gives 19, so a reset done through the header
  // alone takes effect at once.
  return std::min(header().getEventSize(), static_cast<std::uint32_t>(fWords.size()));
}

bool RawEvent::setRunNumber(std::uint32_t run) {
  getHeader().setRunNumber(run);
  return true;
}
bool RawEvent::setSubrun(std::uint32_t subrun) {
  getHeader().setSubrun(subrun);
  return true;
}
bool RawEvent::setEventNumber(std::uint32_t event) {
  getHeader().setEventNumber(event);
  return true;
}

// Any word beyond the header within EventSize belongs to the trigger, because the trigger is
// always placed first.
bool RawEvent::hasTrigger() const {
  return sizeofdata() > kHeaderWords;
}

bool RawEvent::setTrigger(const void* trigger) {
  const RawTrigger record =
      RawTrigger::parse({static_cast<const std::uint32_t*>(trigger), RawTrigger::kWords});
  // Words past EventSize are dropped first so that blocks left out by a header edit are not
  // carried over into the copy below.
  truncate(sizeofdata());
  std::vector<std::uint32_t> blocks;
  if (hasTrigger())
    blocks.assign(fWords.begin() + kHeaderWords + RawTrigger::kWords, fWords.end());
  truncate(kHeaderWords);
  append(record.words());
  append(blocks);
  getHeader().setEventSize(static_cast<std::uint32_t>(fWords.size()));
  return true;
}

RawTrigger RawEvent::getTrigger() const {
  if (!hasTrigger())
    DAQDATAFORMATS_FAIL(kClass, "the event holds no trigger");
  return RawTrigger::parse(words().subspan(kHeaderWords));
}

bool RawEvent::addDataBlock(const void* dataBlock) {
  if (!hasTrigger())
    DAQDATAFORMATS_FAIL(kClass, "a data block needs the event's trigger first");
  const auto* words = static_cast<const std::uint32_t*>(dataBlock);
  const RawDataBlockHeader block(const_cast<std::uint32_t*>(words));
  if (block.getMarker() != RawDataBlockHeader::kMarker)
    DAQDATAFORMATS_FAIL(kClass, "the record to add is not a data block (marker " +
                                    std::to_string(block.getMarker()) + ")");
  if (block.getDataSize() < RawDataBlockHeader::kHeaderWords)
    DAQDATAFORMATS_FAIL(kClass, "a data block of size " + std::to_string(block.getDataSize()) +
                                    " cannot hold its header");
  truncate(sizeofdata());
  // The count comes from the header before the add, and the offset list is trimmed to that count
  // and the held size, so a block added after a header reset is recorded at index count.
  const std::uint32_t count = getDataBlockNumber();
  fDataBlockOffsets.keep(count, sizeofdata());
  const auto offset = static_cast<std::uint32_t>(fWords.size());
  // The copy length comes from the block's own DataSize, which was checked above to cover at least
  // its header.
  append({words, block.getDataSize()});
  fDataBlockOffsets.add(offset);
  RawEventHeader head = getHeader();
  head.setDataBlockNumber(count + 1);
  head.setEventSize(static_cast<std::uint32_t>(fWords.size()));
  return true;
}

bool RawEvent::close(bool withCRC) {
  if (withCRC)
    DAQDATAFORMATS_FAIL(kClass, "CRC words are not produced by this format library");
  truncate(sizeofdata());
  return true;
}

std::uint32_t RawEvent::getDataBlockNumber() const {
  return header().getDataBlockNumber();
}

RawDataBlock RawEvent::getDataBlock(std::uint32_t i) const {
  if (i >= getDataBlockNumber())
    DAQDATAFORMATS_FAIL(kClass, "data block " + std::to_string(i) + " of " +
                                    std::to_string(getDataBlockNumber()) + " requested");
  // find comes back empty when the header counts more blocks than offsets were recorded, for
  // example after DataBlockNumber is raised by hand.
  const std::optional<std::uint32_t> offset = fDataBlockOffsets.find(i, sizeofdata());
  if (!offset)
    DAQDATAFORMATS_FAIL(kClass, "data block " + std::to_string(i) +
                                    " is counted in the header but not held");
  return RawDataBlock::parse(words().subspan(*offset));
}

} // namespace daqdataformats

#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawEventHeader.h"
#include "DAQDataFormats/RawTrigger.h"
#include "DAQDataFormats/Version.h"
#include "DAQDataFormats/detail/RecordOffsets.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// The record of one event: the header of RawEventHeader, the trigger record (13 words) once
/// one is set, then the data blocks one after another. The record's size is its EventSize
/// field: setting EventSize to header plus trigger and DataBlockNumber to 0 drops the blocks.
class RawEvent : public RawDAQData {
public:
  /// An empty event (header only, no trigger) that reserves room for `room` words when it first
  /// grows (it may grow beyond), of format `version` (12 bits; DataFormatException otherwise).
  RawEvent(std::uint32_t room, version_t version);
  /// Reads the event at the start of `words` (marker, size, trigger and blocks checked).
  static RawEvent parse(std::span<const std::uint32_t> words);

  /// EventSize, bounded by the words held.
  std::uint32_t sizeofdata() const override;
  /// View on the header words (valid until the event grows).
  RawEventHeader getHeader() { return RawEventHeader(fWords.data()); }
  bool setRunNumber(std::uint32_t run);
  bool setSubrun(std::uint32_t subrun);
  bool setEventNumber(std::uint32_t event);
  /// Sets (or replaces) the trigger from the trigger record at `trigger`, keeping the blocks.
  bool setTrigger(const void* trigger);
  /// Whether a trigger is set.
  bool hasTrigger() const;
  /// The trigger (a copy); throws DataFormatException when none is set.
  RawTrigger getTrigger() const;
  /// Appends the data block at `dataBlock` (its DataSize words) and counts it; only its marker
  /// and size are checked. Throws DataFormatException when no trigger is set, for a record that
  /// is not a data block, or when the event would outgrow its size field.
  bool addDataBlock(const void* dataBlock);
  /// Finishes the event for writing. A CRC word is not produced: `withCRC` true throws.
  bool close(bool withCRC);
  std::uint32_t getDataBlockNumber() const;
  /// Data block i (a copy); throws DataFormatException when i is out of range.
  RawDataBlock getDataBlock(std::uint32_t i) const;

private:
  RawEventHeader header() const {
    return RawEventHeader(const_cast<std::uint32_t*>(fWords.data()));
  }

  detail::RecordOffsets fDataBlockOffsets;
};

} // namespace daqdataformats

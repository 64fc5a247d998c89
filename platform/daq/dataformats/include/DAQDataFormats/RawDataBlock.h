#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawDataBlockHeader.h"
#include "DAQDataFormats/RawMicroBlock.h"
#include "DAQDataFormats/Version.h"
#include "DAQDataFormats/detail/RecordOffsets.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// What one buffer node contributes to an event: the header of RawDataBlockHeader, then the
/// micro-blocks one after another. The record's size is its DataSize field: setting DataSize to
/// the header's size and NumMicroBlocks to 0 empties it.
class RawDataBlock : public RawDAQData {
public:
  /// An empty block that reserves room for `room` words when it first grows (it may grow
  /// beyond), of format `version` (12 bits) in DAQ partition `partition` (6 bits);
  /// DataFormatException when a value does not fit.
  RawDataBlock(std::uint32_t room, version_t version, std::uint32_t partition);
  /// Reads the block at the start of `words` (marker, size and micro-blocks checked).
  static RawDataBlock parse(std::span<const std::uint32_t> words);

  /// DataSize, bounded by the words held.
  std::uint32_t sizeofdata() const override;
  /// View on the header words (valid until the block grows).
  RawDataBlockHeader getHeader() { return RawDataBlockHeader(fWords.data()); }
  bool setBuffId(std::uint16_t id);
  std::uint32_t getBuffId() const;
  bool setMonteCarloFlag(bool isMC);
  bool setTrigNum(std::uint64_t triggerNumber);
  std::uint64_t getTrigNum() const;
  std::uint32_t getNumMicroBlocks() const;
  /// Appends the micro-block of the micro-slice at `microSlice` from the milli-slice at
  /// `milliSlice`, of micro-block format `version`; with `check` both markers are verified.
  /// Throws DataFormatException, the block unchanged, when it would outgrow its size field.
  bool addMicroBlock(const void* milliSlice, const void* microSlice, version_t version, bool check);
  /// Finishes the block for writing. A CRC word is not produced: `withCRC` true throws.
  bool close(bool withCRC);
  /// Micro-block i (a copy); throws DataFormatException when i is out of range.
  RawMicroBlock getMicroBlock(std::uint32_t i) const;

private:
  RawDataBlockHeader header() const {
    return RawDataBlockHeader(const_cast<std::uint32_t*>(fWords.data()));
  }
  detail::RecordOffsets fMicroBlockOffsets;
};

} // namespace daqdataformats

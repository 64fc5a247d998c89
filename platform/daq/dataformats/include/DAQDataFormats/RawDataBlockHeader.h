#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the six header words of a data block (valid until the block grows). Fields:
///   word 0: Marker 0x4442 (bits 16-31), MonteCarloFlag (bit 15), CRCCalculationUsed (bit 14),
///           Version (bits 0-11)
///   word 1: DataSize, the block's words including the header
///   word 2: NumMicroBlocks
///   word 3: Partition (bits 16-21), BuffId (bits 0-15)
///   word 4: TrigNumLow, word 5: TrigNumHigh
class RawDataBlockHeader {
public:
  static constexpr std::uint32_t kMarker = 0x4442;
  static constexpr std::uint32_t kHeaderWords = 6;

  /// A view on `words` (at least kHeaderWords of them).
  explicit RawDataBlockHeader(std::uint32_t* words) : fWords(words) {}

  /// The header's own size in words.
  std::uint32_t sizeofdata() const { return kHeaderWords; }
  std::uint32_t getMarker() const { return detail::getField(fWords[0], 0xFFFF0000); }
  void setMarker(std::uint32_t v) { detail::setField(fWords[0], 0xFFFF0000, v); }
  std::uint32_t getVersion() const { return detail::getField(fWords[0], 0x00000FFF); }
  void setVersion(std::uint32_t v) { detail::setField(fWords[0], 0x00000FFF, v); }
  bool getMonteCarloFlag() const { return detail::getField(fWords[0], 0x00008000) != 0; }
  void setMonteCarloFlag(bool v) { detail::setField(fWords[0], 0x00008000, v ? 1u : 0u); }
  bool getCRCCalculationUsed() const { return detail::getField(fWords[0], 0x00004000) != 0; }
  void setCRCCalculationUsed(bool v) { detail::setField(fWords[0], 0x00004000, v ? 1u : 0u); }
  std::uint32_t getDataSize() const { return fWords[1]; }
  void setDataSize(std::uint32_t v) { fWords[1] = v; }
  std::uint32_t getNumMicroBlocks() const { return fWords[2]; }
  void setNumMicroBlocks(std::uint32_t v) { fWords[2] = v; }
  std::uint32_t getPartition() const { return detail::getField(fWords[3], 0x003F0000); }
  void setPartition(std::uint32_t v) { detail::setField(fWords[3], 0x003F0000, v); }
  std::uint32_t getBuffId() const { return detail::getField(fWords[3], 0x0000FFFF); }
  void setBuffId(std::uint32_t v) { detail::setField(fWords[3], 0x0000FFFF, v); }
  std::uint64_t getTrigNum() const {
    return (static_cast<std::uint64_t>(fWords[5]) << 32) | fWords[4];
  }
  void setTrigNum(std::uint64_t v) {
    fWords[4] = static_cast<std::uint32_t>(v);
    fWords[5] = static_cast<std::uint32_t>(v >> 32);
  }

private:
  std::uint32_t* fWords;
};

} // namespace daqdataformats

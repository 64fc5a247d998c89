#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the nine header words of a milli-slice (held by the milli-slice; valid until the
/// milli-slice grows). Fields (word: mask):
///   0: Marker 0xFFFF0000 (value 0x4D4C), Version 0x00000FFF
///   1: SliceSize 0xFFFFFFFF, the milli-slice's words including the header
///   2: Partition 0xFC000000, DestBuffID 0x03FF0000, DetId 0x0000E000, DCMId 0x00001F00,
///      DiblockId 0x000000FF; GlobalDCMID 0x0000FFFF is DetId, DCMId and DiblockId together
///   3: MilliSliceSEQ
///   4: TimeStartLow, 5: TimeStartHigh 0x00FFFFFF
///   6: TimeLength 0x03FFFFFF, Complete 0x04000000, Mode 0x08000000,
///      ConnectionInitialization 0x10000000, CloseConnection 0x20000000, CorruptData 0x40000000,
///      MissingData 0x80000000
///   7: MicrosliceNumber 0x003FFFFF, FrameSEQ 0xFFC00000
///   8: MilliSliceIndexNumber 0x0000FFFF, MicroSliceTimeLength_usec 0x0FFF0000,
///      MonteCarloFlag 0x20000000, CRCCalculationUsed 0x40000000, MilliSliceIndexUsed 0x80000000
/// A value wider than its field loses its high bits.
class RawMilliSliceHeader {
public:
  static constexpr std::uint32_t kMarker = 0x4D4C;
  static constexpr std::uint32_t kHeaderWords = 9;

  /// A view on `words` (at least kHeaderWords of them).
  explicit RawMilliSliceHeader(std::uint32_t* words) : fWords(words) {}

  std::uint32_t getMarker() const { return get(0, 0xFFFF0000); }
  void setMarker(std::uint32_t v) { set(0, 0xFFFF0000, v); }
  std::uint32_t getVersion() const { return get(0, 0x00000FFF); }
  void setVersion(std::uint32_t v) { set(0, 0x00000FFF, v); }
  std::uint32_t getSliceSize() const { return fWords[1]; }
  void setSliceSize(std::uint32_t v) { fWords[1] = v; }
  std::uint32_t getPartition() const { return get(2, 0xFC000000); }
  std::uint32_t getDestBuffID() const { return get(2, 0x03FF0000); }
  void setDestBuffID(std::uint32_t v) { set(2, 0x03FF0000, v); }
  std::uint32_t getDetId() const { return get(2, 0x0000E000); }
  void setDetId(std::uint32_t v) { set(2, 0x0000E000, v); }
  std::uint32_t getDCMId() const { return get(2, 0x00001F00); }
  void setDCMId(std::uint32_t v) { set(2, 0x00001F00, v); }
  std::uint32_t getDiblockId() const { return get(2, 0x000000FF); }
  void setDiblockId(std::uint32_t v) { set(2, 0x000000FF, v); }
  std::uint32_t getGlobalDCMID() const { return get(2, 0x0000FFFF); }
  std::uint32_t getMilliSliceSEQ() const { return fWords[3]; }
  /// Adds one to the sequence number.
  void advanceMilliSliceSEQ() { ++fWords[3]; }
  /// Start time: bits 0-31 in word 4, bits 32-55 in word 5 (higher bits are dropped).
  std::uint64_t getTimeStart() const {
    return (static_cast<std::uint64_t>(get(5, 0x00FFFFFF)) << 32) | fWords[4];
  }
  void setTimeStart(std::uint64_t t) {
    fWords[4] = static_cast<std::uint32_t>(t);
    set(5, 0x00FFFFFF, static_cast<std::uint32_t>(t >> 32));
  }
  bool getComplete() const { return get(6, 0x04000000) != 0; }
  void setComplete(bool v) { set(6, 0x04000000, v ? 1u : 0u); }
  std::uint32_t getMicrosliceNumber() const { return get(7, 0x003FFFFF); }
  void setMicrosliceNumber(std::uint32_t v) { set(7, 0x003FFFFF, v); }
  std::uint32_t getFrameSEQ() const { return get(7, 0xFFC00000); }
  void setFrameSEQ(std::uint32_t v) { set(7, 0xFFC00000, v); }
  bool getMonteCarloFlag() const { return get(8, 0x20000000) != 0; }
  void setMonteCarloFlag(bool v) { set(8, 0x20000000, v ? 1u : 0u); }
  bool getCRCCalculationUsed() const { return get(8, 0x40000000) != 0; }

private:
  std::uint32_t get(int word, std::uint32_t mask) const {
    return detail::getField(fWords[word], mask);
  }
  void set(int word, std::uint32_t mask, std::uint32_t value) {
    detail::setField(fWords[word], mask, value);
  }

  std::uint32_t* fWords;
};

} // namespace daqdataformats

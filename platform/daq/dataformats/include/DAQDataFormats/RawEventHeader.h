#pragma once

#include "DAQDataFormats/detail/Words.h"

#include <cstdint>

namespace daqdataformats {

/// View on the six header words of an event record (valid until the event grows). Fields:
///   word 0: Marker 0x4556 (bits 16-31), CRCCalculationUsed (bit 14), Version (bits 0-11)
///   word 1: EventSize, the event's words including the header
///   word 2: RunNumber, word 3: Subrun, word 4: EventNumber, word 5: DataBlockNumber
class RawEventHeader {
public:
  static constexpr std::uint32_t kMarker = 0x4556;
  static constexpr std::uint32_t kHeaderWords = 6;

  /// A view on `words` (at least kHeaderWords of them).
  explicit RawEventHeader(std::uint32_t* words) : fWords(words) {}

  /// The header's own size in words.
  std::uint32_t sizeofdata() const { return kHeaderWords; }
  std::uint32_t getMarker() const { return detail::getField(fWords[0], 0xFFFF0000); }
  void setMarker(std::uint32_t v) { detail::setField(fWords[0], 0xFFFF0000, v); }
  std::uint32_t getVersion() const { return detail::getField(fWords[0], 0x00000FFF); }
  void setVersion(std::uint32_t v) { detail::setField(fWords[0], 0x00000FFF, v); }
  bool getCRCCalculationUsed() const { return detail::getField(fWords[0], 0x00004000) != 0; }
  void setCRCCalculationUsed(bool v) { detail::setField(fWords[0], 0x00004000, v ? 1u : 0u); }
  std::uint32_t getEventSize() const { return fWords[1]; }
  void setEventSize(std::uint32_t v) { fWords[1] = v; }
  std::uint32_t getRunNumber() const { return fWords[2]; }
  void setRunNumber(std::uint32_t v) { fWords[2] = v; }
  std::uint32_t getSubrun() const { return fWords[3]; }
  void setSubrun(std::uint32_t v) { fWords[3] = v; }
  std::uint32_t getEventNumber() const { return fWords[4]; }
  void setEventNumber(std::uint32_t v) { fWords[4] = v; }
  /// Adds one to the event number.
  void advanceEventNumber() { ++fWords[4]; }
  std::uint32_t getDataBlockNumber() const { return fWords[5]; }
  void setDataBlockNumber(std::uint32_t v) { fWords[5] = v; }

private:
  std::uint32_t* fWords;
};

} // namespace daqdataformats

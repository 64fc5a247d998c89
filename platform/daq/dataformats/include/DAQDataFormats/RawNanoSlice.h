#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// One hit of one front-end-board pixel. Layout (32-bit words):
///   word 0: Marker 0x4E (bits 24-31), Version (bits 20-23), NValues (bits 12-19),
///           FEB (bits 6-11), Pixel (bits 0-5)
///   word 1: TimeStamp
///   words 2 .. 2+NValues-1: the values, pulse height first
/// Size = 2 + NValues words.
class RawNanoSlice : public RawDAQData {
public:
  static constexpr std::uint32_t kMarker = 0x4E;
  static constexpr std::uint32_t kHeaderWords = 2;
  static constexpr std::uint32_t kMaskMarker = 0xFF000000;
  static constexpr std::uint32_t kMaskVersion = 0x00F00000;
  static constexpr std::uint32_t kMaskNValues = 0x000FF000;
  static constexpr std::uint32_t kMaskFEB = 0x00000FC0;
  static constexpr std::uint32_t kMaskPixel = 0x0000003F;

  /// A nanoslice of pixel `pixel` on board `feb` at `timeStamp` holding `values`; throws
  /// DataFormatException when a field does not fit (FEB or pixel above 63, version above 15,
  /// no value or more than 255).
  RawNanoSlice(std::uint32_t feb, std::uint32_t pixel, std::uint32_t timeStamp, version_t version,
               std::span<const std::uint32_t> values);
  /// Reads the nanoslice at the start of `words`; throws DataFormatException for a wrong
  /// marker or too few words.
  static RawNanoSlice parse(std::span<const std::uint32_t> words);
  /// Size in words of the nanoslice whose first word is `header`.
  static std::uint32_t sizeFromHeader(std::uint32_t header);

  std::uint32_t getFEB() const;
  std::uint32_t getPixel() const;
  version_t getVersion() const;
  std::uint32_t getNValues() const;
  std::uint32_t getTimeStamp() const { return fWords[1]; }
  /// Value i; throws DataFormatException when i is not below getNValues().
  std::uint32_t getValue(std::uint32_t i) const;

private:
  friend class FEBSimulator;

  RawNanoSlice();
  /// Makes this the nanoslice of the constructor's arguments, reusing its memory.
  void assign(std::uint32_t feb, std::uint32_t pixel, std::uint32_t timeStamp, version_t version,
              std::span<const std::uint32_t> values);
};

} // namespace daqdataformats

#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/Version.h"

#include <array>
#include <cstdint>
#include <span>

namespace daqdataformats {

/// One micro-slice as a buffer node stores it, tagged with the DCM it came from. Layout:
///   word 0: Marker 0x4D42 (bits 16-31), Version (bits 0-11)
///   word 1: Size, the record's words including this header
///   word 2: word 2 of the source milli-slice's header (partition, destination buffer,
///           detector, DCM and diblock)
///   word 3: MilliSliceSEQ of the source milli-slice
///   then the micro-slice
class RawMicroBlock : public RawDAQData {
public:
  static constexpr std::uint32_t kMarker = 0x4D42;
  static constexpr std::uint32_t kHeaderWords = 4;

  /// Reads the micro-block at the start of `words` (marker, size and its micro-slice checked).
  static RawMicroBlock parse(std::span<const std::uint32_t> words);
  /// The four header words of the micro-block of the micro-slice at `microSlice`, taken from the
  /// milli-slice whose words start at `milliSlice` (what a data block writes in front of the
  /// micro-slice's words); throws DataFormatException for a version outside 12 bits or a
  /// micro-slice too large for the size field.
  static std::array<std::uint32_t, kHeaderWords>
  header(const std::uint32_t* milliSlice, const std::uint32_t* microSlice, version_t version) {
    if (version < 0 || version > 0xFFF || std::uint64_t{kHeaderWords} + microSlice[1] > kMaxWords)
      refuseHeader(microSlice[1], version);
    return {(kMarker << 16) | static_cast<std::uint32_t>(version), kHeaderWords + microSlice[1],
            milliSlice[2], milliSlice[3]};
  }

  version_t getVersion() const;
  std::uint32_t getDiblockId() const;
  std::uint32_t getDCMId() const;
  std::uint32_t getMilliSliceSEQ() const { return fWords[3]; }
  /// The micro-slice (a copy).
  RawMicroSlice getMicroSlice() const;

private:
  RawMicroBlock();
  /// Throws the DataFormatException of header() for a micro-slice of `microSliceWords` words and
  /// micro-block format `version`.
  [[noreturn]] static void refuseHeader(std::uint32_t microSliceWords, version_t version);
};

} // namespace daqdataformats

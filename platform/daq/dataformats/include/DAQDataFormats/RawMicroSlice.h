#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawNanoSlice.h"
#include "DAQDataFormats/Version.h"

#include <cstdint>
#include <span>

namespace daqdataformats {

/// The nanoslices of one DCM in one time bin. Layout (32-bit words):
///   word 0: Marker 0x4D49 (bits 16-31), MonteCarloFlag (bit 15), Version (bits 0-11)
///   word 1: Size, the record's words including this header
///   word 2: NanoSliceNumber
///   word 3: TimeLow (bits 0-31 of the start time), word 4: TimeHigh (bits 32-63)
///   then the nanoslices, one after another
class RawMicroSlice : public RawDAQData {
public:
  static constexpr std::uint32_t kMarker = 0x4D49;
  static constexpr std::uint32_t kHeaderWords = 5;
  static constexpr version_t kCurrentVersion = 1;

  /// An empty micro-slice; `reserve` allocates room for `room` words at once (it may grow
  /// beyond); `version` -1 stands for kCurrentVersion. Throws DataFormatException for a version
  /// that does not fit 12 bits.
  RawMicroSlice(std::uint32_t room, bool reserve, version_t version);
  /// Reads the micro-slice at the start of `words`; throws DataFormatException for a wrong
  /// marker, a size that does not fit `words` or nanoslices that do not fill the size.
  static RawMicroSlice parse(std::span<const std::uint32_t> words);

  bool setMonteCarloFlag(bool isMC);
  bool getMonteCarloFlag() const;
  version_t getVersion() const;
  /// Start time of the time bin.
  bool setTime(std::uint64_t time) {
    fWords[3] = static_cast<std::uint32_t>(time);
    fWords[4] = static_cast<std::uint32_t>(time >> 32);
    return true;
  }
  std::uint64_t getTime() const;
  /// Appends a copy of the nanoslice whose words start at `nanoSlice`; with `check` the marker
  /// is verified first. Throws DataFormatException when the micro-slice would outgrow its size
  /// field.
  bool addNanoSlice(const void* nanoSlice, bool check);
  /// Drops the nanoslices: the header alone remains (flag, version and time kept), and the
  /// memory stays for the nanoslices to come.
  bool clear() {
    truncate(kHeaderWords);
    fWords[2] = 0;
    updateSize();
    return true;
  }
  std::uint32_t getNumNanoSlices() const { return fWords[2]; }
  /// Nanoslice i (a copy); throws DataFormatException when i is out of range.
  RawNanoSlice getNanoSlice(std::uint32_t i) const;

private:
  void updateSize() { fWords[1] = static_cast<std::uint32_t>(fWords.size()); }
};

} // namespace daqdataformats

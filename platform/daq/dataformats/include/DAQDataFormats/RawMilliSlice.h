#pragma once

#include "DAQDataFormats/RawDAQData.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSliceHeader.h"
#include "DAQDataFormats/Version.h"
#include "DAQDataFormats/detail/RecordOffsets.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace daqdataformats {

/// The micro-slices of one DCM for one event: the nine header words of RawMilliSliceHeader,
/// then the micro-slices one after another. The record's size is its SliceSize field: setting
/// SliceSize to 9 and MicrosliceNumber to 0 through the header empties it.
class RawMilliSlice : public RawDAQData {
public:
  /// An empty milli-slice (header only) that reserves room for `room` words when it first grows
  /// (it may grow beyond), of format `version` (12 bits; DataFormatException otherwise).
  RawMilliSlice(std::uint32_t room, version_t version);
  /// Reads the milli-slice at the start of `words`; throws DataFormatException for a wrong
  /// marker, a size that does not fit or micro-slices that do not fill the size.
  static RawMilliSlice parse(std::span<const std::uint32_t> words);

  /// SliceSize, bounded by the words held.
  std::uint32_t sizeofdata() const override;
  /// View on the header words (valid until the milli-slice grows).
  RawMilliSliceHeader getHeader() { return RawMilliSliceHeader(fWords.data()); }
  std::uint32_t getDestBuffID() const;
  std::uint32_t getMicrosliceNumber() const;
  /// Appends a copy of the micro-slice whose words start at `microSlice` and counts it in
  /// MicrosliceNumber; with `check` its marker is verified; with `takeTimeStart` the first
  /// micro-slice's time becomes the milli-slice's start time. Throws DataFormatException when
  /// MicrosliceNumber is full or the milli-slice would outgrow its size field.
  bool addMicroSlice(const void* microSlice, bool check, bool takeTimeStart);
  /// Finishes the milli-slice for writing: marks it complete. A CRC word is not produced:
  /// `withCRC` true throws DataFormatException.
  bool close(bool withCRC);
  /// Makes micro-slice i the floating micro-slice (at once: the offsets of the micro-slices are
  /// kept as they are added); throws DataFormatException when i is not below
  /// getMicrosliceNumber().
  bool setFloatingMicroSlice(std::uint32_t i) {
    fFloatingOffset = offsetOf(i);
    return true;
  }
  /// Start of the floating micro-slice's words.
  const std::uint32_t* getFloatingMicroSlice() const { return fWords.data() + fFloatingOffset; }
  /// Micro-slice i (a copy); throws DataFormatException when i is out of range.
  RawMicroSlice getMicroSlice(std::uint32_t i) const;

private:
  /// Word offset of micro-slice i (called for every micro-slice a buffer node takes).
  std::uint32_t offsetOf(std::uint32_t i) const {
    const std::optional<std::uint32_t> offset =
        i < header().getMicrosliceNumber()
            ? fMicroSliceOffsets.find(
                  i, std::min(header().getSliceSize(), static_cast<std::uint32_t>(fWords.size())))
            : std::nullopt;
    if (!offset)
      refuseOffset(i);
    return *offset;
  }
  /// Throws the DataFormatException of offsetOf(i).
  [[noreturn]] void refuseOffset(std::uint32_t i) const;
  RawMilliSliceHeader header() const {
    return RawMilliSliceHeader(const_cast<std::uint32_t*>(fWords.data()));
  }

  std::uint32_t fFloatingOffset = RawMilliSliceHeader::kHeaderWords;
  detail::RecordOffsets fMicroSliceOffsets;
};

} // namespace daqdataformats

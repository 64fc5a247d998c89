#pragma once

#include "DAQChannelMap/DAQChannelMap.h"
#include "DAQDataFormats/FEBSimulator.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DuraDazoVID/OutputFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mcdatadaq {

/// One data concentrator module: makes a nanoslice per digit with the board of the digit's
/// FEB, files it into the micro-slice of its time bin (bins of MicrosliceDT from the event
/// start), writes the event's micro-slices to its micro-slice file, packs them into its
/// milli-slice and writes that to its milli-slice file when milli-slices are wanted.
///
/// Files: <OutputDir>/<FileName>_MicroSlices_Diblock<d>_Dcmnum<m>.raw (always) and
/// ..._MilliSlices_Diblock<d>_Dcmnum<m>.raw (FillMilliSlices), each starting with the version
/// word.
class DCMSimulator {
public:
  /// Micro-slices a DCM may hold in one event: every one of them, even empty, must fit the
  /// milli-slice of 0x40000 words (9 header words, 5 words per empty micro-slice).
  static constexpr std::uint32_t kMaxMicroSlicesPerEvent = 50000;
  /// Largest size of one micro-slice, in 32-bit words.
  static constexpr std::uint32_t kMicroSliceMaxWords = 16384;
  /// Largest size of the milli-slice, in 32-bit words.
  static constexpr std::uint32_t kMilliSliceMaxWords = 0x40000;

  /// The DCM `dcm` (from 1) of diblock `diblock` (from 1): 64 boards, header fields of the
  /// milli-slice, files opened with their version words. Throws cet::exception
  /// ("DAQSimulator") when a number does not fit its milli-slice header field (diblock up to
  /// 255, DCM up to 31, detector up to 7) and when a file cannot be opened.
  DCMSimulator(daqchannelmap::diblock_t diblock, daqchannelmap::dcm_id_t dcm);

  /// Throws cet::exception ("DAQSimulator") when a digit of DAQ channel `daqChannel` at `time`
  /// cannot be filed: a FEB outside 0 to 63, or a time bin at or beyond
  /// kMaxMicroSlicesPerEvent. Changes nothing.
  void checkDigit(daqchannelmap::dchan daqChannel, std::uint32_t time) const;
  /// Makes the nanoslice of one digit (time since the event start, values with the pulse height
  /// first) stamped with (time + event time) modulo 2^32 and files it in bin time/MicrosliceDT.
  /// Throws as checkDigit does, before anything is changed.
  bool generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time,
                         std::span<const std::uint32_t> values);
  /// The same with one value.
  bool generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time, std::uint32_t value);
  /// Board `feb`; throws cet::exception ("DAQSimulator") when it is not below 64.
  daqdataformats::FEBSimulator* getFEBSimulator(daqchannelmap::feb_t feb);
  /// Adds a copy of `nanoSlice` to the micro-slice of bin `bin`, creating the missing bins
  /// first; throws cet::exception ("DAQSimulator") for a bin at or beyond
  /// kMaxMicroSlicesPerEvent.
  bool fillMicroSlice(std::uint32_t bin, daqdataformats::RawNanoSlice* nanoSlice);
  /// A new empty micro-slice of bin `bin`, starting at event time + bin * MicrosliceDT (the
  /// product in 32 bits).
  std::unique_ptr<daqdataformats::RawMicroSlice> createMicroSlice(std::uint32_t bin) const;
  /// Fills the milli-slice with the event's micro-slices and its start time; the DCM keeps it.
  daqdataformats::RawMilliSlice* fillMilliSlice();
  /// Writes the event's micro-slices, in bin order, to the micro-slice file.
  bool writeMicroSlices();
  /// Writes the milli-slice when milli-slices are wanted.
  bool writeMilliSlices();
  /// Readies the milli-slice header for the next event (SliceSize 9, no micro-slices, next
  /// sequence number, next destination buffer node) and drops the micro-slices.
  bool nextEvent();

  daqchannelmap::diblock_t getDiblockNumber() const { return fDiblockNumber; }
  daqchannelmap::dcm_id_t getDCMNumber() const { return fDCMNumber; }
  /// Micro-slices held for the current event.
  std::size_t getNumberOfMicroSlices() const { return fMicroSlice.size(); }

private:
  daqchannelmap::diblock_t fDiblockNumber;
  daqchannelmap::dcm_id_t fDCMNumber;
  std::array<std::unique_ptr<daqdataformats::FEBSimulator>, 64> fFrontEndBoards;
  std::vector<std::shared_ptr<daqdataformats::RawMicroSlice>> fMicroSlice;
  daqdataformats::RawMilliSlice fMilliSlice;
  OutputFile fOutputMicroslicesFile;
  OutputFile fOutputMillislicesFile;
};

} // namespace mcdatadaq

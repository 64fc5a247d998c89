#pragma once

#include "DAQChannelMap/DAQChannelMap.h"
#include "DAQDataFormats/FEBSimulator.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DuraDazoVID/OutputFile.h"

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
  /// The event window: the micro-slices a DCM fills in one event, bins 0 to 49999, that is
  /// times below 50000 x MicrosliceDT from the event start. It bounds the memory and the files
  /// of an event (every bin up to a DCM's last one is written, empty or not); the driver skips
  /// a digit beyond it. Well within the 22 bits of a milli-slice's MicrosliceNumber.
  static constexpr std::uint32_t kMaxMicroSlicesPerEvent = 50000;
  /// Room reserved for a micro-slice when asked for, in 32-bit words (records grow beyond).
  static constexpr std::uint32_t kMicroSliceRoom = 16384;
  /// Room reserved for the milli-slice when it first grows, in 32-bit words (it grows beyond).
  static constexpr std::uint32_t kMilliSliceRoom = 0x40000;

  /// The DCM `dcm` (from 1) of diblock `diblock` (from 1): 64 boards, header fields of the
  /// milli-slice, files opened with their version words. Throws cet::exception
  /// ("DAQSimulator") when a number does not fit its milli-slice header field (diblock up to
  /// 255, DCM up to 31, detector up to 7) and when a file cannot be opened.
  DCMSimulator(daqchannelmap::diblock_t diblock, daqchannelmap::dcm_id_t dcm);

  /// Throws cet::exception ("DAQSimulator") when a digit of DAQ channel `daqChannel` at `time`
  /// cannot be filed: a FEB outside 0 to 63, or a time outside the event window. Changes
  /// nothing.
  void checkDigit(daqchannelmap::dchan daqChannel, std::uint32_t time) const;
  /// Whether `time` (since the event start) lies in the event window.
  static bool isInEventWindow(std::uint32_t time);
  /// Makes the nanoslice of one digit (time since the event start, values with the pulse height
  /// first) stamped with (time + event time) modulo 2^32 and files it in bin time/MicrosliceDT.
  /// Throws as checkDigit does, before anything is changed.
  bool generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time,
                         std::span<const std::uint32_t> values);
  /// The same with one value.
  bool generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time, std::uint32_t value);
  /// Board `feb`; throws cet::exception ("DAQSimulator") when it is not below 64.
  daqdataformats::FEBSimulator* getFEBSimulator(daqchannelmap::feb_t feb);
  /// Adds a copy of `nanoSlice` to the micro-slice of bin `bin`, making the missing bins first
  /// (reusing, emptied, the micro-slices of earlier events); throws cet::exception
  /// ("DAQSimulator") for a bin outside the event window.
  bool fillMicroSlice(std::uint32_t bin, daqdataformats::RawNanoSlice* nanoSlice);
  /// A new empty micro-slice of bin `bin`, starting at event time + bin * MicrosliceDT (the
  /// product in 32 bits).
  daqdataformats::RawMicroSlice createMicroSlice(std::uint32_t bin) const;
  /// Fills the milli-slice with the event's micro-slices and its start time; the DCM keeps it.
  daqdataformats::RawMilliSlice* fillMilliSlice();
  /// Writes the event's micro-slices, in bin order, to the micro-slice file and flushes it. They
  /// are packed into the milli-slice for that, which fillMilliSlice then only completes.
  bool writeMicroSlices();
  /// Writes the milli-slice when milli-slices are wanted and flushes its file.
  bool writeMilliSlices();
  /// Readies the milli-slice header for the next event (SliceSize 9, no micro-slices, next
  /// sequence number, next destination buffer node) and drops the event's micro-slices (they
  /// are kept, to be emptied and reused for the bins of the next events).
  bool nextEvent();
  /// Closes both files; throws cet::exception ("DAQSimulator") naming each file whose last
  /// words could not be written or that could not be closed (both are closed regardless).
  bool close();

  daqchannelmap::diblock_t getDiblockNumber() const { return fDiblockNumber; }
  daqchannelmap::dcm_id_t getDCMNumber() const { return fDCMNumber; }
  /// Micro-slices held for the current event.
  std::size_t getNumberOfMicroSlices() const { return fMicroSliceCount; }

  /// Packs the event's micro-slices, in bin order, into the milli-slice after its header, unless
  /// they are already (no nanoslice filed since). writeMicroSlices and fillMilliSlice do it when
  /// needed; the driver does it early, once the DCM has its digits.
  void packMicroSlices();

private:
  daqchannelmap::diblock_t fDiblockNumber;
  daqchannelmap::dcm_id_t fDCMNumber;
  /// The 64 boards, FEB i at index i, side by side in memory: the digits of an event reach
  /// them in no particular order.
  std::vector<daqdataformats::FEBSimulator> fFrontEndBoards;
  /// The micro-slices by time bin, side by side in memory: the first fMicroSliceCount are the
  /// current event's, the others are kept, emptied when reused, for the bins of later events.
  std::vector<daqdataformats::RawMicroSlice> fMicroSlice;
  std::uint32_t fMicroSliceCount = 0;
  /// Whether the milli-slice holds the event's micro-slices as they stand.
  bool fPacked = false;
  daqdataformats::RawMilliSlice fMilliSlice;
  OutputFile fOutputMicroslicesFile;
  OutputFile fOutputMillislicesFile;
};

} // namespace mcdatadaq

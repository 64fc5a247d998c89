#pragma once

#include "DAQChannelMap/DAQChannelMap.h"
#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawMilliSlice.h"
#include "DAQDataFormats/RawTrigger.h"
#include "DuraDazoVID/BufferNodeSimulator.h"
#include "DuraDazoVID/DCMSimulator.h"
#include "DuraDazoVID/DataLoggerSimulator.h"
#include "DuraDazoVID/GlobalTriggerSimulator.h"
#include "DuraDazoVID/NanoSliceOrder.h"
#include "RawData/RawDigit.h"

#include <memory>
#include <vector>

namespace mcdatadaq {

/// The simulated DAQ chain: one DCM simulator per DCM of the detector's channel map,
/// NumberOfBufferNodes buffer nodes, the global trigger and the data logger. Each event's raw
/// digits go through it into DAQ-format files.
///
/// Driving order: optionally Configuration::setInstance; Configuration::getInstance()->init()
/// (the job needs the Geometry and CMap services); one DAQSimulator and init(); processEvent
/// per event; close() at the end, which finishes every file and reports a failure to do so;
/// then destroy the simulator.
class DAQSimulator {
public:
  /// An empty chain; prints the banner.
  DAQSimulator();
  /// Closes the chain when close() was not called (a failure then goes to standard error),
  /// then deletes the DCMs (diblock by diblock), the buffer nodes, the trigger and the logger.
  ~DAQSimulator();
  DAQSimulator(const DAQSimulator&) = delete;
  DAQSimulator& operator=(const DAQSimulator&) = delete;

  /// Builds the chain from the channel map of the CMap service; returns true. Throws
  /// cet::exception ("Configuration"), before any file is made, when the detectors of the
  /// settings, the geometry and the channel map differ, or when NumberOfBufferNodes is 0.
  bool init();
  /// One event through the chain, with progress lines on standard output. A digit whose
  /// channel no DCM of the detector reads, whose time is negative or beyond the event window
  /// (DCMSimulator::kMaxMicroSlicesPerEvent) is skipped with a warning naming its channel and
  /// time, and counted; the rest of the event goes on. A digit whose pulse height cannot be
  /// formed by its version refuses the whole event: it throws before anything of the event is
  /// filed or written. An event that fails later (a file that cannot be written) has its error
  /// thrown after the chain is moved on to the next event, which starts empty at its own time.
  /// Throws cet::exception ("DAQSimulator") before init() and after close().
  bool processEvent(const std::vector<rawdata::RawDigit>& digits);
  /// Appends the digits' indices in nanoslice order to `order`; throws cet::exception
  /// ("ChannelMap") for a digit whose channel the detector lacks.
  bool getNanoSliceOrder(const std::vector<rawdata::RawDigit>& digits,
                         nanoslice_order_t& order) const;
  /// Nanoslices of every digit that is not skipped into their DCMs (see processEvent), then
  /// every DCM writes its micro-slices.
  bool fillMicroSlices(const std::vector<rawdata::RawDigit>& digits);
  /// Appends every DCM's milli-slice, each written right after it is filled.
  bool fillMilliSlices(std::vector<daqdataformats::RawMilliSlice*>& milliSlices);
  /// Appends one block per buffer node: the milli-slices to the node of their destination, an
  /// empty block from the others.
  bool fillDataBlocks(const std::vector<daqdataformats::RawMilliSlice*>& milliSlices,
                      daqdataformats::RawTrigger* trigger,
                      std::vector<daqdataformats::RawDataBlock*>& dataBlocks);
  /// The data logger's event (and run) record.
  bool fillEventAndRun(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                       daqdataformats::RawTrigger* trigger);
  /// Advances the event clock and every stage of the chain.
  bool nextEvent();
  /// The DCM `dcm` of diblock `diblock` (both from 1); throws cet::exception ("DAQSimulator")
  /// when the chain has no such DCM.
  DCMSimulator* getDCMSimulator(daqchannelmap::diblock_t diblock,
                                daqchannelmap::dcm_id_t dcm) const;
  /// Ends the chain: every DCM, the trigger and the data logger (which writes its closing run
  /// record) write their last words and close their files, and "DAQSimulator: <n> digits
  /// skipped" is printed. Throws cet::exception ("DAQSimulator") naming each file that failed;
  /// every file is closed regardless. Later calls do nothing.
  bool close();
  /// Digits skipped so far (see processEvent).
  std::size_t getNumberOfSkippedDigits() const { return fSkippedDigits; }
  /// Writes the banner with the simulator version; returns true.
  bool print() const;
  /// Writes one line per digit in `order`: diblock, DCM, FEB, time and pixel of its stored DAQ
  /// channel; returns true.
  bool print(const std::vector<rawdata::RawDigit>& digits, const nanoslice_order_t& order) const;

private:
  /// The DCM simulator that files digits of `daqChannel`, or null when the chain has none
  /// (a diblock or DCM outside the chain, or a FEB outside 0 to 63).
  DCMSimulator* findDCMSimulator(daqchannelmap::dchan daqChannel) const;
  /// The DCM `dcm` of diblock `diblock` (both from 1), or null when the chain has no such DCM.
  DCMSimulator* findDCMSimulator(daqchannelmap::diblock_t diblock,
                                 daqchannelmap::dcm_id_t dcm) const;

  std::vector<std::vector<std::unique_ptr<DCMSimulator>>> fDCMs;
  std::vector<std::unique_ptr<BufferNodeSimulator>> fBufferNodes;
  std::unique_ptr<GlobalTriggerSimulator> fGlobalTrigger;
  std::unique_ptr<DataLoggerSimulator> fDataLoggerSimulator;
  std::size_t fSkippedDigits = 0;
  /// Whether the current event has filed nanoslices (the chain holds some of its state).
  bool fEventBegun = false;
  bool fClosed = false;
};

} // namespace mcdatadaq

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
/// per event; destroying the simulator closes every file.
class DAQSimulator {
public:
  /// An empty chain; prints the banner.
  DAQSimulator();
  /// Deletes the DCMs (diblock by diblock), the buffer nodes, the trigger, then the logger,
  /// whose destructors close the files.
  ~DAQSimulator();
  DAQSimulator(const DAQSimulator&) = delete;
  DAQSimulator& operator=(const DAQSimulator&) = delete;

  /// Builds the chain from the channel map of the CMap service; returns true.
  bool init();
  /// One event through the chain, with progress lines on standard output. The digits are all
  /// checked first (channel in the detector, a DCM of the chain, a pulse height by the digit's
  /// version, a time bin in range), and so is the room the event needs in its micro-slices,
  /// milli-slices, data block and event record; a refused event throws before anything of it
  /// is filed or written. Throws cet::exception ("DAQSimulator") when called before init().
  bool processEvent(const std::vector<rawdata::RawDigit>& digits);
  /// Appends the digits' indices in nanoslice order to `order`.
  bool getNanoSliceOrder(const std::vector<rawdata::RawDigit>& digits,
                         nanoslice_order_t& order) const;
  /// Nanoslices of every digit into their DCMs (checked first, see processEvent), then every
  /// DCM writes its micro-slices.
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
  /// Writes the banner with the simulator version; returns true.
  bool print() const;
  /// Writes one line per digit in `order`: diblock, DCM, FEB, time and pixel of its stored DAQ
  /// channel; returns true.
  bool print(const std::vector<rawdata::RawDigit>& digits, const nanoslice_order_t& order) const;

private:
  std::vector<std::vector<std::unique_ptr<DCMSimulator>>> fDCMs;
  std::vector<std::unique_ptr<BufferNodeSimulator>> fBufferNodes;
  std::unique_ptr<GlobalTriggerSimulator> fGlobalTrigger;
  std::unique_ptr<DataLoggerSimulator> fDataLoggerSimulator;
};

} // namespace mcdatadaq

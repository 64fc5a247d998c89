/*
 * Drives the simulated DAQ chain event by event. Digits become nanoslices at the DCM simulators,
 * whose micro-slices and milli-slices are written to files, then gathered into data blocks at the
 * buffer nodes and into an event by the data logger. init must run after Configuration::init; it
 * builds one DCM simulator per diblock and DCM of the channel map, plus the buffer nodes, the
 * trigger and the logger. processEvent handles one event and steps every stage to the next event
 * time. close finishes all files once and gathers every failure into one exception.
 */
#include "DuraDazoVID/DAQSimulator.h"

#include "CMap/CMap.h"
#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/GlobalEventTime.h"
#include "DuraDazoVID/Sorter.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"

#include <iostream>
#include <sstream>
#include <string>
#include <utility>

namespace mcdatadaq {

namespace {

/// The channel map of the CMap service's detector.
daqchannelmap::DAQChannelMap* ChannelMap() {
  return art::ServiceHandle<cmap::CMap>()->Map();
}

/// The nanoslice-ordering weight of a digit of DAQ channel `daqChannel` at `time`.
std::uint64_t OrderingWeight(daqchannelmap::dchan daqChannel, std::uint32_t time) {
  using Map = daqchannelmap::DAQChannelMap;
  return NanoSliceOrder::getInstance()->calculateOrderingWeight(
      Map::getDiBlock(daqChannel), Map::getDCM(daqChannel), Map::getFEB(daqChannel),
      Map::getPixel(daqChannel), time);
}

/// "<identity> (<name>)" of a detector identity.
std::string Detector(int detector) {
  return std::to_string(detector) + " (" + Configuration::getDetectorName(detector) + ")";
}

/// A digit the chain files: every check done, nothing filed yet.
struct PreparedDigit {
  const rawdata::RawDigit* digit;
  DCMSimulator* dcm;
  daqchannelmap::dchan daqChannel;
  std::uint32_t time;
};

} // namespace

DAQSimulator::DAQSimulator() {
  print();
}

// A failure to close is printed rather than thrown, since a destructor cannot throw. The stages
// are then destroyed in a fixed order: DCMs, buffer nodes, trigger, logger.
DAQSimulator::~DAQSimulator() {
  try {
    close();
  } catch (const std::exception& e) {
    std::cerr << e.what();
  }
  for (auto& row : fDCMs)
    for (auto& dcm : row)
      dcm.reset();
  for (auto& node : fBufferNodes)
    node.reset();
  fGlobalTrigger.reset();
  fDataLoggerSimulator.reset();
}

bool DAQSimulator::init() {
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  Configuration* settings = Configuration::getInstance();
  const int detector = settings->getDetector();
  const auto geometryDetector = static_cast<int>(art::ServiceHandle<geo::Geometry>()->DetId());
  // The settings, the geometry and the channel map must all name the same detector. The settings
  // hold 0 until Configuration::init succeeds, so leaving out that call ends here.
  if (detector != geometryDetector || map->getDetId() != geometryDetector)
    throw cet::exception("Configuration")
        << "the detectors of the DAQ simulation disagree: the settings hold detector "
        << Detector(detector) << ", the geometry " << Detector(geometryDetector)
        << " and the channel map " << Detector(map->getDetId())
        << "; run Configuration::init and give the CMap service the geometry's detector\n";
  if (settings->getNumberOfBufferNodes() == 0)
    throw cet::exception("Configuration")
        << "NumberOfBufferNodes is 0: every event's data goes to a buffer node, so the chain "
           "needs at least 1\n";
  const std::uint32_t diblocks = map->getTotalNumberOfDiblocks();
  for (daqchannelmap::diblock_t diblock = 1; diblock <= diblocks; ++diblock) {
    // The first channel of each diblock gives the diblock's type, and the type gives its number of
    // DCMs. Diblocks and DCMs are numbered from 1, as findDCMSimulator expects.
    const daqchannelmap::dchan first =
        daqchannelmap::DAQChannelMap::encodeDChan(detector, diblock, 1, 1, 1);
    const std::uint32_t dcms = map->getNumberOfDCM(map->getDiBlockType(first));
    std::vector<std::unique_ptr<DCMSimulator>> row;
    for (daqchannelmap::dcm_id_t dcm = 1; dcm <= dcms; ++dcm)
      row.push_back(std::make_unique<DCMSimulator>(diblock, dcm));
    fDCMs.push_back(std::move(row));
  }
  // Buffer nodes are numbered 1 to N, the range the DCMs' milli-slice destinations go round.
  for (std::uint32_t node = 1; node <= settings->getNumberOfBufferNodes(); ++node)
    fBufferNodes.push_back(std::make_unique<BufferNodeSimulator>(node));
  fGlobalTrigger = std::make_unique<GlobalTriggerSimulator>();
  fDataLoggerSimulator = std::make_unique<DataLoggerSimulator>();
  return true;
}

bool DAQSimulator::processEvent(const std::vector<rawdata::RawDigit>& digits) {
  // Only init sets fGlobalTrigger, so its absence marks a chain that has not been initialised.
  if (!fGlobalTrigger || fClosed)
    throw cet::exception("DAQSimulator")
        << "processEvent called " << (fClosed ? "after close" : "before init")
        << ": the chain is not open\n";
  try {
    std::cout << "Producing Microslices\n";
    fillMicroSlices(digits);
    std::cout << "End of Producing Microslices\n";
    // When just micro-slices are wanted, the milli-slice, trigger, data-block and event stages are
    // all skipped.
    if (!Configuration::getInstance()->isProducingJustMicroSlices()) {
      std::cout << "Producing MilliSlices\n";
      std::vector<daqdataformats::RawMilliSlice*> milliSlices;
      fillMilliSlices(milliSlices);
      std::cout << "Producing Trigger\n";
      daqdataformats::RawTrigger* trigger = fGlobalTrigger->getNewTrigger();
      std::cout << "Producing DataBlocks!!!!!!!!!!!!!\n";
      std::vector<daqdataformats::RawDataBlock*> dataBlocks;
      fillDataBlocks(milliSlices, trigger, dataBlocks);
      std::cout << "Producing Events!!!!!!!!!!!!!!!!!!!!!!!!!\n";
      fillEventAndRun(dataBlocks, trigger);
    }
  } catch (...) {
    // An event that failed once its nanoslices were filed (e.g. a file that cannot be written)
    // has used its time and left its hits in the stages: the chain still moves on, so that the
    // next event starts empty at its own time.
    if (fEventBegun)
      nextEvent();
    throw;
  }
  // After a success the chain also steps to the next event time, so each event that filed
  // nanoslices moves the time once.
  nextEvent();
  return true;
}

bool DAQSimulator::getNanoSliceOrder(const std::vector<rawdata::RawDigit>& digits,
                                     nanoslice_order_t& order) const {
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  Sorter sorter;
  for (const rawdata::RawDigit& digit : digits)
    sorter.addNumber(
        OrderingWeight(map->encodeDChan(digit.Channel()), static_cast<feb_timestamp>(digit.TDC())));
  sorter.sort();
  sorter.getIndeces(order);
  return true;
}

bool DAQSimulator::fillMicroSlices(const std::vector<rawdata::RawDigit>& digits) {
  const Configuration* settings = Configuration::getInstance();
  const daqchannelmap::DAQChannelMap* map = ChannelMap();

  // Which digits the chain files, in nanoslice order; the others are skipped with a warning.
  std::vector<PreparedDigit> prepared;
  prepared.reserve(digits.size());
  std::vector<std::string> skipped;
  Sorter sorter;
  // The checks run before anything is filed. A digit with no DCM, a negative time or a time beyond
  // the event window is only reported, so generateNanoSlice's own checks cannot throw for it
  // later.
  for (const rawdata::RawDigit& digit : digits) {
    PreparedDigit entry{&digit, nullptr, 0, static_cast<std::uint32_t>(digit.TDC())};
    const char* reason = nullptr;
    try {
      entry.daqChannel = map->encodeDChan(digit.Channel());
      entry.dcm = findDCMSimulator(entry.daqChannel);
    } catch (const cet::exception&) {
      // encodeDChan: the detector has no such channel.
    }
    if (!entry.dcm)
      reason = "no DCM of the detector reads its channel";
    else if (digit.TDC() < 0)
      reason = "its time is negative";
    else if (!DCMSimulator::isInEventWindow(entry.time))
      reason = "its time lies beyond the event window";
    if (reason) {
      std::ostringstream warning;
      warning << "DAQSimulator: skipped the digit of channel " << digit.Channel() << " (plane "
              << (digit.Channel() >> 16) << ", cell " << (digit.Channel() & 0xFFFF) << ") at time "
              << digit.TDC() << ": " << reason << "\n";
      skipped.push_back(warning.str());
      continue;
    }
    // The sorter gets one weight per prepared digit, so the indices it returns point into
    // prepared, not into digits. With digits A, B and C where A is skipped, index 0 is B.
    sorter.addNumber(OrderingWeight(entry.daqChannel, entry.time));
    prepared.push_back(entry);
  }
  sorter.sort();
  const nanoslice_order_t order = sorter.getIndeces();

  // The pulse heights: a digit whose own values break its version's convention refuses the
  // whole event here, before anything of it is filed or reported.
  std::vector<std::uint32_t> pulseHeights(prepared.size());
  for (std::size_t i = 0; i < prepared.size(); ++i)
    pulseHeights[i] =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(prepared[i].digit->ADC()));

  // Warnings are printed only after every pulse height has been taken, so a refused event reports
  // nothing.
  for (const std::string& warning : skipped)
    std::cout << warning;
  fSkippedDigits += skipped.size();
  // From here on the event has used its time, and a failure still makes processEvent call
  // nextEvent.
  fEventBegun = true;
  // Version 1 nanoslices carry four values with the pulse height first; any other version carries
  // the pulse height alone.
  const bool versionOne = settings->getNanoSliceVersion() == 1;
  // The order goes DCM by DCM: each DCM's micro-slices are packed once its last digit is filed,
  // while they are still in the cache.
  DCMSimulator* filling = nullptr;
  for (const std::uint32_t index : order) {
    const PreparedDigit& entry = prepared[index];
    // A DCM whose digits came back after another DCM's would be repacked from its first bin, since
    // filing a nanoslice clears its packed state.
    if (filling && entry.dcm != filling)
      filling->packMicroSlices();
    filling = entry.dcm;
    const std::uint32_t values[] = {pulseHeights[index], 1u, 2u, 1234u};
    entry.dcm->generateNanoSlice(entry.daqChannel, entry.time,
                                 std::span<const std::uint32_t>(values, versionOne ? 4 : 1));
  }
  // Every DCM writes its micro-slice file each event, including a DCM that got no digit.
  for (const auto& row : fDCMs)
    for (const auto& dcm : row)
      dcm->writeMicroSlices();
  return true;
}

bool DAQSimulator::fillMilliSlices(std::vector<daqdataformats::RawMilliSlice*>& milliSlices) {
  for (const auto& row : fDCMs)
    for (const auto& dcm : row) {
      // The pointers lead to each DCM's own milli-slice, whose contents that DCM's nextEvent
      // resets.
      milliSlices.push_back(dcm->fillMilliSlice());
      dcm->writeMilliSlices();
    }
  return true;
}

bool DAQSimulator::fillDataBlocks(const std::vector<daqdataformats::RawMilliSlice*>& milliSlices,
                                  daqdataformats::RawTrigger* trigger,
                                  std::vector<daqdataformats::RawDataBlock*>& dataBlocks) {
  if (milliSlices.empty())
    return true;
  // All DCMs start at destination 1 and step the same way in nextEvent, so the first milli-slice's
  // destination stands for all. Every buffer node gets a block, and only that node's block holds
  // the milli-slices. With 3 nodes, the events go to nodes 1, 2, 3, 1.
  const std::uint32_t destination = milliSlices.front()->getDestBuffID();
  const std::vector<daqdataformats::RawMilliSlice*> none;
  for (const auto& node : fBufferNodes)
    dataBlocks.push_back(
        node->getDataBlock(node->getBufferNodeID() == destination ? milliSlices : none, trigger));
  return true;
}

bool DAQSimulator::fillEventAndRun(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                                   daqdataformats::RawTrigger* trigger) {
  return fDataLoggerSimulator->produceEvent(dataBlocks, trigger);
}

bool DAQSimulator::nextEvent() {
  fEventBegun = false;
  GlobalEventTime::getInstance()->advanceEventTime();
  for (const auto& row : fDCMs)
    for (const auto& dcm : row)
      dcm->nextEvent();
  if (!Configuration::getInstance()->isProducingJustMicroSlices()) {
    for (const auto& node : fBufferNodes)
      node->nextEvent();
    // The buffer nodes and the logger are stepped only when their stages ran, matching the
    // condition in processEvent.
    fDataLoggerSimulator->nextEvent();
  }
  return true;
}

DCMSimulator* DAQSimulator::getDCMSimulator(daqchannelmap::diblock_t diblock,
                                            daqchannelmap::dcm_id_t dcm) const {
  if (DCMSimulator* found = findDCMSimulator(diblock, dcm))
    return found;
  throw cet::exception("DAQSimulator")
      << "diblock " << diblock << " DCM " << dcm << " has no DCM simulator: the chain has "
      << fDCMs.size() << " diblocks\n";
}

DCMSimulator* DAQSimulator::findDCMSimulator(daqchannelmap::dchan daqChannel) const {
  using Map = daqchannelmap::DAQChannelMap;
  // A FEB above 63 has no board in a DCM simulator, which holds boards 0 to 63.
  if (Map::getFEB(daqChannel) > 63)
    return nullptr;
  return findDCMSimulator(Map::getDiBlock(daqChannel), Map::getDCM(daqChannel));
}

DCMSimulator* DAQSimulator::findDCMSimulator(daqchannelmap::diblock_t diblock,
                                             daqchannelmap::dcm_id_t dcm) const {
  // Diblocks and DCMs count from 1. Zero, or any number past the rows built by init, gives no
  // simulator.
  if (diblock == 0 || diblock > fDCMs.size() || dcm == 0 || dcm > fDCMs[diblock - 1].size())
    return nullptr;
  return fDCMs[diblock - 1][dcm - 1].get();
}

bool DAQSimulator::close() {
  // A second call does nothing, so the destructor's call after an explicit close neither closes
  // twice nor prints the count again.
  if (fClosed)
    return true;
  fClosed = true;
  std::string failures;
  // Each closing step runs even after an earlier one failed. The cet::exception messages are
  // gathered and thrown together at the end, while any other exception leaves at once.
  auto attempt = [&failures](auto&& closing) {
    try {
      closing();
    } catch (const cet::exception& e) {
      failures += e.message();
    }
  };
  for (const auto& row : fDCMs)
    for (const auto& dcm : row)
      attempt([&dcm] { dcm->close(); });
  if (fGlobalTrigger)
    attempt([this] { fGlobalTrigger->close(); });
  if (fDataLoggerSimulator)
    attempt([this] { fDataLoggerSimulator->close(); });
  // The count covers every digit skipped since the chain was made.
  std::cout << "DAQSimulator: " << fSkippedDigits << " digits skipped\n";
  if (!failures.empty())
    throw cet::exception("DAQSimulator") << "the chain could not finish its files:\n" << failures;
  return true;
}

bool DAQSimulator::print() const {
  const std::string line(89, '=');
  std::cout << line << std::endl;
  std::cout << "DAQ Simulator Version " << Configuration::getInstance()->getDAQSimulatorVersion()
            << ".00" << std::endl;
  std::cout << line << std::endl;
  return true;
}

bool DAQSimulator::print(const std::vector<rawdata::RawDigit>& digits,
                         const nanoslice_order_t& order) const {
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  for (const std::uint32_t index : order) {
    // at throws std::out_of_range for an index past the end of digits.
    const rawdata::RawDigit& digit = digits.at(index);
    const daqchannelmap::dchan daqChannel = digit.DaqChannel();
    std::cout << " DIB " << map->getDiBlock(daqChannel) << " DCM " << map->getDCM(daqChannel)
              << " FEB " << map->getFEB(daqChannel) << " TIME "
              << static_cast<std::uint32_t>(digit.TDC()) << " PIX " << map->getPixel(daqChannel)
              << "\n";
  }
  return true;
}

} // namespace mcdatadaq

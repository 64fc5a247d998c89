#include "DuraDazoVID/DAQSimulator.h"

#include "CMap/CMap.h"
#include "DAQDataFormats/RawDataBlockHeader.h"
#include "DAQDataFormats/RawEventHeader.h"
#include "DAQDataFormats/RawMicroBlock.h"
#include "DAQDataFormats/RawMicroSlice.h"
#include "DAQDataFormats/RawMilliSliceHeader.h"
#include "DAQDataFormats/RawNanoSlice.h"
#include "DAQDataFormats/RawTrigger.h"
#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/GlobalEventTime.h"
#include "DuraDazoVID/Sorter.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"

#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace mcdatadaq {

namespace {

/// The channel map of the CMap service's detector.
daqchannelmap::DAQChannelMap* ChannelMap() {
  return art::ServiceHandle<cmap::CMap>()->Map();
}

/// A digit made ready for its DCM: every check done, nothing filed yet.
struct PreparedDigit {
  DCMSimulator* dcm;
  daqchannelmap::dchan daqChannel;
  std::uint32_t time;
  std::vector<std::uint32_t> values;
};

/// Refuses, before anything of it is filed, an event whose records would outgrow their room:
/// a micro-slice, a DCM's milli-slice, the data block that receives every milli-slice of the
/// event, or the event record (the trigger and one block per buffer node). The sizes follow the
/// records' layouts: every bin up to a DCM's highest one is a micro-slice, empty or not.
void CheckEventFits(const std::vector<PreparedDigit>& prepared, std::uint32_t microsliceDT,
                    bool justMicroSlices, std::size_t bufferNodes) {
  using namespace daqdataformats;
  // Nanoslice words per (diblock, DCM) and time bin.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::map<std::uint32_t, std::uint64_t>>
      nanoSliceWords;
  for (const PreparedDigit& digit : prepared)
    nanoSliceWords[{digit.dcm->getDiblockNumber(), digit.dcm->getDCMNumber()}]
                  [digit.time / microsliceDT] += RawNanoSlice::kHeaderWords + digit.values.size();

  std::uint64_t microBlockWords = 0;
  for (const auto& [dcm, bins] : nanoSliceWords) {
    const std::uint64_t microSlices = bins.rbegin()->first + 1ull;
    std::uint64_t microSliceWords = microSlices * RawMicroSlice::kHeaderWords;
    for (const auto& [bin, words] : bins) {
      if (RawMicroSlice::kHeaderWords + words > DCMSimulator::kMicroSliceMaxWords)
        throw cet::exception("DAQSimulator")
            << "diblock " << dcm.first << " DCM " << dcm.second << ": micro-slice " << bin
            << " of the event would take " << RawMicroSlice::kHeaderWords + words
            << " words, more than the " << DCMSimulator::kMicroSliceMaxWords
            << " a micro-slice holds; the event is refused\n";
      microSliceWords += words;
    }
    const std::uint64_t milliSliceWords = RawMilliSliceHeader::kHeaderWords + microSliceWords;
    if (!justMicroSlices && milliSliceWords > DCMSimulator::kMilliSliceMaxWords)
      throw cet::exception("DAQSimulator")
          << "diblock " << dcm.first << " DCM " << dcm.second << ": the milli-slice of the event "
          << "would take " << milliSliceWords << " words, more than the "
          << DCMSimulator::kMilliSliceMaxWords << " a milli-slice holds; the event is refused\n";
    microBlockWords += microSlices * RawMicroBlock::kHeaderWords + microSliceWords;
  }
  if (justMicroSlices || bufferNodes == 0)
    return;
  // The milli-slices of an event all go to one of the buffer nodes; the others add empty blocks.
  const std::uint64_t dataBlockWords = RawDataBlockHeader::kHeaderWords + microBlockWords;
  if (dataBlockWords > BufferNodeSimulator::kDataBlockMaxWords)
    throw cet::exception("DAQSimulator")
        << "the data block of the event would take " << dataBlockWords << " words, more than the "
        << BufferNodeSimulator::kDataBlockMaxWords << " a data block holds; the event is refused\n";
  const std::uint64_t eventWords = RawEventHeader::kHeaderWords + RawTrigger::kWords +
                                   dataBlockWords +
                                   (bufferNodes - 1) * RawDataBlockHeader::kHeaderWords;
  if (eventWords > DataLoggerSimulator::kEventMaxWords)
    throw cet::exception("DAQSimulator")
        << "the event record would take " << eventWords << " words, more than the "
        << DataLoggerSimulator::kEventMaxWords << " an event record holds; the event is refused\n";
}

} // namespace

DAQSimulator::DAQSimulator() {
  print();
}

DAQSimulator::~DAQSimulator() {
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
  const std::uint32_t diblocks = map->getTotalNumberOfDiblocks();
  for (daqchannelmap::diblock_t diblock = 1; diblock <= diblocks; ++diblock) {
    const daqchannelmap::dchan first =
        daqchannelmap::DAQChannelMap::encodeDChan(detector, diblock, 1, 1, 1);
    const std::uint32_t dcms = map->getNumberOfDCM(map->getDiBlockType(first));
    std::vector<std::unique_ptr<DCMSimulator>> row;
    for (daqchannelmap::dcm_id_t dcm = 1; dcm <= dcms; ++dcm)
      row.push_back(std::make_unique<DCMSimulator>(diblock, dcm));
    fDCMs.push_back(std::move(row));
  }
  for (std::uint32_t node = 1; node <= settings->getNumberOfBufferNodes(); ++node)
    fBufferNodes.push_back(std::make_unique<BufferNodeSimulator>(node));
  fGlobalTrigger = std::make_unique<GlobalTriggerSimulator>();
  fDataLoggerSimulator = std::make_unique<DataLoggerSimulator>();
  return true;
}

bool DAQSimulator::processEvent(const std::vector<rawdata::RawDigit>& digits) {
  if (!fGlobalTrigger)
    throw cet::exception("DAQSimulator")
        << "processEvent called before init: the chain is not built\n";
  std::cout << "Producing Microslices\n";
  fillMicroSlices(digits);
  std::cout << "End of Producing Microslices\n";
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
  nextEvent();
  return true;
}

bool DAQSimulator::getNanoSliceOrder(const std::vector<rawdata::RawDigit>& digits,
                                     nanoslice_order_t& order) const {
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  const NanoSliceOrder* ordering = NanoSliceOrder::getInstance();
  Sorter sorter;
  for (const rawdata::RawDigit& digit : digits) {
    const daqchannelmap::dchan daqChannel = map->encodeDChan(digit.Channel());
    sorter.addNumber(ordering->calculateOrderingWeight(
        map->getDiBlock(daqChannel), map->getDCM(daqChannel), map->getFEB(daqChannel),
        map->getPixel(daqChannel), static_cast<feb_timestamp>(digit.TDC())));
  }
  sorter.sort();
  sorter.getIndeces(order);
  return true;
}

bool DAQSimulator::fillMicroSlices(const std::vector<rawdata::RawDigit>& digits) {
  const daqdataformats::version_t version = Configuration::getInstance()->getNanoSliceVersion();
  nanoslice_order_t order;
  getNanoSliceOrder(digits, order);

  // Every digit, and the size of every record the event makes, is checked before any DCM is
  // changed, so a refused event leaves nothing half-made behind.
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  std::vector<PreparedDigit> prepared;
  prepared.reserve(order.size());
  for (const std::uint32_t index : order) {
    const rawdata::RawDigit& digit = digits[index];
    PreparedDigit entry;
    entry.daqChannel = map->encodeDChan(digit.Channel());
    entry.dcm = getDCMSimulator(map->getDiBlock(entry.daqChannel), map->getDCM(entry.daqChannel));
    entry.time = static_cast<std::uint32_t>(digit.TDC());
    entry.values.push_back(static_cast<std::uint32_t>(static_cast<std::int32_t>(digit.ADC())));
    if (version == 1)
      entry.values.insert(entry.values.end(), {1u, 2u, 1234u});
    entry.dcm->checkDigit(entry.daqChannel, entry.time);
    prepared.push_back(std::move(entry));
  }
  const Configuration* settings = Configuration::getInstance();
  CheckEventFits(prepared, settings->getMicrosliceDT(), settings->isProducingJustMicroSlices(),
                 fBufferNodes.size());
  for (const PreparedDigit& entry : prepared)
    entry.dcm->generateNanoSlice(entry.daqChannel, entry.time, entry.values);

  for (const auto& row : fDCMs)
    for (const auto& dcm : row)
      dcm->writeMicroSlices();
  return true;
}

bool DAQSimulator::fillMilliSlices(std::vector<daqdataformats::RawMilliSlice*>& milliSlices) {
  for (const auto& row : fDCMs)
    for (const auto& dcm : row) {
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
  GlobalEventTime::getInstance()->advanceEventTime();
  for (const auto& row : fDCMs)
    for (const auto& dcm : row)
      dcm->nextEvent();
  if (!Configuration::getInstance()->isProducingJustMicroSlices()) {
    for (const auto& node : fBufferNodes)
      node->nextEvent();
    fDataLoggerSimulator->nextEvent();
  }
  return true;
}

DCMSimulator* DAQSimulator::getDCMSimulator(daqchannelmap::diblock_t diblock,
                                            daqchannelmap::dcm_id_t dcm) const {
  if (diblock == 0 || diblock > fDCMs.size() || dcm == 0 || dcm > fDCMs[diblock - 1].size())
    throw cet::exception("DAQSimulator")
        << "diblock " << diblock << " DCM " << dcm << " has no DCM simulator: the chain has "
        << fDCMs.size() << " diblocks\n";
  return fDCMs[diblock - 1][dcm - 1].get();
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

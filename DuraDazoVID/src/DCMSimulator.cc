#include "DuraDazoVID/DCMSimulator.h"

#include "CMap/CMap.h"
#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/GlobalEventTime.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"

#include <string>

namespace mcdatadaq {

namespace {

/// The channel map of the CMap service's detector.
daqchannelmap::DAQChannelMap* ChannelMap() {
  return daqchannelmap::DAQChannelMap::getInstance(art::ServiceHandle<cmap::CMap>()->DetId());
}

} // namespace

DCMSimulator::DCMSimulator(daqchannelmap::diblock_t diblock, daqchannelmap::dcm_id_t dcm)
    : fDiblockNumber(diblock), fDCMNumber(dcm), fMilliSlice(kMilliSliceMaxWords, 0) {
  Configuration* settings = Configuration::getInstance();
  const int detector = settings->getDetector();
  if (diblock > 255 || dcm > 31 || detector < 0 || detector > 7)
    throw cet::exception("DAQSimulator")
        << "diblock " << diblock << " DCM " << dcm << " of detector " << detector
        << " does not fit the milli-slice header (diblock up to 255, DCM up to 31, detector up to "
           "7)\n";
  const daqdataformats::version_t version = settings->getNanoSliceVersion();
  for (std::uint32_t feb = 0; feb < fFrontEndBoards.size(); ++feb)
    fFrontEndBoards[feb] = std::make_unique<daqdataformats::FEBSimulator>(feb, version);

  daqdataformats::RawMilliSliceHeader header = fMilliSlice.getHeader();
  header.setDetId(static_cast<std::uint32_t>(detector));
  header.setDiblockId(fDiblockNumber);
  header.setDCMId(fDCMNumber);
  header.setMonteCarloFlag(true);
  header.setComplete(true);
  header.setDestBuffID(1);

  const std::string name =
      "_Diblock" + std::to_string(fDiblockNumber) + "_Dcmnum" + std::to_string(fDCMNumber);
  fOutputMicroslicesFile = settings->openFile(settings->getFullFileName("MicroSlices" + name));
  settings->writeDAQSimulatorVersionIntoFile(fOutputMicroslicesFile);
  if (settings->isProducingMilliSlices()) {
    fOutputMillislicesFile = settings->openFile(settings->getFullFileName("MilliSlices" + name));
    settings->writeDAQSimulatorVersionIntoFile(fOutputMillislicesFile);
  }
}

void DCMSimulator::checkDigit(daqchannelmap::dchan daqChannel, std::uint32_t time) const {
  const daqchannelmap::feb_t feb = daqchannelmap::DAQChannelMap::getFEB(daqChannel);
  if (feb >= fFrontEndBoards.size())
    throw cet::exception("DAQSimulator")
        << "DAQ channel " << daqChannel << " names FEB " << feb
        << ", beyond the 64 boards of diblock " << fDiblockNumber << " DCM " << fDCMNumber << "\n";
  const std::uint32_t bin = time / Configuration::getInstance()->getMicrosliceDT();
  if (bin >= kMaxMicroSlicesPerEvent)
    throw cet::exception("DAQSimulator")
        << "DAQ channel " << daqChannel << " at time " << time << " (diblock " << fDiblockNumber
        << " DCM " << fDCMNumber << ") falls in micro-slice " << bin << ", beyond the "
        << kMaxMicroSlicesPerEvent << " a DCM holds in one event\n";
}

bool DCMSimulator::generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time,
                                     std::span<const std::uint32_t> values) {
  checkDigit(daqChannel, time);
  const daqchannelmap::DAQChannelMap* map = ChannelMap();
  const daqchannelmap::feb_t feb = map->getFEB(daqChannel);
  const daqchannelmap::pixel_t pixel = map->getPixel(daqChannel);
  const auto nanoSliceTime =
      static_cast<std::uint32_t>(time + GlobalEventTime::getInstance()->getGlobalEventTime());
  daqdataformats::FEBSimulator* board = getFEBSimulator(feb);
  board->generateNanoSlice(pixel, nanoSliceTime, values);
  return fillMicroSlice(time / Configuration::getInstance()->getMicrosliceDT(),
                        board->getLastNanoSlice());
}

bool DCMSimulator::generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time,
                                     std::uint32_t value) {
  const std::uint32_t values[] = {value};
  return generateNanoSlice(daqChannel, time, values);
}

daqdataformats::FEBSimulator* DCMSimulator::getFEBSimulator(daqchannelmap::feb_t feb) {
  if (feb >= fFrontEndBoards.size())
    throw cet::exception("DAQSimulator")
        << "FEB " << feb << " requested from diblock " << fDiblockNumber << " DCM " << fDCMNumber
        << ", which has 64 boards\n";
  return fFrontEndBoards[feb].get();
}

bool DCMSimulator::fillMicroSlice(std::uint32_t bin, daqdataformats::RawNanoSlice* nanoSlice) {
  if (bin >= kMaxMicroSlicesPerEvent)
    throw cet::exception("DAQSimulator")
        << "micro-slice " << bin << " of diblock " << fDiblockNumber << " DCM " << fDCMNumber
        << " is beyond the " << kMaxMicroSlicesPerEvent << " a DCM holds in one event\n";
  for (std::size_t i = fMicroSlice.size(); i <= bin; ++i)
    fMicroSlice.push_back(createMicroSlice(static_cast<std::uint32_t>(i)));
  fMicroSlice[bin]->addNanoSlice(nanoSlice->getBuffer(), true);
  return true;
}

std::unique_ptr<daqdataformats::RawMicroSlice>
DCMSimulator::createMicroSlice(std::uint32_t bin) const {
  auto microSlice = std::make_unique<daqdataformats::RawMicroSlice>(kMicroSliceMaxWords, false, -1);
  microSlice->setMonteCarloFlag(true);
  const std::uint32_t offset = bin * Configuration::getInstance()->getMicrosliceDT();
  microSlice->setTime(GlobalEventTime::getInstance()->getGlobalEventTime() + offset);
  return microSlice;
}

daqdataformats::RawMilliSlice* DCMSimulator::fillMilliSlice() {
  fMilliSlice.getHeader().setTimeStart(GlobalEventTime::getInstance()->getGlobalEventTime());
  for (const auto& microSlice : fMicroSlice)
    fMilliSlice.addMicroSlice(microSlice->getBuffer(), false, false);
  fMilliSlice.close(false);
  return &fMilliSlice;
}

bool DCMSimulator::writeMicroSlices() {
  Configuration* settings = Configuration::getInstance();
  for (const auto& microSlice : fMicroSlice)
    settings->writeToFile(fOutputMicroslicesFile, *microSlice);
  fOutputMicroslicesFile.flush();
  return true;
}

bool DCMSimulator::writeMilliSlices() {
  Configuration* settings = Configuration::getInstance();
  if (!settings->isProducingMilliSlices())
    return true;
  settings->writeToFile(fOutputMillislicesFile, fMilliSlice);
  fOutputMillislicesFile.flush();
  return true;
}

bool DCMSimulator::nextEvent() {
  daqdataformats::RawMilliSliceHeader header = fMilliSlice.getHeader();
  header.setSliceSize(daqdataformats::RawMilliSliceHeader::kHeaderWords);
  header.setMicrosliceNumber(0);
  header.advanceMilliSliceSEQ();
  // The destination goes round the configured buffer nodes 1 to N, so that every event's
  // milli-slices reach a node; without buffer nodes it just steps within its 10 bits.
  const std::uint32_t nodes = Configuration::getInstance()->getNumberOfBufferNodes();
  const std::uint32_t current = header.getDestBuffID();
  header.setDestBuffID(nodes == 0 ? (current + 1) & 0x3FF : current % nodes + 1);
  fMicroSlice.clear();
  return true;
}

} // namespace mcdatadaq

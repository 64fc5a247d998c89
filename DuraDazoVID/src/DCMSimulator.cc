/*
 * Simulates one DCM. Its 64 front-end boards turn digits into nanoslices, which are filed into
 * micro-slices by time bin within the event and packed, in bin order, into the DCM's one
 * milli-slice. Each event the micro-slice file gets the packed micro-slices, and when wanted the
 * milli-slice file gets the whole milli-slice. nextEvent then empties the milli-slice, keeps
 * micro-slices for reuse and moves the destination buffer node on. fPacked records whether the
 * milli-slice matches the micro-slices filed so far.
 */
#include "DuraDazoVID/DCMSimulator.h"

#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/GlobalEventTime.h"
#include "cetlib_except/exception.h"

#include <string>
#include <utility>

namespace mcdatadaq {

DCMSimulator::DCMSimulator(daqchannelmap::diblock_t diblock, daqchannelmap::dcm_id_t dcm)
    : fDiblockNumber(diblock), fDCMNumber(dcm), fMilliSlice(kMilliSliceRoom, 0) {
  Configuration* settings = Configuration::getInstance();
  const int detector = settings->getDetector();
  // These are the widths the milli-slice header gives these fields. Checking them here stops the
  // chain before any file of this DCM is opened.
  if (diblock > 255 || dcm > 31 || detector < 0 || detector > 7)
    throw cet::exception("DAQSimulator")
        << "diblock " << diblock << " DCM " << dcm << " of detector " << detector
        << " does not fit the milli-slice header (diblock up to 255, DCM up to 31, detector up to "
           "7)\n";
  const daqdataformats::version_t version = settings->getNanoSliceVersion();
  fFrontEndBoards.reserve(64);
  for (std::uint32_t feb = 0; feb < 64; ++feb)
    fFrontEndBoards.emplace_back(feb, version);

  daqdataformats::RawMilliSliceHeader header = fMilliSlice.getHeader();
  header.setDetId(static_cast<std::uint32_t>(detector));
  header.setDiblockId(fDiblockNumber);
  header.setDCMId(fDCMNumber);
  header.setMonteCarloFlag(true);
  header.setComplete(true);
  // Destination 1 is the first buffer node; nextEvent then steps it round the nodes.
  header.setDestBuffID(1);

  // For diblock 3 and DCM 2 the parts are "MicroSlices_Diblock3_Dcmnum2" and
  // "MilliSlices_Diblock3_Dcmnum2".
  const std::string name =
      "_Diblock" + std::to_string(fDiblockNumber) + "_Dcmnum" + std::to_string(fDCMNumber);
  fOutputMicroslicesFile = settings->openFile(settings->getFullFileName("MicroSlices" + name));
  // The version word goes first in each file, ahead of the first event's data.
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
  if (!isInEventWindow(time))
    throw cet::exception("DAQSimulator")
        << "DAQ channel " << daqChannel << " at time " << time << " (diblock " << fDiblockNumber
        << " DCM " << fDCMNumber << ") falls in micro-slice "
        << time / Configuration::getInstance()->getMicrosliceDT() << ", beyond the event window of "
        << kMaxMicroSlicesPerEvent << " micro-slices\n";
}

bool DCMSimulator::isInEventWindow(std::uint32_t time) {
  // With a width of 320, time 639 is in bin 1 and time 640 in bin 2. A Configuration built from a
  // parameter set refuses a width of 0.
  return time / Configuration::getInstance()->getMicrosliceDT() < kMaxMicroSlicesPerEvent;
}

bool DCMSimulator::generateNanoSlice(daqchannelmap::dchan daqChannel, std::uint32_t time,
                                     std::span<const std::uint32_t> values) {
  checkDigit(daqChannel, time);
  const daqchannelmap::feb_t feb = daqchannelmap::DAQChannelMap::getFEB(daqChannel);
  const daqchannelmap::pixel_t pixel = daqchannelmap::DAQChannelMap::getPixel(daqChannel);
  // The nanoslice carries the absolute time, event time plus digit time, cut to 32 bits. The bin
  // below uses the digit's time within the event.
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
  return &fFrontEndBoards[feb];
}

bool DCMSimulator::fillMicroSlice(std::uint32_t bin, daqdataformats::RawNanoSlice* nanoSlice) {
  if (bin >= kMaxMicroSlicesPerEvent)
    throw cet::exception("DAQSimulator")
        << "micro-slice " << bin << " of diblock " << fDiblockNumber << " DCM " << fDCMNumber
        << " is beyond the event window of " << kMaxMicroSlicesPerEvent << " micro-slices\n";
  // The bins below the requested one are prepared too, empty, so that packing in bin order covers
  // every bin. With no bins yet, bin 2 prepares bins 0, 1 and 2 and sets the count to 3.
  if (bin >= fMicroSliceCount) {
    const std::uint64_t eventTime = GlobalEventTime::getInstance()->getGlobalEventTime();
    const std::uint32_t width = Configuration::getInstance()->getMicrosliceDT();
    for (std::uint32_t i = fMicroSliceCount; i <= bin; ++i) {
      // A micro-slice kept from an earlier event is emptied and reused, else one is made.
      if (i < fMicroSlice.size()) {
        fMicroSlice[i].clear();
        // A reused micro-slice gets the start time of its bin in this event, event time plus bin
        // times width, the same time createMicroSlice gives a new one.
        fMicroSlice[i].setTime(eventTime + i * width);
      } else {
        fMicroSlice.push_back(createMicroSlice(i));
      }
    }
    fMicroSliceCount = bin + 1;
  }
  fMicroSlice[bin].addNanoSlice(nanoSlice->getBuffer(), true);
  // Any new nanoslice makes the packed milli-slice out of date, so the next pack rebuilds it from
  // the first bin.
  fPacked = false;
  return true;
}

daqdataformats::RawMicroSlice DCMSimulator::createMicroSlice(std::uint32_t bin) const {
  daqdataformats::RawMicroSlice microSlice(kMicroSliceRoom, false, -1);
  microSlice.setMonteCarloFlag(true);
  const std::uint32_t offset = bin * Configuration::getInstance()->getMicrosliceDT();
  microSlice.setTime(GlobalEventTime::getInstance()->getGlobalEventTime() + offset);
  return microSlice;
}

daqdataformats::RawMilliSlice* DCMSimulator::fillMilliSlice() {
  // The milli-slice starts at the event time. Packing does nothing if no nanoslice was filed since
  // the last pack.
  fMilliSlice.getHeader().setTimeStart(GlobalEventTime::getInstance()->getGlobalEventTime());
  packMicroSlices();
  fMilliSlice.close(false);
  return &fMilliSlice;
}

void DCMSimulator::packMicroSlices() {
  if (fPacked)
    return;
  daqdataformats::RawMilliSliceHeader header = fMilliSlice.getHeader();
  // Packing starts over from a milli-slice holding only its header, then appends each bin's
  // micro-slice in order.
  header.setSliceSize(daqdataformats::RawMilliSliceHeader::kHeaderWords);
  header.setMicrosliceNumber(0);
  for (std::uint32_t bin = 0; bin < fMicroSliceCount; ++bin)
    fMilliSlice.addMicroSlice(fMicroSlice[bin].getBuffer(), false, false);
  fPacked = true;
}

bool DCMSimulator::writeMicroSlices() {
  // The micro-slices in bin order are the milli-slice's words after its header: one copy
  // serves both files.
  packMicroSlices();
  const std::span<const std::uint32_t> packed = fMilliSlice.words();
  const auto header = daqdataformats::RawMilliSliceHeader::kHeaderWords;
  fOutputMicroslicesFile.writeAndFlush(packed.data() + header, packed.size() - header);
  return true;
}

bool DCMSimulator::writeMilliSlices() {
  // The milli-slice file is opened only when milli-slices are wanted, so the same setting gates
  // this write.
  if (!Configuration::getInstance()->isProducingMilliSlices())
    return true;
  fOutputMillislicesFile.writeAndFlush(fMilliSlice.getBuffer(), fMilliSlice.sizeofdata());
  return true;
}

bool DCMSimulator::nextEvent() {
  daqdataformats::RawMilliSliceHeader header = fMilliSlice.getHeader();
  header.setSliceSize(daqdataformats::RawMilliSliceHeader::kHeaderWords);
  header.setMicrosliceNumber(0);
  fPacked = false;
  // The sequence number advances once per event.
  header.advanceMilliSliceSEQ();
  // The destination goes round the configured buffer nodes 1 to N, so that every event's
  // milli-slices reach a node; without buffer nodes it just steps within its 10 bits.
  const std::uint32_t nodes = Configuration::getInstance()->getNumberOfBufferNodes();
  const std::uint32_t current = header.getDestBuffID();
  // With 3 nodes the destination goes 1, 2, 3, 1, since 3 % 3 + 1 = 1.
  header.setDestBuffID(nodes == 0 ? (current + 1) & 0x3FF : current % nodes + 1);
  // The event's micro-slices are kept for the bins of the next events; beyond twice what this
  // event needed, they are let go.
  if (fMicroSlice.size() > 2 * std::size_t{fMicroSliceCount})
    fMicroSlice.erase(fMicroSlice.begin() + fMicroSliceCount, fMicroSlice.end());
  // For example, 10 bins used with 25 kept leaves 10. The count goes back to 0, so the next
  // event's first nanoslice reinitialises the bins it needs.
  fMicroSliceCount = 0;
  return true;
}

bool DCMSimulator::close() {
  // Both files are closed even when the first fails, and their failures come back as one
  // cet::exception.
  OutputFile::closeAll({&fOutputMicroslicesFile, &fOutputMillislicesFile});
  return true;
}

} // namespace mcdatadaq

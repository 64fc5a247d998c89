#include "DuraDazoVID/DataLoggerSimulator.h"

#include "DuraDazoVID/Configuration.h"

#include <exception>
#include <iostream>

namespace mcdatadaq {

DataLoggerSimulator::DataLoggerSimulator()
    : fCurrentEvent(kEventMaxWords, 1), fCurrentRunHeader(0) {
  fCurrentEvent.setRunNumber(1);
  fCurrentEvent.setSubrun(1);
  fCurrentEvent.setEventNumber(1);
  Configuration* settings = Configuration::getInstance();
  if (settings->isProducingJustMicroSlices())
    return;
  fOutputEventFile = settings->openFile(settings->getFullFileName("Events"));
  if (settings->isProducingRunObject())
    fOutputRunFile = settings->openFile(settings->getFullFileName("Run"));
}

DataLoggerSimulator::~DataLoggerSimulator() {
  std::cout << "Destructing DataLoggerSimulator" << std::endl;
  // A destructor cannot throw: failures are reported on standard error, and a failed events
  // file does not keep the run record from being finished.
  try {
    fOutputEventFile.close();
  } catch (const std::exception& e) {
    std::cerr << "DataLoggerSimulator: " << e.what() << '\n';
  }
  try {
    if (fOutputRunFile.isOpen()) {
      fCurrentRunHeader.close();
      writeRun();
      fOutputRunFile.close();
    }
  } catch (const std::exception& e) {
    std::cerr << "DataLoggerSimulator: " << e.what() << '\n';
  }
}

bool DataLoggerSimulator::produceEvent(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                                       daqdataformats::RawTrigger* trigger) {
  fCurrentEvent.setTrigger(trigger->getBuffer());
  for (const daqdataformats::RawDataBlock* block : dataBlocks)
    fCurrentEvent.addDataBlock(block->getBuffer());
  fCurrentEvent.close(false);
  writeEvent();
  if (Configuration::getInstance()->isProducingRunObject())
    writeRun();
  return true;
}

bool DataLoggerSimulator::writeEvent() {
  Configuration::getInstance()->writeToFile(fOutputEventFile, fCurrentEvent);
  fOutputEventFile.flush();
  return true;
}

bool DataLoggerSimulator::writeRun() {
  fCurrentRunHeader.addRunSize(fCurrentEvent.sizeofdata());
  fCurrentRunHeader.advanceEventNumber();
  Configuration::getInstance()->writeToFile(fOutputRunFile, fCurrentRunHeader);
  fOutputRunFile.flush();
  return true;
}

bool DataLoggerSimulator::nextEvent() {
  daqdataformats::RawEventHeader header = fCurrentEvent.getHeader();
  header.setDataBlockNumber(0);
  header.setEventSize(header.sizeofdata() + fCurrentEvent.getTrigger().sizeofdata());
  header.advanceEventNumber();
  header.setCRCCalculationUsed(false);
  return true;
}

} // namespace mcdatadaq

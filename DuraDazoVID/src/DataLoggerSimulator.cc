/*
 * Assembles simulated event records from a trigger and a set of data blocks and writes each one to
 * an events file. When the settings ask for it, it also keeps a running run record, appends it
 * after every written event and closes it at the end. The constructor opens the files named by the
 * global settings, and opens none when only micro-slices are produced. produceEvent checks the
 * record's size before any block is added or any total is counted. close writes the closed run
 * record and then closes both files together.
 */
#include "DuraDazoVID/DataLoggerSimulator.h"

#include "DuraDazoVID/Configuration.h"
#include "cetlib_except/exception.h"

#include <exception>
#include <iostream>

namespace mcdatadaq {

DataLoggerSimulator::DataLoggerSimulator() : fCurrentEvent(kEventRoom, 1), fCurrentRunHeader(0) {
  fCurrentEvent.setRunNumber(1);
  fCurrentEvent.setSubrun(1);
  fCurrentEvent.setEventNumber(1);
  Configuration* settings = Configuration::getInstance();
  // With only micro-slices produced both files stay unopened, so close finds no run file to write
  // and nothing to close.
  if (settings->isProducingJustMicroSlices())
    return;
  fOutputEventFile = settings->openFile(settings->getFullFileName("Events"));
  if (settings->isProducingRunObject())
    fOutputRunFile = settings->openFile(settings->getFullFileName("Run"));
}

DataLoggerSimulator::~DataLoggerSimulator() {
  std::cout << "Destructing DataLoggerSimulator" << std::endl;
  // close can throw on a failed flush or commit, and an exception must not leave a destructor, so
  // failures here are only printed.
  try {
    close();
  } catch (const std::exception& e) {
    std::cerr << "DataLoggerSimulator: " << e.what();
  }
}

bool DataLoggerSimulator::close() {
  // The closing run record carries the totals as they stand: the events that reached the
  // events file, each counted once.
  if (fOutputRunFile.isOpen()) {
    fCurrentRunHeader.close();
    Configuration::getInstance()->writeToFile(fOutputRunFile, fCurrentRunHeader);
  }
  OutputFile::closeAll({&fOutputEventFile, &fOutputRunFile});
  return true;
}

bool DataLoggerSimulator::produceEvent(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                                       daqdataformats::RawTrigger* trigger) {
  fCurrentEvent.setTrigger(trigger->getBuffer());
  // Starts from the record's size once the trigger is set and adds each block's size, giving the
  // size of the closed record. For example, an event with two empty 6-word blocks and a 6-word
  // header plus 13-word trigger comes to 31 words.
  std::uint64_t words = fCurrentEvent.sizeofdata();
  for (const daqdataformats::RawDataBlock* block : dataBlocks)
    words += block->sizeofdata();
  if (words > kMaxEventWords)
    throw cet::exception("DAQSimulator")
        << "the event record of " << words << " words is beyond the chain's limit of "
        << kMaxEventWords << " words (1 GiB); the event is not written\n";
  // The run size must fit its 32-bit field after this event is counted. The check comes before
  // anything is written, so the events file and the run totals cannot disagree.
  if (Configuration::getInstance()->isProducingRunObject() && !fCurrentRunHeader.hasRoomFor(words))
    throw cet::exception("DAQSimulator")
        << "the run record cannot count an event of " << words << " words: after "
        << fCurrentRunHeader.getEventNumber() << " events its RunSize of "
        << fCurrentRunHeader.getRunSize() << " words would pass "
        << daqdataformats::RawDAQData::kMaxWords
        << " (2^32 - 1), the most its 32-bit field holds; the event is not written\n";
  fCurrentEvent.reserve(words);
  for (const daqdataformats::RawDataBlock* block : dataBlocks)
    fCurrentEvent.addDataBlock(block->getBuffer());
  fCurrentEvent.close(false);
  // The event is written first: if that write throws, writeRun is never reached and the run record
  // does not count the lost event.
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
  // The total grows by the closed event's size. The whole run record is appended each time, so the
  // run file holds one record per written event and then the closed one, e.g. sizes 91, 122, 174,
  // 174.
  fCurrentRunHeader.addRunSize(fCurrentEvent.sizeofdata());
  fCurrentRunHeader.advanceEventNumber();
  Configuration::getInstance()->writeToFile(fOutputRunFile, fCurrentRunHeader);
  fOutputRunFile.flush();
  return true;
}

// Resets the header for the next event: no blocks, a size of header plus trigger (if any), the
// next event number, and no CRC.
bool DataLoggerSimulator::nextEvent() {
  daqdataformats::RawEventHeader header = fCurrentEvent.getHeader();
  header.setDataBlockNumber(0);
  // An event that failed before its trigger was made leaves the record without one.
  header.setEventSize(header.sizeofdata() +
                      (fCurrentEvent.hasTrigger() ? fCurrentEvent.getTrigger().sizeofdata() : 0));
  header.advanceEventNumber();
  header.setCRCCalculationUsed(false);
  return true;
}

} // namespace mcdatadaq

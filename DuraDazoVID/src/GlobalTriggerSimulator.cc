/*
 * Keeps one trigger record that is reused for every event. The constructor fixes its source, clock
 * source, length and mask fields, then opens the trigger file and writes the version word first.
 * getNewTrigger stamps the current global event time, numbers the trigger, appends it to the file
 * and returns the same record.
 */
#include "DuraDazoVID/GlobalTriggerSimulator.h"

#include "DuraDazoVID/Configuration.h"
#include "DuraDazoVID/GlobalEventTime.h"

namespace mcdatadaq {

GlobalTriggerSimulator::GlobalTriggerSimulator() : fTrigger(2) {
  fTrigger.getHeader().setSource(7);
  fTrigger.getTime().setClockSource(255);
  fTrigger.getRange().setTriggerLength(4000);
  fTrigger.getMask().setMonteCarloFlag(1);
  fTrigger.getMask().setTrigMod(0);
  fTrigger.getMask().setPrescale(1);
  Configuration* settings = Configuration::getInstance();
  fOutputTriggerFile = settings->openFile(settings->getFullFileName("TriggerBlocks"));
  settings->writeDAQSimulatorVersionIntoFile(fOutputTriggerFile);
}

daqdataformats::RawTrigger* GlobalTriggerSimulator::getNewTrigger() {
  // The stamp is the event time at the moment of the call, so the clock must already stand at this
  // event's start.
  fTrigger.getTime().setTriggerTimeStamp(GlobalEventTime::getInstance()->getGlobalEventTime());
  daqdataformats::RawTriggerHeader header = fTrigger.getHeader();
  header.setTriggerNumber(header.getTriggerNumber() + 1);
  // The trigger is written and flushed before it is returned, so the file keeps it even if the
  // event is refused later.
  writeTrigger();
  return getTrigger();
}

bool GlobalTriggerSimulator::writeTrigger() {
  Configuration::getInstance()->writeToFile(fOutputTriggerFile, fTrigger);
  fOutputTriggerFile.flush();
  return true;
}

bool GlobalTriggerSimulator::close() {
  fOutputTriggerFile.close();
  return true;
}

} // namespace mcdatadaq

#pragma once

#include "DAQDataFormats/RawTrigger.h"
#include "DuraDazoVID/OutputFile.h"

namespace mcdatadaq {

/// The global trigger: one trigger record renewed per event (number + 1, time stamp = event
/// start) and written to <OutputDir>/<FileName>_TriggerBlocks.raw after the version word.
class GlobalTriggerSimulator {
public:
  /// Sets the fixed fields (source 7, clock source 255, length 4000, Monte Carlo flag 1,
  /// trigger modifier 0, prescale 1) and opens the file with its version word; throws
  /// cet::exception ("DAQSimulator") when the file cannot be opened.
  GlobalTriggerSimulator();

  daqdataformats::RawTrigger* getTrigger() { return &fTrigger; }
  /// Renews the trigger for the current event and writes it; returns it.
  daqdataformats::RawTrigger* getNewTrigger();
  /// Writes the trigger record to the trigger-blocks file and flushes it.
  bool writeTrigger();
  /// Closes the file; throws cet::exception ("DAQSimulator") naming it when its last words
  /// cannot be written or it cannot be closed.
  bool close();

private:
  OutputFile fOutputTriggerFile;
  daqdataformats::RawTrigger fTrigger;
};

} // namespace mcdatadaq

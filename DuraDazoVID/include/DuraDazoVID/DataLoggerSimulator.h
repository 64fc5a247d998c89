#pragma once

#include "DAQDataFormats/RawDataBlock.h"
#include "DAQDataFormats/RawEvent.h"
#include "DAQDataFormats/RawRunHeader.h"
#include "DAQDataFormats/RawTrigger.h"
#include "DuraDazoVID/OutputFile.h"

#include <vector>

namespace mcdatadaq {

/// The data logger: assembles each event record from the trigger and the data blocks and
/// writes it to <OutputDir>/<FileName>_Events.raw (unless ProduceJustMicroSlices); keeps a run
/// record that it writes after every event and once more at its end to ..._Run.raw (with
/// FillRunObject). Neither file has a version word.
class DataLoggerSimulator {
public:
  /// Largest size of the event record, in 32-bit words.
  static constexpr std::uint32_t kEventMaxWords = 0x40000;

  /// Event record of up to 0x40000 words (run, subrun and event number 1) and run record;
  /// opens the files the settings ask for; throws cet::exception ("DAQSimulator") when one
  /// cannot be opened.
  DataLoggerSimulator();
  /// Prints "Destructing DataLoggerSimulator", closes the events file, closes and writes the
  /// run record a last time and closes the run file. Failures are written to standard error.
  ~DataLoggerSimulator();

  /// Sets the trigger, adds every block (empty ones too), closes and writes the event, and
  /// writes the run record when wanted; returns true.
  bool produceEvent(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                    daqdataformats::RawTrigger* trigger);
  /// Writes the event record to the events file.
  bool writeEvent();
  /// Adds the event's size and one event to the run record and writes it to the run file.
  bool writeRun();
  /// Drops the event's blocks (keeping its trigger) and advances its event number.
  bool nextEvent();

private:
  daqdataformats::RawEvent fCurrentEvent;
  daqdataformats::RawRunHeader fCurrentRunHeader;
  OutputFile fOutputEventFile;
  OutputFile fOutputRunFile;
};

} // namespace mcdatadaq

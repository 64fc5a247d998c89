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
/// record of the events written (their number and summed sizes) that it writes after every
/// event and, closed, once more at its end to ..._Run.raw (with FillRunObject). Neither file has
/// a version word.
class DataLoggerSimulator {
public:
  /// Room reserved for the event record when it first grows, in 32-bit words (it grows beyond).
  static constexpr std::uint32_t kEventRoom = 0x40000;
  /// The largest event record the chain writes, in 32-bit words: 2^28 (1 GiB), what the socket
  /// input accepts by default. A far-detector event whose 168 DCMs each fill the whole event
  /// window takes some 75.6 million words before its hits, leaving room for 64 million more.
  static constexpr std::uint32_t kMaxEventWords = 1u << 28;

  /// Event record (run, subrun and event number 1) and run record; opens the files the
  /// settings ask for; throws cet::exception ("DAQSimulator") when one cannot be opened.
  DataLoggerSimulator();
  /// Prints "Destructing DataLoggerSimulator" and closes the files as close() does when that
  /// was not called; failures are then written to standard error.
  ~DataLoggerSimulator();

  /// Sets the trigger, adds every block (empty ones too), closes and writes the event, and
  /// writes the run record when wanted; returns true. Throws cet::exception ("DAQSimulator"),
  /// before the event is assembled or written, when it would take more than kMaxEventWords or,
  /// with the run record, when the run's summed size would pass the 2^32 - 1 words its RunSize
  /// holds.
  bool produceEvent(const std::vector<daqdataformats::RawDataBlock*>& dataBlocks,
                    daqdataformats::RawTrigger* trigger);
  /// Writes the event record to the events file and flushes it.
  bool writeEvent();
  /// Adds the event's size and one event to the run record, writes it to the run file and
  /// flushes that. Called only once the event has reached the events file.
  bool writeRun();
  /// Drops the event's blocks (keeping its trigger) and advances its event number.
  bool nextEvent();
  /// Ends the run: closes the events file, writes the closed run record, holding the totals of
  /// the events written, and closes the run file. Throws cet::exception ("DAQSimulator")
  /// naming each file that failed (every file is closed regardless).
  bool close();

private:
  daqdataformats::RawEvent fCurrentEvent;
  daqdataformats::RawRunHeader fCurrentRunHeader;
  OutputFile fOutputEventFile;
  OutputFile fOutputRunFile;
};

} // namespace mcdatadaq

#pragma once

#include <cstdint>
#include <memory>

namespace daqdataformats {
class RawNanoSlice;
}

namespace mcdatadaq {

/// The process-wide clock of the simulated DAQ chain: the start time of the current event and
/// the step to the next one (unsigned 64-bit, in the units of the DAQ time stamps).
class GlobalEventTime {
public:
  /// The clock; made on the first call with start time 0 and the step EventTimeDifference of
  /// the settings at that moment (later settings do not change it).
  static GlobalEventTime* getInstance();

  /// A clock with step `eventTimeDifference` starting at `globalEventTime`; prints itself.
  GlobalEventTime(std::uint64_t eventTimeDifference, std::uint64_t globalEventTime);
  /// Step 128000000, start 0; prints itself.
  GlobalEventTime();

  /// Moves to the next event: adds the step (wrapping past 2^64 - 1).
  void advanceEventTime();
  std::uint64_t getGlobalEventTime() const { return fGlobalEventTime; }
  /// Start time of the next event, without moving the clock.
  std::uint64_t getNextEventGlobalTime() const { return fGlobalEventTime + fEventTimeDifference; }
  /// Start time plus the nanoslice's own 32-bit time stamp (zero-extended).
  std::uint64_t getNanoSliceGlobalTime(const daqdataformats::RawNanoSlice* nanoSlice) const;
  /// Writes "GlobalEventTime::print :", the start time and the step, one line each.
  void print() const;
  /// Writes the start time between two lines of 30 dashes.
  void printEventTime() const;
  /// Writes the nanoslice's time stamp (as a signed number) and its global time between two
  /// lines of 30 dashes.
  void printNanoSliceTime(const daqdataformats::RawNanoSlice* nanoSlice) const;

private:
  static std::unique_ptr<GlobalEventTime> finstanceID;

  std::uint64_t fEventTimeDifference;
  std::uint64_t fGlobalEventTime;
};

} // namespace mcdatadaq

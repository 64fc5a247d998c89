/*
 * Keeps the simulation's clock, a 64-bit global event time that starts at zero and moves forward
 * by a fixed step on each advanceEventTime call. One lazily created instance is shared, and its
 * step comes from the settings. A nanoslice's global time is the current event time plus its own
 * time stamp, and the print methods show these values.
 */
#include "DuraDazoVID/GlobalEventTime.h"

#include "DAQDataFormats/RawNanoSlice.h"
#include "DuraDazoVID/Configuration.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace mcdatadaq {

std::unique_ptr<GlobalEventTime> GlobalEventTime::finstanceID;

namespace {
const std::string kDashes(30, '-');
} // namespace

GlobalEventTime* GlobalEventTime::getInstance() {
  // The instance is made on first use, so the settings must be in place before the first call, and
  // later changes to EventTimeDifference never reach it.
  if (!finstanceID)
    finstanceID = std::make_unique<GlobalEventTime>(
        static_cast<std::uint64_t>(Configuration::getInstance()->getEventTimeDifference()), 0);
  return finstanceID.get();
}

GlobalEventTime::GlobalEventTime(std::uint64_t eventTimeDifference, std::uint64_t globalEventTime)
    : fEventTimeDifference(eventTimeDifference), fGlobalEventTime(globalEventTime) {
  print();
}

GlobalEventTime::GlobalEventTime() : GlobalEventTime(128000000, 0) {}

void GlobalEventTime::advanceEventTime() {
  // With a step of 1000000 the first event starts at 0, the second at 1000000 and the third at
  // 2000000.
  fGlobalEventTime += fEventTimeDifference;
}

std::uint64_t
GlobalEventTime::getNanoSliceGlobalTime(const daqdataformats::RawNanoSlice* nanoSlice) const {
  // The stamp is widened before the add, so the sum does not wrap at 32 bits: event time 1000000
  // plus stamp 7 gives 1000007.
  return fGlobalEventTime + static_cast<std::uint64_t>(nanoSlice->getTimeStamp());
}

void GlobalEventTime::print() const {
  std::cout << "GlobalEventTime::print :" << std::endl;
  std::cout << "      First Event Time=" << fGlobalEventTime << std::endl;
  std::cout << "      Event Time Difference=" << fEventTimeDifference << std::endl;
}

void GlobalEventTime::printEventTime() const {
  std::cout << kDashes << "\n";
  std::printf("Event time = %llu\n", static_cast<unsigned long long>(fGlobalEventTime));
  std::fflush(stdout);
  std::cout << kDashes << std::endl;
}

void GlobalEventTime::printNanoSliceTime(const daqdataformats::RawNanoSlice* nanoSlice) const {
  std::cout << kDashes << std::endl;
  std::printf("Raw NanoSlice time = %d\n", static_cast<int>(nanoSlice->getTimeStamp()));
  std::printf("Global Nanoslice time = %llu\n",
              static_cast<unsigned long long>(getNanoSliceGlobalTime(nanoSlice)));
  std::fflush(stdout);
  std::cout << kDashes << std::endl;
}

} // namespace mcdatadaq

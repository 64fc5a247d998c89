/*
 * Input source that reads nothing: it numbers runs, subruns and events itself and hands out empty
 * principals with invalid timestamps. nextItemType is a state machine over the runOpen_ and
 * subRunOpen_ flags and the per-run and per-subrun counters. The caller must answer each IsRun
 * with readRun, each IsSubRun with readSubRun and each IsEvent with readEvent, because only those
 * calls open the level and move the counters forward. Events stop once eventsLeft_ reaches zero.
 */
#include "art/Framework/Modules/EmptyEvent.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

namespace art {

// eventsLeft_ adds skipEvents to maxEvents because the processor reads skipped events from this
// source and discards them: maxEvents 10 with skipEvents 3 makes 13 events available.
EmptyEvent::EmptyEvent(fhicl::ParameterSet const& pset, InputSourceDescription& description)
    : registry_{description.productRegistry}, firstRun_{pset.get<RunNumber_t>("firstRun", 1)},
      firstSubRun_{pset.get<SubRunNumber_t>("firstSubRun", 0)}, firstEvent_{pset.get<EventNumber_t>(
                                                                    "firstEvent", 1)},
      eventsPerRun_{pset.get<long>("numberEventsInRun", -1)}, eventsPerSubRun_{pset.get<long>(
                                                                  "numberEventsInSubRun", -1)},
      eventsLeft_{pset.get<long>("maxEvents", -1) + pset.get<long>("skipEvents", 0)},
      run_{firstRun_}, subRun_{firstSubRun_}, event_{firstEvent_} {
  // maxEvents is checked on its own rather than through eventsLeft_, whose sum can be non-negative
  // when maxEvents is -1 (-1 plus skipEvents 5 gives 4).
  if (pset.get<long>("maxEvents", -1) < 0)
    throw Exception(errors::Configuration)
        << "source.maxEvents: EmptyEvent needs a number of events (maxEvents >= 0, or -n N)\n";
  // A negative value means no limit. A value of zero would close the run or subrun before its
  // first event and reopen it forever.
  if (eventsPerRun_ == 0 || eventsPerSubRun_ == 0)
    throw Exception(errors::Configuration)
        << "source.numberEventsIn" << (eventsPerRun_ == 0 ? "Run" : "SubRun") << ": 0 events per "
        << (eventsPerRun_ == 0 ? "run" : "subrun")
        << " would never deliver an event (use -1 for no limit)\n";
}

InputSource::ItemType EmptyEvent::nextItemType() {
  if (eventsLeft_ <= 0)
    return IsStop;
  // A full run is closed and its number advanced here, not in readRun, so this call answers IsRun.
  // With numberEventsInRun 2, the third call after run 1 opens returns IsRun for run 2.
  if (runOpen_ && eventsPerRun_ > 0 && eventsInRun_ >= eventsPerRun_) {
    runOpen_ = false;
    ++run_;
  }
  if (!runOpen_)
    return IsRun;
  // The same rule one level down: a full subrun is closed and its number advanced, so this call
  // answers IsSubRun.
  if (subRunOpen_ && eventsPerSubRun_ > 0 && eventsInSubRun_ >= eventsPerSubRun_) {
    subRunOpen_ = false;
    ++subRun_;
  }
  if (!subRunOpen_)
    return IsSubRun;
  return IsEvent;
}

std::unique_ptr<RunPrincipal> EmptyEvent::readRun() {
  runOpen_ = true;
  subRunOpen_ = false;
  // A new run restarts subrun numbering at firstSubRun_ and needs a fresh subrun before any event,
  // because subRunOpen_ is cleared.
  subRun_ = firstSubRun_;
  eventsInRun_ = 0;
  return std::make_unique<RunPrincipal>(RunID{run_}, Timestamp::invalidTimestamp(), registry_);
}

std::unique_ptr<SubRunPrincipal> EmptyEvent::readSubRun(RunPrincipal const&) {
  subRunOpen_ = true;
  // Event numbers restart at firstEvent_ in every subrun.
  event_ = firstEvent_;
  eventsInSubRun_ = 0;
  return std::make_unique<SubRunPrincipal>(SubRunID{run_, subRun_}, Timestamp::invalidTimestamp(),
                                           registry_);
}

std::unique_ptr<EventPrincipal> EmptyEvent::readEvent(SubRunPrincipal const&) {
  auto event = std::make_unique<EventPrincipal>(EventID{run_, subRun_, event_},
                                                Timestamp::invalidTimestamp(), false, registry_);
  ++event_;
  ++eventsInRun_;
  ++eventsInSubRun_;
  --eventsLeft_;
  return event;
}

} // namespace art

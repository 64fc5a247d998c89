#pragma once

#include "art/Framework/Core/InputSource.h"
#include "art/Framework/Core/InputSourceDescription.h"

namespace fhicl {
class ParameterSet;
}

namespace art {

/// A source of events without products, built into the framework (source module_type
/// "EmptyEvent"). Keys: firstRun (1), firstSubRun (0), firstEvent (1), numberEventsInRun and
/// numberEventsInSubRun (-1: no limit), maxEvents (required to be >= 0 here, since nothing else
/// would end the job; -n sets it). A new subrun starts after numberEventsInSubRun events, a new
/// run after numberEventsInRun events; event numbers start again at firstEvent in every subrun,
/// subrun numbers at firstSubRun in every run. Time stamps are invalid (0); events are not real
/// data.
class EmptyEvent : public InputSource {
public:
  EmptyEvent(fhicl::ParameterSet const& pset, InputSourceDescription& description);

  ItemType nextItemType() override;
  std::unique_ptr<RunPrincipal> readRun() override;
  std::unique_ptr<SubRunPrincipal> readSubRun(RunPrincipal const& run) override;
  std::unique_ptr<EventPrincipal> readEvent(SubRunPrincipal const& subRun) override;

private:
  ProductRegistry const& registry_;
  RunNumber_t firstRun_;
  SubRunNumber_t firstSubRun_;
  EventNumber_t firstEvent_;
  long eventsPerRun_;
  long eventsPerSubRun_;
  long eventsLeft_;

  RunNumber_t run_;
  SubRunNumber_t subRun_;
  EventNumber_t event_;
  long eventsInRun_{0};
  long eventsInSubRun_{0};
  bool runOpen_{false};
  bool subRunOpen_{false};
};

} // namespace art

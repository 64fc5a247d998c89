/*
 * Lets an input source build run, subrun and event principals tied to the job's product registry.
 * Each maker returns a raw pointer that the caller then owns. The overloads taking plain numbers
 * build the id and forward to the id overloads.
 */
#include "art/Framework/IO/Sources/SourceHelper.h"
#include "art/Framework/Core/InputSourceDescription.h"

#include <memory>

namespace art {

SourceHelper::SourceHelper(InputSourceDescription const& description)
    : registry_{&description.productRegistry} {}

RunPrincipal* SourceHelper::makeRunPrincipal(RunID run, Timestamp startTime) const {
  // release hands ownership to the caller, who must delete the principal or adopt it in a smart
  // pointer.
  return std::make_unique<RunPrincipal>(run, startTime, *registry_).release();
}

RunPrincipal* SourceHelper::makeRunPrincipal(RunNumber_t run, Timestamp startTime) const {
  return makeRunPrincipal(RunID{run}, startTime);
}

SubRunPrincipal* SourceHelper::makeSubRunPrincipal(SubRunID const& subRun,
                                                   Timestamp startTime) const {
  return std::make_unique<SubRunPrincipal>(subRun, startTime, *registry_).release();
}

SubRunPrincipal* SourceHelper::makeSubRunPrincipal(RunNumber_t run, SubRunNumber_t subRun,
                                                   Timestamp startTime) const {
  return makeSubRunPrincipal(SubRunID{run, subRun}, startTime);
}

EventPrincipal* SourceHelper::makeEventPrincipal(EventID const& event, Timestamp time,
                                                 bool isRealData) const {
  return std::make_unique<EventPrincipal>(event, time, isRealData, *registry_).release();
}

EventPrincipal* SourceHelper::makeEventPrincipal(RunNumber_t run, SubRunNumber_t subRun,
                                                 EventNumber_t event, Timestamp time,
                                                 bool isRealData) const {
  // For example, run 1, subrun 2, event 3 becomes EventID{1, 2, 3} before forwarding.
  return makeEventPrincipal(EventID{run, subRun, event}, time, isRealData);
}

} // namespace art

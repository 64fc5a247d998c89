#pragma once

#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "canvas/Persistency/Provenance/EventID.h"
#include "canvas/Persistency/Provenance/Timestamp.h"

namespace art {

class ProductRegistry;
struct InputSourceDescription;

/// Makes the run, subrun and event principals a source driver hands to the framework. The
/// principals are new objects owned by whoever receives them (the framework, through Source).
class SourceHelper {
public:
  explicit SourceHelper(InputSourceDescription const& description);

  RunPrincipal* makeRunPrincipal(RunID run, Timestamp startTime) const;
  RunPrincipal* makeRunPrincipal(RunNumber_t run, Timestamp startTime) const;
  SubRunPrincipal* makeSubRunPrincipal(SubRunID const& subRun, Timestamp startTime) const;
  SubRunPrincipal* makeSubRunPrincipal(RunNumber_t run, SubRunNumber_t subRun,
                                       Timestamp startTime) const;
  EventPrincipal* makeEventPrincipal(EventID const& event, Timestamp time,
                                     bool isRealData = true) const;
  EventPrincipal* makeEventPrincipal(RunNumber_t run, SubRunNumber_t subRun, EventNumber_t event,
                                     Timestamp time, bool isRealData = true) const;

private:
  ProductRegistry const* registry_;
};

} // namespace art

/*
 * Adapts a filter to the framework's worker calls. Each do method wraps the principal and the
 * module's description in a non-const Event, Run or SubRun view and returns the hook's own boolean
 * as its result.
 */
#include "art/Framework/Core/EDFilter.h"

namespace art {

bool EDFilter::doEvent(EventPrincipal& principal) {
  Event event{principal, moduleDescription()};
  return filter(event);
}

bool EDFilter::doBeginRun(RunPrincipal& principal) {
  Run run{principal, moduleDescription()};
  return beginRun(run);
}

bool EDFilter::doEndRun(RunPrincipal& principal) {
  Run run{principal, moduleDescription()};
  return endRun(run);
}

bool EDFilter::doBeginSubRun(SubRunPrincipal& principal) {
  SubRun subRun{principal, moduleDescription()};
  return beginSubRun(subRun);
}

bool EDFilter::doEndSubRun(SubRunPrincipal& principal) {
  SubRun subRun{principal, moduleDescription()};
  return endSubRun(subRun);
}

} // namespace art

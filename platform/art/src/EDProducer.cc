/*
 * Adapts a producer to the framework's worker calls. Each do method wraps the principal and the
 * module's description in a non-const Event, Run or SubRun view, calls the matching hook, and
 * returns true whatever the hook did.
 */
#include "art/Framework/Core/EDProducer.h"

namespace art {

bool EDProducer::doEvent(EventPrincipal& principal) {
  Event event{principal, moduleDescription()};
  produce(event);
  return true;
}

bool EDProducer::doBeginRun(RunPrincipal& principal) {
  Run run{principal, moduleDescription()};
  beginRun(run);
  return true;
}

bool EDProducer::doEndRun(RunPrincipal& principal) {
  Run run{principal, moduleDescription()};
  endRun(run);
  return true;
}

bool EDProducer::doBeginSubRun(SubRunPrincipal& principal) {
  SubRun subRun{principal, moduleDescription()};
  beginSubRun(subRun);
  return true;
}

bool EDProducer::doEndSubRun(SubRunPrincipal& principal) {
  SubRun subRun{principal, moduleDescription()};
  endSubRun(subRun);
  return true;
}

} // namespace art

/*
 * Adapts an analyzer to the framework's worker calls. Each do method wraps the principal and the
 * module's description in a const Event, Run or SubRun view, calls the matching hook, and returns
 * true, so an analyzer never reports a failed decision.
 */
#include "art/Framework/Core/EDAnalyzer.h"

namespace art {

bool EDAnalyzer::doEvent(EventPrincipal& principal) {
  Event const event{principal, moduleDescription()};
  analyze(event);
  return true;
}

bool EDAnalyzer::doBeginRun(RunPrincipal& principal) {
  Run const run{principal, moduleDescription()};
  beginRun(run);
  return true;
}

bool EDAnalyzer::doEndRun(RunPrincipal& principal) {
  Run const run{principal, moduleDescription()};
  endRun(run);
  return true;
}

bool EDAnalyzer::doBeginSubRun(SubRunPrincipal& principal) {
  SubRun const subRun{principal, moduleDescription()};
  beginSubRun(subRun);
  return true;
}

bool EDAnalyzer::doEndSubRun(SubRunPrincipal& principal) {
  SubRun const subRun{principal, moduleDescription()};
  endSubRun(subRun);
  return true;
}

} // namespace art

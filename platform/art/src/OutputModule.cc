/*
 * Routes each event, end of run and end of subrun to the matching write call, and always reports
 * the module as passed.
 */
#include "art/Framework/Core/OutputModule.h"

namespace art {

bool OutputModule::doEvent(EventPrincipal& event) {
  write(event);
  return true;
}

bool OutputModule::doEndRun(RunPrincipal& run) {
  writeRun(run);
  return true;
}

bool OutputModule::doEndSubRun(SubRunPrincipal& subRun) {
  writeSubRun(subRun);
  return true;
}

} // namespace art

// The job runner: vesk -c job.fcl [-s in ...] [-o out] [-T hist.root] [-n N] [--nskip N]
//                            [--process-name NAME]
#include "art/Framework/EventProcessor/EventProcessor.h"
#include "art/Framework/EventProcessor/StopSignals.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> const arguments(argv + 1, argv + argc);
  int const status = art::runJobFromCommandLine(arguments, std::cout, std::cerr);
  // A job stopped by a signal ends by it once it stopped cleanly, so that whoever started it
  // (a shell loop, make) stops too.
  if (int const signal = art::StopSignals::signalOfExitStatus(status); signal != 0) {
    std::cout.flush();
    std::cerr.flush();
    art::StopSignals::endBy(signal);
  }
  return status;
}

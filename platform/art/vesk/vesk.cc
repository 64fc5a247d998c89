// The job runner: vesk -c job.fcl [-s in ...] [-o out] [-T hist.root] [-n N] [--nskip N]
//                            [--process-name NAME]
#include "art/Framework/EventProcessor/EventProcessor.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::vector<std::string> const arguments(argv + 1, argv + argc);
  return art::runJobFromCommandLine(arguments, std::cout, std::cerr);
}

#pragma once

// Helpers of the tests that run vesk jobs on event files: jobs in the background (to signal
// them), reading an event file back with RootInput, and what jsroot reads in it.

#include "art/testing/BackgroundJob.h"
#include "art/testing/RunJob.h"
#include "root/testing/JsrootDump.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace artiotest {

using Lines = std::vector<std::string>;

/// A job that reads `file` back: RunRecorder writes what it sees to <name>.txt, ShapesChecker
/// checks every event's products (both of the producer labelled `make`).
inline art::testing::JobResult ReadBack(const std::string& name, const std::string& file) {
  return art::testing::RunJob(
      name, "process_name: check\n"
            "source: { module_type: RootInput fileNames: [ \"" +
                file +
                "\" ] }\n"
                "physics: {\n"
                "  analyzers: {\n"
                "    record: { module_type: RunRecorder source: make fileName: \"" +
                name +
                ".txt\" }\n"
                "    check: { module_type: ShapesChecker source: make }\n"
                "  }\n"
                "  e: [ record, check ]\n"
                "}\n");
}

inline Lines ReadLines(const std::string& path) {
  Lines lines;
  std::ifstream in{path};
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

/// The number of entries jsroot reads in the trees Events, SubRuns and Runs of `file`.
inline std::vector<long> JsrootEntries(const std::string& file) {
  // The dump lists the trees in the order asked for; only trees have an "entries" field.
  const std::string dump = root::testing::JsrootDump(file, {"Events", "SubRuns", "Runs"});
  const std::regex entries{"\"entries\": (\\d+)"};
  std::vector<long> counts;
  for (auto match = std::sregex_iterator(dump.begin(), dump.end(), entries);
       match != std::sregex_iterator(); ++match) {
    counts.push_back(std::stol((*match)[1]));
  }
  return counts;
}

using art::testing::BackgroundJob;

} // namespace artiotest

#pragma once

// Runs vesk on a job document in the test's working directory: the helper of the tests that run
// whole jobs. Link the target art_testing, which names the vesk program (VESK_PROGRAM).

#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace art::testing {

/// What a vesk run gave: exit status (-1 when it did not exit normally, e.g. a crash), standard
/// output and standard error.
struct JobResult {
  int status;
  std::string out;
  std::string err;

  /// Standard output followed by standard error.
  std::string Text() const { return out + err; }
};

/// The whole content of a file ("" when missing).
inline std::string Slurp(const std::string& path) {
  std::ifstream in{path, std::ios::binary};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace detail {
/// Writes `document` to <name>.fcl and runs `launcher` vesk on it with `arguments`.
inline JobResult RunVesk(const std::string& launcher, const std::string& name,
                         const std::string& document, const std::string& arguments) {
  std::ofstream{name + ".fcl"} << document;
  const std::string command = "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:. " + launcher +
                              std::string(VESK_PROGRAM) + " -c " + name + ".fcl " + arguments +
                              " >" + name + ".out 2>" + name + ".err";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(name + ".out"), Slurp(name + ".err")};
}
} // namespace detail

/// Writes `document` to <name>.fcl and runs vesk on it with `arguments`.
inline JobResult RunJob(const std::string& name, const std::string& document,
                        const std::string& arguments = "") {
  return detail::RunVesk("", name, document, arguments);
}

/// RunJob for jobs that could hang: vesk is stopped after `seconds` (SIGTERM, then SIGKILL 5 s
/// later), and the status is then 124 (or 137).
inline JobResult RunJobWithin(int seconds, const std::string& name, const std::string& document,
                              const std::string& arguments = "") {
  return detail::RunVesk("timeout -k 5 " + std::to_string(seconds) + " ", name, document,
                         arguments);
}

/// The two jobs of a round trip through an event file.
struct RoundTrip {
  JobResult write;
  JobResult read;
};

/// A round trip through the event file `file`: job <name>write runs the producer of module type
/// `producer` under label `label` on `events` empty events and writes them; job <name>read reads
/// the file back with the analyzer of module type `checker`, configured with Source: `label`.
/// With `onlyType` (a product type's spelling, e.g. "std::vector<rb::Track>"), the file keeps
/// only the products of that type and the checker is configured with Check: [ onlyType ]: the
/// type is stored and read on its own, so no other product loads a dictionary first. The
/// checker then follows no Ptr (their targets are not in the file).
inline RoundTrip WriteThenRead(const std::string& name, const std::string& producer,
                               const std::string& checker, const std::string& label,
                               const std::string& file, int events = 3,
                               const std::string& onlyType = "") {
  const std::string keep = onlyType.empty() ? ""
                                            : " outputCommands: [ \"drop *\", \"keep " +
                                                  friendlyName(onlyType) + "_*_*_*\" ]";
  const std::string check = onlyType.empty() ? "" : " Check: [ \"" + onlyType + "\" ]";
  RoundTrip trip;
  trip.write =
      RunJob(name + "write", "process_name: " + name +
                                 "write\n"
                                 "source: { module_type: EmptyEvent maxEvents: " +
                                 std::to_string(events) + " }\nphysics: { producers: { " + label +
                                 ": { module_type: " + producer + " } } p: [ " + label +
                                 " ] e: [ out ] }\n"
                                 "outputs: { out: { module_type: RootOutput fileName: \"" +
                                 file + "\"" + keep + " } }\n");
  if (trip.write.status != 0)
    return trip;
  trip.read =
      RunJob(name + "read", "process_name: " + name +
                                "read\n"
                                "source: { module_type: RootInput fileNames: [ \"" +
                                file +
                                "\" ] }\n"
                                "physics: { analyzers: { check: { module_type: " +
                                checker + " Source: " + label + check + " } } e: [ check ] }\n");
  return trip;
}

/// Every type of `types` through its own WriteThenRead (`onlyType`), with the file
/// <name>_alone.root: what went wrong with each type whose write or read job failed, or whose
/// checker did not print `checked`; empty when all went through.
inline std::string EachTypeOnItsOwn(const std::string& name, const std::string& producer,
                                    const std::string& checker, const std::string& label,
                                    const std::vector<std::string>& types,
                                    const std::string& checked) {
  std::string failures;
  for (const std::string& type : types) {
    const RoundTrip trip =
        WriteThenRead(name, producer, checker, label, name + "_alone.root", 3, type);
    if (trip.write.status != 0)
      failures += type + ": the write job failed:\n" + trip.write.Text();
    else if (trip.read.status != 0 || trip.read.out.find(checked) == std::string::npos)
      failures += type + ": the read job failed or checked nothing:\n" + trip.read.Text();
  }
  return failures;
}

/// Whether `part` occurs in `text`.
inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace art::testing

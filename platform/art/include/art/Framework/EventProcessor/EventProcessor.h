#pragma once

#include "art/Framework/Core/InputSource.h"
#include "art/Framework/Core/Worker.h"
#include "art/Framework/Principal/ProductRegistry.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace art {

class ActivityRegistry;

/// Runs one job described by a FHiCL document.
///
/// Construction order: plug-in libraries of all modules are loaded; services are made (table
/// order of `services`); the source is made; then the modules are constructed, producers and
/// filters in the order their labels first appear in the trigger paths, then analyzers and then
/// output modules in the order they first appear in the end paths. Modules configured but on no
/// path are not constructed (a warning names them). Every lifecycle call goes to the modules in
/// that same order.
///
/// Per event: each trigger path runs its modules in order; a filter returning false stops that
/// path (a label "!f" inverts f's decision, "-f" ignores it); a module on several paths runs once
/// per event. End-path modules (analyzers, outputs) then run if any trigger path passed, or if
/// any path named in their SelectEvents list passed; with no trigger path every event is
/// selected.
class EventProcessor {
public:
  /// Builds the job. Configuration errors name the key; module failures name label and type.
  explicit EventProcessor(fhicl::ParameterSet const& job);
  ~EventProcessor();
  EventProcessor(EventProcessor const&) = delete;
  EventProcessor& operator=(EventProcessor const&) = delete;

  /// Runs the source to its end (or to source.maxEvents processed events, or until a stop
  /// signal, see StopSignals), then the end-of-run and end-of-job steps. When an exception ends
  /// the job, the output modules still write the open subrun and run and close their files.
  void runToCompletion();
  /// Writes the end-of-job summary: events, paths, modules, time per module.
  void printSummary(std::ostream& out) const;

  std::uint64_t eventsProcessed() const noexcept;
  /// The signal that stopped the event loop early, 0 when none did.
  int stopSignal() const noexcept;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The job runner's main: parses the command line, reads the job document, runs it and prints
/// the summary to `out`. Returns the exit status: 0 on success, otherwise the error code of the
/// exception that ended the job (its text goes to `err`, naming module, type and event), or
/// StopSignals::exitStatus of the signal that stopped it.
int runJobFromCommandLine(std::vector<std::string> const& arguments, std::ostream& out,
                          std::ostream& err);

} // namespace art

/*
 * Builds and runs a whole job from a resolved job document. Impl::build reads the paths, loads the
 * module libraries, makes the services and the source, constructs one worker per label, and turns
 * paths into worker indexes. Impl::run then calls beginJob, drives the source's stream of items
 * through eventLoop, and ends subruns, runs and the job in that order. Calls into modules,
 * services and the source go through withContext, so a failure surfaces as an art::Exception
 * saying where it happened. A failure after beginJob still lets the outputs write what they hold
 * and close. runJobFromCommandLine wraps all of this and maps the outcome to an exit status.
 */
#include "art/Framework/EventProcessor/EventProcessor.h"
#include "art/Framework/Core/DictionaryLoader.h"
#include "art/Framework/Core/InputSourceDescription.h"
#include "art/Framework/EventProcessor/JobOptions.h"
#include "art/Framework/EventProcessor/StopSignals.h"
#include "art/Framework/IO/PartialOutputFile.h"
#include "art/Framework/Modules/EmptyEvent.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Utilities/Exception.h"
#include "detail/OutputFileCheck.h"
#include "detail/PluginIndex.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <type_traits>

namespace art {

namespace {

using MakeWorker = Worker* (*)(fhicl::ParameterSet const&, ModuleDescription const&);
using ModuleType = int (*)();
using MakeSource = InputSource* (*)(fhicl::ParameterSet const&, InputSourceDescription&);
using CreateServiceHelper = detail::ServiceHelperBase* (*)();

/// The error code to give an exception that passes through the framework.
errors::ErrorCodes codeOf(cet::exception const& error) {
  // The checks run from most to least specific. An art::Exception keeps its own code, and any
  // fhicl error counts as a configuration error. A plain cet::exception is matched by category
  // name against every code from OtherArt to TypeConversion, and anything unmatched becomes
  // OtherArt.
  if (auto const* framework = dynamic_cast<Exception const*>(&error))
    return framework->categoryCode();
  if (dynamic_cast<fhicl::exception const*>(&error) != nullptr)
    return errors::Configuration;
  // A module's own exception of a framework category ("Configuration", say) is that error.
  for (int code = errors::OtherArt; code <= errors::TypeConversion; ++code)
    if (error.category() == codeName(static_cast<errors::ErrorCodes>(code)))
      return static_cast<errors::ErrorCodes>(code);
  return errors::OtherArt;
}

/// Runs `call`; an exception leaving it is rethrown as an art::Exception whose first line is the
/// text `context()` makes (only then) and which carries the original as its cause.
template <class Context, class Call>
requires std::is_invocable_r_v<std::string, Context>
auto withContext(Context&& context, Call&& call) {
  // context is called only when something is thrown, so callers can pass a lambda that formats an
  // event id at no cost on success. A cet::exception becomes the cause of the new exception and
  // keeps its code. Any other std::exception becomes StdException with its what() appended, and
  // exceptions of other types pass through unchanged.
  try {
    return call();
  } catch (cet::exception const& error) {
    throw Exception(codeOf(error), context(), error);
  } catch (std::exception const& error) {
    throw Exception(errors::StdException, context() + "\nstd::exception: " + error.what());
  }
}

/// Same, with a fixed context text.
template <class Call> auto withContext(std::string const& context, Call&& call) {
  // The lambda captures context by reference; context lives until this call returns, which is the
  // only time the lambda can run.
  return withContext([&context] { return context; }, std::forward<Call>(call));
}

/// "1st", "2nd", "3rd", "4th", ..., "11th", "12th", "13th", ..., "21st", ...
std::string ordinal(std::uint64_t number) {
  char const* suffix = "th";
  // The teens take "th": 11, 12, 13 and 112 give 11th, 12th, 13th and 112th, while 101 gives 101st
  // and 22 gives 22nd.
  if (number % 100 < 11 || number % 100 > 13) {
    if (number % 10 == 1)
      suffix = "st";
    else if (number % 10 == 2)
      suffix = "nd";
    else if (number % 10 == 3)
      suffix = "rd";
  }
  return std::to_string(number) + suffix;
}

/// Whether the progress of the Nth record is reported: records 1 to 10, then every 10th to 100,
/// every 100th to 1000, and so on.
bool reportsProgress(std::uint64_t record) {
  // step grows to the largest power of ten strictly below record. Record 10 gives step 1 and is
  // reported; 11 gives step 10 and is not; 100 gives step 10 and is reported; 150 gives step 100
  // and is not; 200 is reported.
  std::uint64_t step = 1;
  while (step * 10 < record)
    step *= 10;
  return record % step == 0;
}

/// The local time now, e.g. "05-Mar-2025 14:03:22 CET".
std::string timeNow() {
  // localtime_r writes into the caller's struct instead of the shared static storage that
  // std::localtime returns.
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%d-%b-%Y %H:%M:%S %Z", &local);
  return text;
}

/// "physics.producers.tracks" style key of a module.
std::string moduleKey(ModuleKind kind, std::string const& label) {
  // Uses the same prefixes that kindOfLabel probes. build, constructModule and the SelectEvents
  // lookup read each module's settings under this key and use it in their messages.
  switch (kind) {
  case ModuleKind::Producer:
    return "physics.producers." + label;
  case ModuleKind::Filter:
    return "physics.filters." + label;
  case ModuleKind::Analyzer:
    return "physics.analyzers." + label;
  case ModuleKind::Output:
    return "outputs." + label;
  case ModuleKind::Source:
    return "source";
  }
  return label;
}

} // namespace

// Holds all job state. workers is the single owner of the modules; workerOfLabel, the path
// entries, endWorkers and decisionThisEvent all refer to them by index, so workers must keep its
// order after build.
struct EventProcessor::Impl {
  // Comes from the label's first character on a trigger path: '!' inverts the module's decision
  // and '-' counts it as passed whatever it returned.
  enum class Mode { Normal, Invert, Ignore };
  struct PathEntry {
    std::size_t worker;
    Mode mode;
  };
  struct Path {
    std::string name;
    std::vector<PathEntry> entries;
    // Totals over the whole job, printed by printSummary, where their sum is the number of events
    // the path ran on.
    std::uint64_t passed{0};
    std::uint64_t failed{0};
    // Outcome for the current event, which end workers with SelectEvents read after every trigger
    // path has run.
    bool passedThisEvent{false};
  };
  struct EndWorker {
    std::size_t worker;
    std::vector<std::size_t> selectedPaths; // empty: any trigger path
  };

  explicit Impl(fhicl::ParameterSet const& jobDocument);
  ~Impl();

  void build();
  std::string processName() const;
  void makeServices();
  void makeSource();
  void readPaths(std::vector<std::string>& triggerNames,
                 std::map<std::string, std::vector<std::string>>& pathLabels,
                 std::vector<std::string>& endNames);
  ModuleKind kindOfLabel(std::string const& label) const;
  std::size_t constructModule(std::string const& label, ModuleKind kind);
  std::vector<std::size_t> selectedPaths(fhicl::ParameterSet const& pset,
                                         std::string const& key) const;

  void run();
  void eventLoop();
  void closeOutputsAfterFailure() noexcept;
  void configureMessages(fhicl::ParameterSet const& message);
  void beginRun();
  void endRun();
  void beginSubRun();
  void endSubRun();
  void processEvent(EventPrincipal& event);
  std::string moduleContext(Worker const& worker, std::string const& what) const;
  std::string sourceContext() const;

  fhicl::ParameterSet job;
  ProductRegistry registry;
  ActivityRegistry& activities;
  ModuleDescription sourceDescription;
  std::unique_ptr<InputSource> source;
  std::vector<std::unique_ptr<Worker>> workers;
  std::map<std::string, std::size_t> workerOfLabel;
  std::vector<Path> triggerPaths;
  std::vector<EndWorker> endWorkers;
  std::vector<signed char> decisionThisEvent; // per worker: -1 not run, 0 failed, 1 passed

  long maxEvents{-1};
  long skipEvents{0};
  std::uint64_t eventsRead{0};
  std::uint64_t eventsSkipped{0};
  std::uint64_t eventsProcessed{0};
  std::uint64_t eventsPassed{0};
  int stopSignal{0};
  // Workers called so far in the end step of the open subrun, of the open run, of the job.
  std::size_t subRunEndCalls{0};
  std::size_t runEndCalls{0};
  // Each counter is raised before its worker is called, so after a throw it already counts the
  // failing worker; closeOutputsAfterFailure resumes from these values.
  std::size_t jobEndCalls{0};
  // Captured at construction so the destructor can restore the threshold that configureMessages
  // may lower.
  mf::Severity previousThreshold{mf::threshold()};
  // The subrun principal points to this run, and events point to the subrun, so the subrun has to
  // be released first, as the destructor does.
  std::unique_ptr<RunPrincipal> currentRun;
  std::unique_ptr<SubRunPrincipal> currentSubRun;
};

// registry is initialised from processName(), which reads job. That works only because job is
// declared, and so initialised, before registry.
EventProcessor::Impl::Impl(fhicl::ParameterSet const& jobDocument)
    : job{jobDocument}, registry{processName()},
      activities{ServiceRegistry::instance().activityRegistry()} {}

// Principals, workers and the source are released in the same order the members would be. The
// services registry is reset only after all of them are gone, and then the message threshold is
// put back.
EventProcessor::Impl::~Impl() {
  currentSubRun.reset();
  currentRun.reset();
  workers.clear();
  source.reset();
  ServiceRegistry::instance().reset();
  mf::setThreshold(previousThreshold);
}

std::string EventProcessor::Impl::processName() const {
  std::string const name = withContext(
      "Reading process_name", [&] { return job.get<std::string>("process_name", "DUMMY"); });
  // An empty name or any '_' is refused, so "reco_2" throws; "DUMMY" is used when process_name is
  // absent.
  if (name.empty() || name.find('_') != std::string::npos)
    throw Exception(errors::Configuration)
        << "process_name \"" << name << "\" must be non-empty and contain no '_'\n";
  return name;
}

void EventProcessor::Impl::build() {
  // The message settings come first, so that every message of the job honours them.
  if (job.is_key_to_table("services.message"))
    configureMessages(job.get<fhicl::ParameterSet>("services.message"));
  std::vector<std::string> triggerNames;
  std::vector<std::string> endNames;
  std::map<std::string, std::vector<std::string>> pathLabels;
  // Fills the three containers: trigger and end path names in run order, and each path's labels
  // with their prefixes kept.
  readPaths(triggerNames, pathLabels, endNames);

  // Which modules, in construction order: producers and filters of the trigger paths, then
  // analyzers, then outputs of the end paths.
  std::vector<std::pair<std::string, ModuleKind>> order;
  std::set<std::string> seen;
  // A module on several paths is added once, at its first occurrence, because of seen. Filtering
  // by kind in separate passes puts analyzers before outputs even when they share an end path.
  auto addLabels = [&](std::vector<std::string> const& paths, std::set<ModuleKind> const& kinds) {
    for (std::string const& path : paths)
      for (std::string label : pathLabels.at(path)) {
        if (label.starts_with('!') || label.starts_with('-'))
          label.erase(0, 1);
        ModuleKind const kind = kindOfLabel(label);
        if (kinds.contains(kind) && seen.insert(label).second)
          order.emplace_back(label, kind);
      }
  };
  addLabels(triggerNames, {ModuleKind::Producer, ModuleKind::Filter});
  addLabels(endNames, {ModuleKind::Analyzer});
  addLabels(endNames, {ModuleKind::Output});

  // A label names one module; configured modules on no path are left out.
  std::map<std::string, std::string> tableOfLabel;
  for (char const* table :
       {"physics.producers", "physics.filters", "physics.analyzers", "outputs"}) {
    if (!job.has_key(table))
      continue;
    for (std::string const& label : job.get<fhicl::ParameterSet>(table).get_pset_names()) {
      // With one label in two tables, kindOfLabel would pick the first table it probes without a
      // word, so the clash is refused: producers.a together with analyzers.a throws.
      if (auto const [previous, added] = tableOfLabel.emplace(label, table); !added)
        throw Exception(errors::Configuration) << table << "." << label << ": the label \"" << label
                                               << "\" is also used in " << previous->second << "\n";
      // Modules in no path are only warned about here; they are never constructed.
      if (!seen.contains(label))
        mf::LogWarning("EventProcessor")
            << "The module \"" << label << "\" (" << table << ") is on no path and is not run";
    }
  }

  // Load every module's library before services are made, so that services registered by
  // libraries the modules link are known.
  for (auto const& [label, kind] : order) {
    std::string const key = moduleKey(kind, label);
    std::string const type =
        withContext("Reading " + key, [&] { return job.get<std::string>(key + ".module_type"); });
    std::string const& library = detail::PluginIndex::forJob().library(
        kind == ModuleKind::Output ? "output" : "module", type);
    if (library.empty())
      throw Exception(errors::Configuration)
          << key << ".module_type: no plug-in \"" << type << "\" of kind "
          << (kind == ModuleKind::Output ? "output" : "module") << " in the plug-in index "
          << detail::PluginIndex::forJob().path() << "\n";
    // Only the loading matters at this point; constructModule looks the symbol up again when it
    // builds the module.
    detail::loadSymbol(library, "make_worker");
  }

  std::vector<std::string> outputLabels;
  for (auto const& [label, kind] : order)
    if (kind == ModuleKind::Output)
      outputLabels.push_back(label);
  // The check uses only the outputs on paths and runs before services, the source and modules are
  // made.
  detail::refuseClashingFiles(detail::inputFilesOf(job), detail::outputFilesOf(job, outputLabels));

  makeServices();
  makeSource();

  for (auto const& [label, kind] : order)
    constructModule(label, kind);
  // Holds one slot per worker, in the same order as workers; processEvent resets every slot at the
  // start of each event.
  decisionThisEvent.assign(workers.size(), -1);

  for (std::string const& name : triggerNames) {
    // Only the first character is a prefix: "!f" inverts f's decision and "-f" ignores it. After
    // that, the bare label finds the worker built for it.
    Path path{name, {}};
    for (std::string label : pathLabels.at(name)) {
      Mode mode = Mode::Normal;
      if (label.starts_with('!'))
        mode = Mode::Invert;
      if (label.starts_with('-'))
        mode = Mode::Ignore;
      if (mode != Mode::Normal)
        label.erase(0, 1);
      // Every label here was placed in order by the first pass, since readPaths allows only
      // producers and filters on trigger paths, so the lookup finds its worker.
      path.entries.push_back({workerOfLabel.at(label), mode});
    }
    triggerPaths.push_back(std::move(path));
  }
  std::set<std::size_t> endSeen;
  // Iterating order rather than endNames gives each analyzer or output exactly one EndWorker, in
  // construction order, however many end paths list it.
  for (auto const& [label, kind] : order) {
    if (kind != ModuleKind::Analyzer && kind != ModuleKind::Output)
      continue;
    std::size_t const worker = workerOfLabel.at(label);
    std::string const key = moduleKey(kind, label);
    // selectedPaths resolves names against triggerPaths, so this loop has to follow the one that
    // fills it.
    endWorkers.push_back({worker, selectedPaths(job.get<fhicl::ParameterSet>(key), key)});
  }

  // A negative maxEvents means no limit; eventLoop compares it with processed events only, so
  // skipped events are not counted against it.
  maxEvents = withContext("Reading source.maxEvents",
                          [&] { return job.get<long>("source.maxEvents", -1); });
  skipEvents = withContext("Reading source.skipEvents",
                           [&] { return job.get<long>("source.skipEvents", 0); });
}

// Every sequence under physics whose name is not reserved is a path, and its labels decide its
// kind. When trigger_paths or end_paths are given, they choose the paths of each kind and their
// order; otherwise all candidates of that kind are used, in the order get_names gives.
void EventProcessor::Impl::readPaths(std::vector<std::string>& triggerNames,
                                     std::map<std::string, std::vector<std::string>>& pathLabels,
                                     std::vector<std::string>& endNames) {
  fhicl::ParameterSet const physics =
      job.has_key("physics") ? job.get<fhicl::ParameterSet>("physics") : fhicl::ParameterSet{};
  static std::set<std::string> const reserved{"producers", "filters", "analyzers", "trigger_paths",
                                              "end_paths"};
  std::vector<std::string> triggerCandidates;
  std::vector<std::string> endCandidates;
  for (std::string const& name : physics.get_names()) {
    // Reserved names and keys that are not sequences, such as tables and plain values, are not
    // paths.
    if (reserved.contains(name) || !physics.is_key_to_sequence(name))
      continue;
    auto const labels = withContext("Reading physics." + name,
                                    [&] { return physics.get<std::vector<std::string>>(name); });
    bool trigger = false;
    bool end = false;
    for (std::string label : labels) {
      if (label.starts_with('!') || label.starts_with('-'))
        label.erase(0, 1);
      ModuleKind const kind = kindOfLabel(label);
      // kindOfLabel reports Source for a label found in no module table, so any unknown label on a
      // path throws here.
      if (kind == ModuleKind::Source)
        throw Exception(errors::Configuration)
            << "physics." << name << ": \"" << label
            << "\" is not a module of physics.producers, filters, analyzers or of outputs\n";
      (kind == ModuleKind::Producer || kind == ModuleKind::Filter ? trigger : end) = true;
    }
    // A mixed path is refused: [tracks, dump], with tracks a producer and dump an analyzer,
    // throws.
    if (trigger && end)
      throw Exception(errors::Configuration)
          << "physics." << name
          << ": a path holds either producers and filters, or analyzers and outputs, not both\n";
    // Labels are stored with their '!' and '-' prefixes kept, because build reads the modes from
    // them later.
    pathLabels[name] = labels;
    if (trigger)
      triggerCandidates.push_back(name);
    if (end)
      endCandidates.push_back(name);
  }
  auto chosen = [&](char const* key, std::vector<std::string> const& candidates) {
    if (!physics.has_key(key))
      return candidates;
    auto names = withContext(std::string{"Reading physics."} + key,
                             [&] { return physics.get<std::vector<std::string>>(key); });
    // Each name listed must be a candidate of the matching kind, so naming an end path in
    // trigger_paths throws.
    for (std::string const& name : names)
      if (std::find(candidates.begin(), candidates.end(), name) == candidates.end())
        throw Exception(errors::Configuration) << "physics." << key << ": \"" << name
                                               << "\" is not a path of the right kind in physics\n";
    return names;
  };
  triggerNames = chosen("trigger_paths", triggerCandidates);
  endNames = chosen("end_paths", endCandidates);
}

// Tables are probed in a fixed order, so with a duplicated label the earlier table would win;
// build refuses such duplicates beforehand.
ModuleKind EventProcessor::Impl::kindOfLabel(std::string const& label) const {
  if (job.has_key("physics.producers." + label))
    return ModuleKind::Producer;
  if (job.has_key("physics.filters." + label))
    return ModuleKind::Filter;
  if (job.has_key("physics.analyzers." + label))
    return ModuleKind::Analyzer;
  if (job.has_key("outputs." + label))
    return ModuleKind::Output;
  return ModuleKind::Source; // "not a module"
}

void EventProcessor::Impl::makeServices() {
  ServiceRegistry& services = ServiceRegistry::instance();
  // Without a services table the method returns before makeAll as well.
  if (!job.has_key("services"))
    return;
  auto const table = job.get<fhicl::ParameterSet>("services");
  std::vector<std::pair<std::string, fhicl::ParameterSet>> entries;
  for (std::string const& name : table.get_pset_names()) {
    if (name == "message" || name == "scheduler")
      continue; // framework settings, not services
    // services.user is flattened: each table inside it is configured as a service of its own name,
    // beside the top-level ones.
    if (name == "user") {
      auto const user = table.get<fhicl::ParameterSet>("user");
      for (std::string const& userName : user.get_pset_names())
        entries.emplace_back(userName, user.get<fhicl::ParameterSet>(userName));
      continue;
    }
    entries.emplace_back(name, table.get<fhicl::ParameterSet>(name));
  }
  for (auto const& [name, pset] : entries) {
    std::shared_ptr<detail::ServiceHelperBase const> helper;
    std::string const& library = detail::PluginIndex::forJob().library("service", name);
    // A service plug-in in the index takes precedence; otherwise a service registered by an
    // already loaded library is used. That fallback is why build loads module libraries first.
    if (!library.empty()) {
      auto const create = reinterpret_cast<CreateServiceHelper>(
          detail::loadSymbol(library, "create_service_helper"));
      helper.reset(create());
    } else
      helper = ServiceRegistry::linkedService(name);
    if (!helper)
      throw Exception(errors::ServiceNotFound)
          << "services." << name << ": no service \"" << name
          << "\" (neither a plug-in of kind service in " << detail::PluginIndex::forJob().path()
          << " nor a service of a loaded library)\n";
    services.configure(name, helper, pset);
  }
  // Every service is configured before makeAll makes any of them.
  services.makeAll();
}

void EventProcessor::Impl::configureMessages(fhicl::ParameterSet const& message) {
  // Messages go to standard error, so the lowest threshold of the console destinations decides
  // what is written there.
  if (!message.is_key_to_table("destinations"))
    return;
  auto const destinations = message.get<fhicl::ParameterSet>("destinations");
  std::optional<mf::Severity> lowest;
  std::vector<std::string> unsupported;
  for (std::string const& name : destinations.get_pset_names()) {
    std::string const key = "services.message.destinations." + name;
    auto const destination = destinations.get<fhicl::ParameterSet>(name);
    std::string const type = withContext(
        "Reading " + key + ".type", [&] { return destination.get<std::string>("type", "cout"); });
    if (type != "cout" && type != "cerr") {
      unsupported.push_back(key + ": destinations of type \"" + type +
                            "\" are not supported; messages go to standard error");
      continue;
    }
    std::string const threshold = withContext("Reading " + key + ".threshold", [&] {
      return destination.get<std::string>("threshold", "INFO");
    });
    std::optional<mf::Severity> const severity = mf::severityFromName(threshold);
    if (!severity)
      throw Exception(errors::Configuration)
          << key << ".threshold: \"" << threshold << "\" is not DEBUG, INFO, WARNING or ERROR\n";
    // The threshold set is the minimum severity over all console destinations.
    lowest = lowest ? std::min(*lowest, *severity) : *severity;
  }
  if (lowest)
    mf::setThreshold(*lowest);
  // These warnings are logged after the threshold is set, so the new threshold applies to them.
  for (std::string const& warning : unsupported)
    mf::LogWarning("MessageFacility") << warning;
}

void EventProcessor::Impl::makeSource() {
  if (!job.is_key_to_table("source"))
    throw Exception(errors::Configuration)
        << "The job has no source: add a table \"source\" naming where its events come from, "
           "e.g. source: { module_type: EmptyEvent maxEvents: 10 } or source: { module_type: "
           "RootInput fileNames: [ \"in.root\" ] }\n";
  fhicl::ParameterSet const pset = job.get<fhicl::ParameterSet>("source");
  if (!pset.has_key("module_type"))
    throw Exception(errors::Configuration)
        << "source.module_type is missing: name the type of the input source (EmptyEvent, "
           "RootInput, ...)\n";
  std::string const type = withContext("Reading source.module_type",
                                       [&] { return pset.get<std::string>("module_type"); });
  // The source's label is always "source", and its kind is Source, the same value kindOfLabel uses
  // for labels that are not modules.
  sourceDescription = ModuleDescription{"source", type, ModuleKind::Source, registry.processName()};
  InputSourceDescription description{sourceDescription, registry, activities};
  std::string const context = "An exception was thrown while constructing the source " + type;
  // EmptyEvent is constructed directly, without any lookup in the plug-in index.
  if (type == "EmptyEvent") {
    source = withContext(context, [&] { return std::make_unique<EmptyEvent>(pset, description); });
    return;
  }
  std::string const& library = detail::PluginIndex::forJob().library("source", type);
  if (library.empty())
    throw Exception(errors::Configuration)
        << "source.module_type: no source \"" << type << "\" in the plug-in index "
        << detail::PluginIndex::forJob().path() << "\n";
  // The plug-in's make returns a raw pointer, and source.reset takes ownership of it.
  auto const make = reinterpret_cast<MakeSource>(detail::loadSymbol(library, "make"));
  source.reset(withContext(context, [&] { return make(pset, description); }));
}

std::size_t EventProcessor::Impl::constructModule(std::string const& label, ModuleKind kind) {
  std::string const key = moduleKey(kind, label);
  auto const pset = job.get<fhicl::ParameterSet>(key);
  std::string const type = pset.get<std::string>("module_type");
  // build has already checked that this library exists and loaded it, so here only symbols are
  // looked up.
  std::string const& library =
      detail::PluginIndex::forJob().library(kind == ModuleKind::Output ? "output" : "module", type);
  auto const make = reinterpret_cast<MakeWorker>(detail::loadSymbol(library, "make_worker"));
  auto const typeOf = reinterpret_cast<ModuleType>(detail::loadSymbol(library, "moduleType"));
  // The plug-in's own moduleType must match the table it is configured in, so an analyzer type
  // placed under physics.producers throws.
  if (typeOf() != static_cast<int>(kind))
    throw Exception(errors::Configuration) << key << ": the module type " << type << " is of kind "
                                           << moduleKindName(static_cast<ModuleKind>(typeOf()))
                                           << ", expected " << moduleKindName(kind) << "\n";

  ModuleDescription const description{label, type, kind, registry.processName()};
  std::unique_ptr<Worker> worker;
  // The pre- and post-construction signals bracket the factory call. Each declared product is then
  // registered under this label and process name, and the registered description is recorded in
  // the module's stored description.
  withContext("An exception was thrown while constructing module " + type + "/" + label, [&] {
    activities.sPreModuleConstruction.invoke(description);
    worker.reset(make(pset, description));
    activities.sPostModuleConstruction.invoke(description);
    ModuleDescription& stored = worker->module().mutableModuleDescription();
    for (ProductDeclaration const& declaration : worker->module().productDeclarations())
      stored.addProducedProduct(&registry.add(BranchDescription{
          declaration.branchType, declaration.typeName, label, declaration.instance,
          registry.processName(), declaration.runtimeType}));
    return true;
  });
  // The index is recorded before the push, so it equals the new element's position.
  workerOfLabel[label] = workers.size();
  workers.push_back(std::move(worker));
  return workers.size() - 1;
}

// Accepts both SelectEvents: [...] and SelectEvents: { SelectEvents: [...] }. A missing key gives
// an empty list, which means every event, and each name given must be a trigger path, replaced by
// its index in triggerPaths.
std::vector<std::size_t> EventProcessor::Impl::selectedPaths(fhicl::ParameterSet const& pset,
                                                             std::string const& key) const {
  std::vector<std::string> names;
  withContext("Reading " + key + ".SelectEvents", [&] {
    if (pset.is_key_to_table("SelectEvents"))
      names = pset.get<std::vector<std::string>>("SelectEvents.SelectEvents", {});
    else
      names = pset.get<std::vector<std::string>>("SelectEvents", {});
    return true;
  });
  std::vector<std::size_t> indexes;
  for (std::string const& name : names) {
    auto const found = std::find_if(triggerPaths.begin(), triggerPaths.end(),
                                    [&](Path const& path) { return path.name == name; });
    if (found == triggerPaths.end())
      throw Exception(errors::Configuration)
          << key << ".SelectEvents: \"" << name << "\" is not a trigger path of the job\n";
    indexes.push_back(static_cast<std::size_t>(found - triggerPaths.begin()));
  }
  return indexes;
}

std::string EventProcessor::Impl::moduleContext(Worker const& worker,
                                                std::string const& what) const {
  std::ostringstream context;
  context << "An exception was thrown while processing module " << worker.description().moduleName()
          << "/" << worker.description().moduleLabel() << " " << what;
  return context.str();
}

std::string EventProcessor::Impl::sourceContext() const {
  return "An exception was thrown in the source " + sourceDescription.moduleName();
}

// runEndCalls is cleared for the new run, so a failure during the run makes
// closeOutputsAfterFailure write the run through every output.
void EventProcessor::Impl::beginRun() {
  runEndCalls = 0;
  Run const view{*currentRun, sourceDescription};
  activities.sPreBeginRun.invoke(view);
  std::ostringstream where;
  where << "in beginRun for " << currentRun->id();
  for (auto& worker : workers)
    withContext(moduleContext(*worker, where.str()),
                [&] { return worker->beginRun(*currentRun, activities); });
  activities.sPostBeginRun.invoke(view);
}

// Ends the open subrun first, so every subrun ends before its run. With no open run it does
// nothing, which lets the event loop and run() call it unconditionally.
void EventProcessor::Impl::endRun() {
  if (!currentRun)
    return;
  endSubRun();
  Run const view{*currentRun, sourceDescription};
  activities.sPreEndRun.invoke(view);
  std::ostringstream where;
  where << "in endRun for " << currentRun->id();
  // The counter is raised before the call; closeOutputsAfterFailure relies on this.
  for (runEndCalls = 0; runEndCalls < workers.size();) {
    Worker& worker = *workers[runEndCalls++];
    withContext(moduleContext(worker, where.str()),
                [&] { return worker.endRun(*currentRun, activities); });
  }
  activities.sPostEndRun.invoke(view);
  // Cleared only after every worker succeeded, so a throw leaves the run in place for the failure
  // path to write.
  currentRun.reset();
}

void EventProcessor::Impl::beginSubRun() {
  // Same rule as for runs: a failure in this subrun makes every output write it.
  subRunEndCalls = 0;
  SubRun const view{*currentSubRun, sourceDescription};
  activities.sPreBeginSubRun.invoke(view);
  std::ostringstream where;
  where << "in beginSubRun for " << currentSubRun->id();
  for (auto& worker : workers)
    withContext(moduleContext(*worker, where.str()),
                [&] { return worker->beginSubRun(*currentSubRun, activities); });
  activities.sPostBeginSubRun.invoke(view);
}

void EventProcessor::Impl::endSubRun() {
  if (!currentSubRun)
    return;
  SubRun const view{*currentSubRun, sourceDescription};
  activities.sPreEndSubRun.invoke(view);
  std::ostringstream where;
  where << "in endSubRun for " << currentSubRun->id();
  for (subRunEndCalls = 0; subRunEndCalls < workers.size();) {
    Worker& worker = *workers[subRunEndCalls++];
    withContext(moduleContext(worker, where.str()),
                [&] { return worker.endSubRun(*currentSubRun, activities); });
  }
  activities.sPostEndSubRun.invoke(view);
  // Cleared only after every worker succeeded, as for runs.
  currentSubRun.reset();
}

// Runs the trigger paths in order, each stopping at its first failing entry, and then the end
// workers. runWorker remembers each worker's decision for the event, so a module on several paths
// runs at most once per event and later paths reuse its result.
void EventProcessor::Impl::processEvent(EventPrincipal& event) {
  Event const view{event, sourceDescription};
  activities.sPreProcessEvent.invoke(view);
  std::fill(decisionThisEvent.begin(), decisionThisEvent.end(), -1);
  auto runWorker = [&](std::size_t index) {
    Worker& worker = *workers[index];
    if (decisionThisEvent[index] < 0) {
      // Formats the event id only if the worker throws.
      auto const context = [&] {
        std::ostringstream where;
        where << "for " << event.id();
        return moduleContext(worker, where.str());
      };
      bool const passed =
          withContext(context, [&] { return worker.processEvent(event, activities); });
      decisionThisEvent[index] = passed ? 1 : 0;
    }
    return decisionThisEvent[index] == 1;
  };

  // With no trigger paths every event counts as passed.
  bool anyPassed = triggerPaths.empty();
  for (Path& path : triggerPaths) {
    path.passedThisEvent = true;
    for (PathEntry const& entry : path.entries) {
      bool decision = runWorker(entry.worker);
      if (entry.mode == Mode::Invert)
        decision = !decision;
      if (entry.mode == Mode::Ignore)
        decision = true;
      if (!decision) {
        path.passedThisEvent = false;
        break;
      }
    }
    // Raises either the pass or the fail total of the path.
    ++(path.passedThisEvent ? path.passed : path.failed);
    anyPassed = anyPassed || path.passedThisEvent;
  }
  if (anyPassed)
    ++eventsPassed;
  // End-path modules see every event, unless SelectEvents names trigger paths: then the events
  // that passed one of them.
  for (EndWorker const& endWorker : endWorkers) {
    bool selected = true;
    if (!endWorker.selectedPaths.empty())
      selected = std::any_of(endWorker.selectedPaths.begin(), endWorker.selectedPaths.end(),
                             [&](std::size_t path) { return triggerPaths[path].passedThisEvent; });
    // The decision of an end worker is recorded but does not affect whether the event passed.
    if (selected)
      runWorker(endWorker.worker);
  }
  activities.sPostProcessEvent.invoke(view);
}

// The order is: the source's beginJob, then each worker's beginJob in construction order, then the
// events and the final endRun. After that come the source's closeFile, each worker's endJob, and
// the source's endJob.
void EventProcessor::Impl::run() {
  withContext("An exception was thrown in the source's beginJob", [&] {
    source->beginJob();
    return true;
  });
  // began becomes true only after every beginJob and the post-begin signal succeeded.
  bool began = false;
  try {
    for (auto& worker : workers)
      withContext(moduleContext(*worker, "in beginJob"), [&] {
        worker->beginJob(activities);
        return true;
      });
    activities.sPostBeginJob.invoke();
    began = true;
    eventLoop();
    endRun();
  } catch (...) {
    // A job that failed before it began has nothing to keep: its outputs are not closed, so
    // their files keep what they held.
    if (began)
      closeOutputsAfterFailure();
    throw;
  }
  std::string const context = sourceContext();
  withContext(context, [&] {
    source->closeFile();
    return true;
  });
  activities.sPreEndJob.invoke();
  try {
    // The counter is raised before the call, so after a throw closeOutputsAfterFailure skips the
    // workers that already ended, including the one that failed.
    for (jobEndCalls = 0; jobEndCalls < workers.size();) {
      Worker& worker = *workers[jobEndCalls++];
      withContext(moduleContext(worker, "in endJob"), [&] {
        worker.endJob(activities);
        return true;
      });
    }
  } catch (...) {
    closeOutputsAfterFailure();
    throw;
  }
  withContext(context, [&] {
    source->endJob();
    return true;
  });
  activities.sPostEndJob.invoke();
}

// With maxEvents 5 and skipEvents 2, seven events are read, because only processed events count
// towards the limit.
void EventProcessor::Impl::eventLoop() {
  std::string const context = sourceContext();
  bool sourceEnded = false;
  while (maxEvents < 0 || eventsProcessed < static_cast<std::uint64_t>(maxEvents)) {
    // A stop signal is checked before each item is asked for, so the loop stops between items,
    // never in the middle of one.
    if ((stopSignal = StopSignals::received()) != 0)
      break;
    InputSource::ItemType const item = withContext(context, [&] { return source->nextItemType(); });
    if (item == InputSource::IsStop) {
      sourceEnded = true;
      break;
    }
    switch (item) {
    case InputSource::IsFile: {
      auto const block = withContext(context, [&] { return source->readFile(); });
      if (!block)
        throw Exception(errors::LogicError)
            << "detail_::readFile() failed to return a valid FileBlock object\n";
      activities.sPostOpenFile.invoke(block->fileName());
      break;
    }
    case InputSource::IsRun:
      // A new run first ends the open subrun and run.
      endRun();
      currentRun = withContext(context, [&] { return source->readRun(); });
      beginRun();
      break;
    case InputSource::IsSubRun:
      if (!currentRun)
        throw Exception(errors::LogicError) << "The source " << sourceDescription.moduleName()
                                            << " delivered a subrun before a run\n";
      endSubRun();
      currentSubRun = withContext(context, [&] { return source->readSubRun(*currentRun); });
      // Links the subrun to the run it belongs to before any module sees it.
      currentSubRun->setRunPrincipal(currentRun.get());
      beginSubRun();
      break;
    case InputSource::IsEvent: {
      if (!currentSubRun)
        throw Exception(errors::LogicError) << "The source " << sourceDescription.moduleName()
                                            << " delivered an event before a subrun\n";
      auto event = withContext(context, [&] { return source->readEvent(*currentSubRun); });
      // The link lets lookups that miss in the event fall back to its subrun, and lets views of
      // the event reach the subrun and run.
      event->setSubRunPrincipal(currentSubRun.get());
      ++eventsRead;
      // Skipped events count as read but are never shown to any module.
      if (eventsSkipped < static_cast<std::uint64_t>(skipEvents)) {
        ++eventsSkipped;
        break;
      }
      // The progress check uses the one-based number of the event about to be processed.
      if (reportsProgress(eventsProcessed + 1))
        mf::LogVerbatim("ArtReport")
            << "Begin processing the " << ordinal(eventsProcessed + 1)
            << " record. run: " << event->id().run() << " subRun: " << event->id().subRun()
            << " event: " << event->id().event() << " at " << timeNow();
      processEvent(*event);
      ++eventsProcessed;
      break;
    }
    // IsStop is handled before the switch; it is listed here only to cover every enumerator.
    case InputSource::IsStop:
      break;
    }
  }
  // A stop that reached the source while it waited ends its input: the job stopped all the same.
  if (stopSignal == 0)
    stopSignal = StopSignals::received();
  // Warns only when the source ran dry while skipping, not when the job stopped for another
  // reason.
  if (sourceEnded && skipEvents > 0 && eventsProcessed == 0)
    mf::LogWarning("EventProcessor")
        << "--nskip " << skipEvents << " (source.skipEvents) skipped all " << eventsRead
        << " events of the input: no event was processed";
}

void EventProcessor::Impl::closeOutputsAfterFailure() noexcept {
  // What the outputs hold stays readable: the open subrun and run are written and the files
  // closed, in the usual order. Only the outputs are called (the other modules may be in any
  // state), and each step at most once: a step already called, or the one that failed, is not
  // repeated.
  auto const forOutputs = [&](char const* step, std::size_t firstUncalled, auto&& call) {
    // firstUncalled skips workers whose step has already run or has thrown. If worker 3 threw in
    // endRun, runEndCalls is 4, so only outputs from index 4 on get endRun. Errors deriving from
    // std::exception are logged and the remaining outputs are still called.
    for (std::size_t index = firstUncalled; index < workers.size(); ++index) {
      Worker& worker = *workers[index];
      if (worker.kind() != ModuleKind::Output)
        continue;
      try {
        call(worker);
      } catch (std::exception const& error) {
        mf::LogError("EventProcessor")
            << "After the failure, the output " << worker.description().moduleLabel()
            << " could not " << step << ": " << error.what();
      }
    }
  };
  // currentSubRun is still set if the failure came before or inside endSubRun, because it is
  // cleared only when that step succeeds.
  if (currentSubRun)
    forOutputs("write the open subrun", subRunEndCalls,
               [&](Worker& worker) { worker.endSubRun(*currentSubRun, activities); });
  if (currentRun)
    forOutputs("write the open run", runEndCalls,
               [&](Worker& worker) { worker.endRun(*currentRun, activities); });
  // Always attempted; jobEndCalls is zero unless the failure came from the endJob step itself.
  forOutputs("close its file", jobEndCalls, [&](Worker& worker) { worker.endJob(activities); });
}

// Auto-loading is switched on before build, which constructs the source and every module.
EventProcessor::EventProcessor(fhicl::ParameterSet const& job)
    : impl_{std::make_unique<Impl>(job)} {
  DictionaryLoader::enableAutoLoading();
  impl_->build();
}

EventProcessor::~EventProcessor() = default;

void EventProcessor::runToCompletion() {
  impl_->run();
}

std::uint64_t EventProcessor::eventsProcessed() const noexcept {
  return impl_->eventsProcessed;
}

int EventProcessor::stopSignal() const noexcept {
  return impl_->stopSignal;
}

// failed is processed minus passed, so it counts events that passed no trigger path. The module
// table prints each worker's counts in construction order.
void EventProcessor::printSummary(std::ostream& out) const {
  Impl const& job = *impl_;
  out << "TrigReport ---------- Event summary -------------\n"
      << "TrigReport Events total = " << job.eventsProcessed << " passed = " << job.eventsPassed
      << " failed = " << job.eventsProcessed - job.eventsPassed << " read = " << job.eventsRead
      << " skipped = " << job.eventsSkipped << "\n\n"
      << "TrigReport ---------- Path summary ------------\n"
      << "TrigReport " << std::setw(10) << "Run" << std::setw(10) << "Passed" << std::setw(10)
      << "Failed"
      << " Name\n";
  for (auto const& path : job.triggerPaths)
    out << "TrigReport " << std::setw(10) << path.passed + path.failed << std::setw(10)
        << path.passed << std::setw(10) << path.failed << " " << path.name << "\n";
  out << "\nTrigReport ---------- Module summary ------------\n"
      << "TrigReport " << std::setw(10) << "Visited" << std::setw(10) << "Passed" << std::setw(10)
      << "Failed"
      << " Name\n";
  for (auto const& worker : job.workers)
    out << "TrigReport " << std::setw(10) << worker->counts().visited << std::setw(10)
        << worker->counts().passed << std::setw(10) << worker->counts().failed << " "
        << worker->description().moduleLabel() << " (" << worker->description().moduleName()
        << ")\n";
  out << "\nTimeReport ---------- Time summary [sec] -------\n"
      << "TimeReport " << std::setw(14) << "per event" << std::setw(14) << "total"
      << " Name\n";
  for (auto const& worker : job.workers) {
    double const total = std::chrono::duration<double>(worker->timeSpent()).count();
    // A module that was never visited reports 0 per event instead of dividing by zero.
    double const perEvent =
        worker->counts().visited == 0 ? 0.0 : total / static_cast<double>(worker->counts().visited);
    // setprecision stays set on out after the summary returns.
    out << "TimeReport " << std::setw(14) << std::setprecision(6) << perEvent << std::setw(14)
        << total << " " << worker->description().moduleLabel() << "\n";
  }
}

namespace {

/// Writes the resolved job document to `path` (--debug-config, --config-out); a file that cannot
/// be written leaves `path` as it was.
void writeJobDocument(fhicl::ParameterSet const& job, std::string const& path,
                      std::string const& configFile) {
  try {
    PartialOutputFile file{path, "vesk"};
    file.closeAndReplace([&] {
      std::ofstream out{file.temporaryName()};
      out << "# The job document " << configFile
          << " as run: includes, references and command-line options resolved\n"
          << job.to_indented_string();
      // A write error is detected by the flush and thrown inside the callback, instead of going
      // unnoticed.
      if (!out.flush())
        throw Exception(errors::FileOpenError) << "cannot write " << file.temporaryName() << "\n";
    });
  } catch (cet::exception const& error) {
    // Any framework error is rethrown as FileOpenError naming the target path, with the original
    // error as its cause.
    throw Exception(errors::FileOpenError,
                    "Cannot write the resolved job document to \"" + path + "\"\n", error);
  }
}

/// Refuses, before anything is written, a command line whose outputs clash: every file the job
/// writes (--debug-config, --config-out, each output module's fileName, TFileService's file) is
/// compared with every file it reads (the job document, the files it includes, the source's
/// files) and with the others.
void refuseClashingFiles(fhicl::ParameterSet const& job, JobOptions const& options) {
  // Adapts the options' role lookup to the signature the detail helpers take.
  detail::RoleOfKey const roleOfKey = [&](std::string const& key) {
    return options.roleOf(key, job);
  };
  // The first entry is the job document itself; the rest are the files it includes.
  std::vector<std::string> const documents = fhicl::document_files(options.jobDocumentPath());
  std::vector<detail::JobFile> inputs;
  for (std::size_t index = 0; index < documents.size(); ++index)
    inputs.push_back({index == 0 ? "the job document" : "a file included by the job document",
                      documents[index]});
  for (detail::JobFile& input : detail::inputFilesOf(job, roleOfKey))
    inputs.push_back(std::move(input));
  std::vector<detail::JobFile> outputs;
  if (!options.debugConfig.empty())
    outputs.push_back({"--debug-config", options.debugConfig});
  if (!options.configOut.empty())
    outputs.push_back({"--config-out", options.configOut});
  // Every configured output module counts, on a path or not, so that no path needs reading.
  std::vector<std::string> const outputLabels =
      job.is_key_to_table("outputs") ? job.get<fhicl::ParameterSet>("outputs").get_pset_names()
                                     : std::vector<std::string>{};
  for (detail::JobFile& output : detail::outputFilesOf(job, outputLabels, roleOfKey))
    outputs.push_back(std::move(output));
  detail::refuseClashingFiles(inputs, outputs);
}

} // namespace

// The steps run in order: parse the options, read the document, apply the command-line overrides,
// check file clashes, and write any requested copies. Only then, unless --debug-config is given,
// the job is built and run. The exit status is 0, the stop signal's status, or an error code.
int runJobFromCommandLine(std::vector<std::string> const& arguments, std::ostream& out,
                          std::ostream& err) {
  try {
    JobOptions const options = JobOptions::parse(arguments);
    if (options.help) {
      out << JobOptions::usage();
      return 0;
    }
    fhicl::ParameterSet job =
        withContext("Reading the job document " + options.configFile +
                        " (looked for in the current folder, then in FHICL_FILE_PATH)",
                    [&] { return fhicl::parse_document_file(options.jobDocumentPath()); });
    // An empty document is refused before any option is applied to it.
    if (job.is_empty())
      throw Exception(errors::Configuration)
          << "The job document " << options.configFile
          << " defines nothing outside BEGIN_PROLOG/END_PROLOG: is it a file of defaults rather "
             "than a job?\n";
    // Overrides are applied before the clash check and the copies, so both see the document as it
    // will run.
    options.applyTo(job);
    refuseClashingFiles(job, options);
    for (std::string const& path : {options.debugConfig, options.configOut})
      if (!path.empty())
        writeJobDocument(job, path, options.configFile);
    // --debug-config writes the document and stops. --config-out alone writes it and then runs the
    // job.
    if (!options.debugConfig.empty()) {
      out << "vesk: the resolved job document is in " << options.debugConfig
          << "; the job was not run (--debug-config)\n";
      return 0;
    }
    StopSignals const stopSignals;
    EventProcessor processor{job};
    processor.runToCompletion();
    processor.printSummary(out);
    // An interrupted job still went through its end steps, but it exits with the signal's status
    // instead of 0.
    if (int const signal = processor.stopSignal(); signal != 0) {
      err << "vesk: the job was interrupted by " << StopSignals::name(signal) << " after "
          << processor.eventsProcessed()
          << " events; the end-of-job steps ran and the outputs are closed\n";
      return StopSignals::exitStatus(signal);
    }
    out << "vesk: job completed, " << processor.eventsProcessed() << " events processed\n";
    return 0;
  } catch (Exception const& error) {
    err << "vesk: the job failed:\n" << error.what();
    return error.returnCode();
  } catch (cet::exception const& error) {
    err << "vesk: the job failed:\n" << error.what();
    return codeOf(error);
  } catch (std::exception const& error) {
    err << "vesk: the job failed: std::exception: " << error.what() << "\n";
    return errors::StdException;
  }
}

} // namespace art

// Runs the job runner as a separate program on job documents and checks its exit status and
// output.
#include "TFile.h"
#include "TH1F.h"

#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// status is the program's exit code, or -1 when it did not exit normally, for example when a
// signal ended it; out and err hold its standard output and error as captured in files.
struct Result {
  int status;
  std::string out;
  std::string err;
};

std::string slurp(std::string const& path) {
  std::ifstream in{path};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs vesk with `arguments` in the test's working directory, looking job documents up in
/// `searchPath` (FHICL_FILE_PATH).
Result runVesk(std::string const& name, std::string const& arguments,
               std::string const& searchPath = VESK_TEST_SOURCE_DIR ":.") {
  // The capture files are named after the run's name, so a later run under the same name
  // overwrites them; loops that reuse one name read each result before the next run.
  std::string const out = name + ".out";
  std::string const err = name + ".err";
  // The arguments go into a shell command unquoted, so spaces separate options just as on a typed
  // command line; FHICL_FILE_PATH is set only for this one command.
  std::string const command =
      "FHICL_FILE_PATH=" + searchPath + " " VESK_PROGRAM " " + arguments + " >" + out + " 2>" + err;
  int const raw = std::system(command.c_str());
  // A normal exit gives its status of 0 to 255, such as 9, 20 or 130, unchanged; a death by signal
  // becomes -1, which no expected status matches.
  int const status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, slurp(out), slurp(err)};
}

Result runDocument(std::string const& name, std::string const& document,
                   std::string const& extra = "") {
  // The temporary stream is flushed and closed at the end of this statement, so the document is
  // complete on disk before the program reads it.
  std::ofstream{name + ".fcl"} << document;
  return runVesk(name, "-c " + name + ".fcl " + extra);
}

bool contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

TEST(Vesk, RunsTheDemoJob) {
  // numbers_demo.fcl is not written by the test; it is found through the default search path, the
  // test source folder first.
  Result const result = runVesk("demo", "-c numbers_demo.fcl");
  // Stops this test if the job failed, showing its stderr, since the summary checks below would
  // say nothing useful.
  ASSERT_EQ(result.status, 0) << result.err;
  // Events 1-5 in each of two subruns: the even ones, 2 and 4 twice, carry 3 and 2 numbers
  // (event n has n%3+1); the producer runs for all ten events, five per subrun.
  EXPECT_TRUE(contains(result.out, "NumberChecker: events 4 numbers 10 subrun counts 5 5 "))
      << result.out;
  EXPECT_TRUE(contains(result.out, "Events total = 10 passed = 4 failed = 6")) << result.out;
  EXPECT_TRUE(contains(result.out, "numbers (NumberProducer)")) << result.out;
}

TEST(Vesk, FileServiceWritesHistogramsPerModuleLabelToTheFileOfDashT) {
  // Removing the file first keeps a file left by an earlier run from passing the checks below.
  std::remove("vesk_hist.root");
  Result const result = runDocument("histograms", R"(
    source: { module_type: EmptyEvent maxEvents: 4 }
    services: { TFileService: { fileName: "ignored.root" } }
    physics: {
      producers: { numbers: { module_type: NumberProducer } }
      analyzers: { plots: { module_type: HistogramMaker NumberLabel: numbers } }
      p: [ numbers ]
      e: [ plots ]
    })",
                                    "-T vesk_hist.root");
  ASSERT_EQ(result.status, 0) << result.err;
  // -T overrides the fileName set in the document, so the histograms must be in vesk_hist.root and
  // not in ignored.root.
  auto file = std::make_unique<TFile>("vesk_hist.root");
  ASSERT_FALSE(file->IsZombie());
  // Each module's histograms sit in a folder named after its label, plots; the one made through
  // mkdir sits in its values subfolder.
  auto* events = file->Get<TH1F>("plots/events");
  ASSERT_NE(events, nullptr);
  EXPECT_DOUBLE_EQ(events->GetEntries(), 4.0);
  auto* numbers = file->Get<TH1F>("plots/values/numbers");
  ASSERT_NE(numbers, nullptr);
  // Events 1-4 put 10,11 | 20,21,22 | 30 | 40,41: eight numbers, one per unit bin of [0,120).
  EXPECT_DOUBLE_EQ(numbers->GetEntries(), 8.0);
  EXPECT_DOUBLE_EQ(numbers->GetBinContent(23), 1.0); // 22 lies in [22,23), bin 23
  // Bin 24 covers [23,24), and event 2 stops at 22, so no event puts 23.
  EXPECT_DOUBLE_EQ(numbers->GetBinContent(24), 0.0);
}

TEST(Vesk, CommandLineOverridesEventCountsAndProcessName) {
  // After skipping 1.0.1 and 1.0.2, four events: 1.0.3, 1.0.4, 1.0.5, 1.1.1. Only 1.0.4 is even,
  // so the checker (expecting 4) fails at the end of the job, saying what it saw.
  Result const result = runVesk("skip", "-c numbers_demo.fcl -n 4 --nskip 2 --process-name Again");
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(contains(result.err, "NumberChecker saw 1 events, expected 4")) << result.err;
  // The error names the module as type/label, here the checker with the label check.
  EXPECT_TRUE(contains(result.err, "NumberChecker/check")) << result.err;
}

TEST(Vesk, FailuresNameModuleTypeAndEvent) {
  std::string const head = "source: { module_type: EmptyEvent maxEvents: 2 }\n";
  // Each failing case is a two-event job whose only path runs one Misbehaving producer with the
  // given Mode.
  auto job = [&](std::string const& mode) {
    return head + "physics: { producers: { bad: { module_type: Misbehaving Mode: " + mode +
           " } } p: [ bad ] }\n";
  };
  struct Case {
    std::string name;
    std::string document;
    std::vector<std::string> mentions;
  };
  // Each case lists texts that stderr must contain: the error category, the module as type/label,
  // and where it applies the event ID and the product's type, label or instance.
  std::vector<Case> const cases = {
      {"unknown_type",
       head + "physics: { producers: { p: { module_type: NoSuchModule } } t: [ p ] }\n",
       {"NoSuchModule", "physics.producers.p.module_type"}},
      {"constructor",
       job("ThrowInConstructor"),
       {"Misbehaving/bad", "constructing", "refuses to be built"}},
      {"put_twice",
       job("PutTwice"),
       {"InsertFailure", "Misbehaving/bad", "run: 1 subRun: 0 event: 1", "std::vector<int>"}},
      {"put_undeclared",
       job("PutUndeclared"),
       {"ProductRegistrationFailure", "Misbehaving/bad", "run: 1 subRun: 0 event: 1",
        "std::vector<double>", "undeclared"}},
      {"read_missing",
       job("ReadMissing"),
       {"ProductNotFound", "Misbehaving/bad", "event: 1", "std::vector<float>", "nowhere",
        "nothing"}},
      {"std_exception",
       job("ThrowStd"),
       {"StdException", "Misbehaving/bad", "event: 1", "a plain standard exception"}},
      // The service is named by its configuration key and its class.
      {"missing_service",
       job("UseMissingService"),
       {"ServiceNotFound", "Misbehaving/bad", "\"TestRecorder\" (class arttest::Recorder)",
        "services.TestRecorder"}},
      {"missing_file_service",
       head + "physics: { analyzers: { plots: { module_type: HistogramMaker NumberLabel: n } } "
              "e: [ plots ] }\n",
       {"ServiceNotFound", "HistogramMaker/plots", "\"TFileService\" (class art::TFileService)"}},
      {"bad_document", "physics: { p: [ \n", {"Configuration", "bad_document.fcl"}},
  };
  for (auto const& c : cases) {
    Result const result = runDocument(c.name, c.document);
    // Only a nonzero status is required; the exact status of these failures is not checked here.
    EXPECT_NE(result.status, 0) << c.name;
    for (auto const& mention : c.mentions)
      EXPECT_TRUE(contains(result.err, mention)) << c.name << ": " << mention << "\n" << result.err;
  }
}

// A job of three events from the list source, at most two unless the command line says otherwise.
std::string const listJob = R"(
process_name: List
source: { module_type: ListSource fileNames: [ "only" ] Events: [[1, 0, 1], [1, 0, 2], [1, 0, 3]]
          maxEvents: 2 }
physics: { producers: { p: { module_type: NoOpProducer } } t: [ p ] }
)";

TEST(Vesk, CommandLinesGiveTheirExitStatusAndMessage) {
  // All cases below share this document, so a case that leaves out -n runs two of its three
  // events.
  std::ofstream{"list_job.fcl"} << listJob;
  // A folder given to --config-out makes the write fail with status 20, and the check after the
  // loop makes sure the folder survives it.
  std::filesystem::create_directories("config_folder");
  std::vector<std::string> const help{"--config",
                                      "--nevts",
                                      "-1: all",
                                      "--nskip",
                                      "--debug-config",
                                      "--config-out",
                                      "Exit status:",
                                      " 6  ProductNotFound error",
                                      " 9  Configuration error",
                                      "130 SIGINT",
                                      "143 SIGTERM",
                                      "129 SIGHUP",
                                      "the job ends by that same signal",
                                      "stays ignored"};
  struct Case {
    std::string arguments;
    int status;
    std::vector<std::string> mentions;
  };
  // Command-line mistakes end with status 9 and documents that cannot be written with 20; -n -1
  // runs all 3 events, -s one two gives two input names that each deliver the list again for 6
  // events, and --nskip=1 with -n -1 leaves 2.
  std::vector<Case> const cases = {
      {"", 9, {"No job document given"}},
      {"-c", 9, {"Bad command line", "--config"}},
      {"-c list_job.fcl -n many", 9, {"Bad command line", "'many'", "--nevts"}},
      {"-c list_job.fcl --bogus", 9, {"unrecognised option '--bogus'", "usage: vesk"}},
      {"-c list_job.fcl stray", 9, {"Bad command line", "too many positional options"}},
      {"-c list_job.fcl -n -2", 9, {"--nevts needs a number of events (-1 for all), not -2"}},
      {"-c list_job.fcl --nskip=-1", 9, {"--nskip needs a number of events of 0 or more, not -1"}},
      {"-c no_such_job.fcl", 9, {"no_such_job.fcl", "the current folder, then in FHICL_FILE_PATH"}},
      {"-c list_job.fcl --debug-config no_such_folder/job.fcl",
       20,
       {"FileOpenError", "Cannot write the resolved job document to \"no_such_folder/job.fcl\""}},
      {"-c list_job.fcl --config-out config_folder",
       20,
       {"Cannot write the resolved job document to \"config_folder\"", "it is a folder"}},
      {"-h", 0, help},
      {"--help", 0, help},
      {"-c list_job.fcl", 0, {"Events total = 2 "}},
      {"--config=list_job.fcl --nevts=1", 0, {"Events total = 1 "}},
      {"-c list_job.fcl -n -1", 0, {"Events total = 3 "}},
      {"-c list_job.fcl --nevts -1 -s one two", 0, {"Events total = 6 "}},
      {"-c list_job.fcl -n -1 --nskip=1 --process-name=Other",
       0,
       {"Events total = 2 ", "skipped = 1"}},
      {"-c list_job.fcl --nskip 5",
       0,
       {"--nskip 5 (source.skipEvents) skipped all 3 events of the input: no event was processed"}},
  };
  for (auto const& c : cases) {
    // Every case reuses the name command_line, so its capture files are overwritten each time.
    Result const result = runVesk("command_line", c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
    for (auto const& mention : c.mentions)
      EXPECT_TRUE(contains(result.out + result.err, mention))
          << c.arguments << ": " << mention << "\n"
          << result.out << result.err;
  }
  // A document that could not be written leaves what had the name.
  EXPECT_TRUE(std::filesystem::is_directory("config_folder"));
}

TEST(Vesk, MessagesSayWhatToDo) {
  // A producer on no path draws a warning but still lets the job run.
  std::string const unused = "physics: { producers: { idle: { module_type: NumberProducer } } }\n";
  // A console threshold of ERROR keeps that warning from being printed.
  std::string const quiet =
      "services: { message: { destinations: { console: { type: cerr threshold: ERROR } } } }\n";
  struct Case {
    std::string name;
    std::string document;
    int status;
    std::vector<std::string> mentions;
    std::vector<std::string> absent;
  };
  // Configuration mistakes, including a module refusing its settings, end with status 9, while the
  // two warning cases finish normally with status 0.
  std::vector<Case> const cases{
      {"no_source", "process_name: nosource\n", 9, {"The job has no source", "EmptyEvent"}, {}},
      {"no_source_type",
       "process_name: notype\nsource: { maxEvents: 1 }\n",
       9,
       {"source.module_type is missing"},
       {}},
      // A module that refuses its settings is a configuration error, like the framework's own.
      {"module_refuses_settings",
       "process_name: refuse\nsource: { module_type: EmptyEvent maxEvents: 1 }\n"
       "physics: { producers: { bad: { module_type: Misbehaving Mode: RefuseSettings } } "
       "p: [ bad ] }\n",
       9,
       {"Misbehaving: its settings are refused", "Misbehaving/bad"},
       {}},
      // A warning given while the job is built honours the threshold of services.message.
      {"warning_shown",
       "process_name: shown\nsource: { module_type: EmptyEvent maxEvents: 1 }\n" + unused,
       0,
       {"\"idle\" (physics.producers) is on no path"},
       {}},
      {"warning_below_threshold",
       "process_name: quiet\nsource: { module_type: EmptyEvent maxEvents: 1 }\n" + unused + quiet,
       0,
       {"Events total = 1 "},
       {"is on no path"}},
  };
  for (Case const& c : cases) {
    Result const result = runDocument("message_" + c.name, c.document);
    EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.err;
    for (std::string const& mention : c.mentions)
      EXPECT_TRUE(contains(result.out + result.err, mention)) << c.name << ": " << mention << "\n"
                                                              << result.err;
    // Texts that must be absent are looked for only in stderr.
    for (std::string const& text : c.absent)
      EXPECT_FALSE(contains(result.err, text)) << c.name << ": " << text << "\n" << result.err;
  }
}

TEST(Vesk, JobDocumentIsLookedForInTheCurrentFolderFirst) {
  // A prolog on the search path with the name of the user's job, which must not be read instead.
  std::filesystem::create_directories("lookup_path");
  std::filesystem::create_directories("lookup_sub");
  std::ofstream{"lookup_path/lookup_job.fcl"} << "BEGIN_PROLOG\nsettings: { a: 1 }\nEND_PROLOG\n";
  std::ofstream{"lookup_path/lookup_elsewhere.fcl"} << listJob;
  std::ofstream{"lookup_job.fcl"} << listJob;
  std::ofstream{"lookup_sub/lookup_nested.fcl"} << listJob;
  std::string const searchPath = (std::filesystem::current_path() / "lookup_path").string();
  // A plain name found in the current folder, a relative path into a subfolder, and a name found
  // only on the search path must all run.
  for (char const* document :
       {"lookup_job.fcl", "lookup_sub/lookup_nested.fcl", "lookup_elsewhere.fcl"}) {
    Result const result = runVesk("lookup", std::string("-c ") + document, searchPath);
    EXPECT_EQ(result.status, 0) << document << "\n" << result.err;
    EXPECT_TRUE(contains(result.out, "Events total = 2 ")) << document << "\n" << result.out;
  }
  // A name found only on the search path, as a file of defaults, is refused as such.
  std::ofstream{"lookup_path/lookup_defaults.fcl"}
      << "BEGIN_PROLOG\nsettings: { a: 1 }\nEND_PROLOG\n";
  // Found only on the search path and holding only a prolog, the document defines no job and is
  // refused with status 9.
  Result const defaults = runVesk("lookup", "-c lookup_defaults.fcl", searchPath);
  EXPECT_EQ(defaults.status, 9) << defaults.err;
  EXPECT_TRUE(contains(defaults.err, "The job document lookup_defaults.fcl defines nothing outside "
                                     "BEGIN_PROLOG/END_PROLOG"))
      << defaults.err;
}

TEST(Vesk, ResolvedJobDocumentIsWrittenForDebugConfigAndConfigOut) {
  // Prolog values used through @local, a single-quoted string with backslashes and an @nil value
  // test how the resolved document is written out.
  std::ofstream{"resolve_job.fcl"} << R"(
BEGIN_PROLOG
events: [[1, 0, 1], [1, 0, 2], [1, 0, 3]]
producer: { module_type: NoOpProducer Pattern: '\d+\s' Unset: @nil }
END_PROLOG
process_name: First
source: { module_type: ListSource fileNames: [ "only" ] Events: @local::events maxEvents: 3 }
physics: { producers: { p: @local::producer } t: [ p ] }
)";
  // Worked out by hand: references resolved, the prolog left out, options applied.
  fhicl::ParameterSet const expected = fhicl::parse_document_string(R"(
process_name: Second
source: { module_type: ListSource fileNames: [ "only" ] Events: [[1, 0, 1], [1, 0, 2], [1, 0, 3]]
          maxEvents: 2 }
physics: { producers: { p: { module_type: NoOpProducer Pattern: "\\d+\\s" Unset: @nil } }
           t: [ p ] }
)");
  // Removing the old file makes the comparison read only what this run wrote.
  std::remove("resolved_debug.fcl");
  // --debug-config writes the resolved document and stops without processing; --config-out below
  // writes the same document and then runs the job.
  Result const debug = runVesk("resolve_debug", "-c resolve_job.fcl -n 2 --process-name Second "
                                                "--debug-config resolved_debug.fcl");
  EXPECT_EQ(debug.status, 0) << debug.err;
  EXPECT_TRUE(contains(debug.out, "the job was not run")) << debug.out;
  EXPECT_FALSE(contains(debug.out, "Events total")) << debug.out;
  // Compared as parsed parameter sets, so only the values count and not the layout or quoting of
  // the written file; -n 2 shows up as maxEvents: 2 and --process-name as process_name: Second.
  EXPECT_EQ(fhicl::parse_document_file("./resolved_debug.fcl"), expected)
      << slurp("resolved_debug.fcl");

  std::remove("resolved_out.fcl");
  Result const run = runVesk("resolve_out", "-c resolve_job.fcl -n 2 --process-name Second "
                                            "--config-out resolved_out.fcl");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(contains(run.out, "Events total = 2 ")) << run.out;
  EXPECT_EQ(fhicl::parse_document_file("./resolved_out.fcl"), expected)
      << slurp("resolved_out.fcl");
}

/// The "Begin processing" lines of a job's messages: (record, ordinal suffix, subrun, event).
std::vector<std::tuple<int, std::string, int, int>> progressLines(std::string const& text) {
  // Captures record number, ordinal suffix, subrun and event for run 1 only, and requires a
  // timestamp after the ID; a line of any other form is not counted.
  std::regex const line{"Begin processing the (\\d+)(st|nd|rd|th) record\\. run: 1 subRun: (\\d+) "
                        "event: (\\d+) at \\d\\d-[A-Z][a-z][a-z]-\\d{4} \\d\\d:\\d\\d:\\d\\d"};
  std::vector<std::tuple<int, std::string, int, int>> found;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), line);
       match != std::sregex_iterator(); ++match)
    found.emplace_back(std::stoi((*match)[1]), (*match)[2], std::stoi((*match)[3]),
                       std::stoi((*match)[4]));
  return found;
}

TEST(Vesk, ProgressIsReportedOnASparserScheduleAndHonoursTheMessageThreshold) {
  // 120 events in subruns of 50: subrun 0 holds events 1-50, subrun 1 events 1-50 again, and
  // subrun 2 events 1-20.
  std::string const job = R"(
source: { module_type: EmptyEvent maxEvents: 120 numberEventsInSubRun: 50 }
physics: { producers: { p: { module_type: NoOpProducer } } t: [ p ] }
)";
  Result const result = runDocument("progress", job);
  ASSERT_EQ(result.status, 0) << result.err;
  // Records 1-10, then every 10th to 100; subrun 0 holds records 1-50, subrun 1 records 51-100.
  std::vector<std::tuple<int, std::string, int, int>> const expected{
      {1, "st", 0, 1},   {2, "nd", 0, 2},   {3, "rd", 0, 3},   {4, "th", 0, 4},   {5, "th", 0, 5},
      {6, "th", 0, 6},   {7, "th", 0, 7},   {8, "th", 0, 8},   {9, "th", 0, 9},   {10, "th", 0, 10},
      {20, "th", 0, 20}, {30, "th", 0, 30}, {40, "th", 0, 40}, {50, "th", 0, 50}, {60, "th", 1, 10},
      {70, "th", 1, 20}, {80, "th", 1, 30}, {90, "th", 1, 40}, {100, "th", 1, 50}};
  // Record 60 is the tenth event of subrun 1, so it shows as subrun 1, event 10; records 101 to
  // 120 produce no line, since the expected list stops at 100.
  EXPECT_EQ(progressLines(result.err), expected) << result.err;

  // A WARNING threshold hides the progress lines, while the job still processes all 120 events.
  Result const quiet = runDocument("progress_quiet", job + R"(
services: { message: { destinations: { console: { type: "cout" threshold: "WARNING" } } } }
)");
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_TRUE(progressLines(quiet.err).empty()) << quiet.err;
  EXPECT_FALSE(contains(quiet.err, "Begin processing")) << quiet.err;
  EXPECT_TRUE(contains(quiet.out, "Events total = 120 ")) << quiet.out;

  Result const bad = runDocument("progress_bad", job + R"(
services: { message: { destinations: { console: { threshold: "LOUD" } } } }
)");
  // An unknown threshold name is a configuration error, status 9, and the message lists the names
  // that are accepted.
  EXPECT_EQ(bad.status, 9);
  EXPECT_TRUE(contains(bad.err, "services.message.destinations.console.threshold: \"LOUD\" is not "
                                "DEBUG, INFO, WARNING or ERROR"))
      << bad.err;
}

} // namespace

// A job's output files (RootOutput's event file, the file service's histogram file) replace the
// files of their names only once they are closed properly: a killed job, one that fails before it
// begins or one whose file cannot be finished leaves the previous file as it was; a job that ends,
// is stopped or fails while running replaces it with what it completed. An output that is one of
// the job's inputs, or that two outputs write, is refused before anything is opened.

#include "artiotest/JobTesting.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using art::testing::Contains;
using art::testing::JobResult;
using art::testing::RunJob;
using art::testing::Slurp;
using artiotest::BackgroundJob;
using artiotest::JsrootEntries;
using artiotest::ReadBack;

/// More events than any test waits for: a job that runs until it is stopped.
constexpr int kUntilStopped = 100000;

/// A job writing `events` events to the event file `events.root` and the
/// histogram file `hist.root` in `folder`: ShapesProducer's products go to the event file,
/// HistogramMaker fills "hist/events" with each event number. `extraProducer` is put on the
/// trigger path after the others; SlowAnalyzer takes `milliseconds` per event when not 0.
std::string Job(const std::string& folder, int events, int milliseconds = 0,
                const std::string& extraProducer = "") {
  std::string producers = "make: { module_type: ShapesProducer } "
                          "numbers: { module_type: NumberProducer }";
  std::string path = "make, numbers";
  if (!extraProducer.empty()) {
    producers += " extra: { " + extraProducer + " }";
    path += ", extra";
  }
  std::string analyzers = "hist: { module_type: HistogramMaker NumberLabel: numbers }";
  std::string endPath = "hist, out";
  if (milliseconds > 0) {
    analyzers +=
        " slow: { module_type: SlowAnalyzer Milliseconds: " + std::to_string(milliseconds) + " }";
    endPath = "slow, " + endPath;
  }
  return "process_name: replace\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) + " }\n" + "services: { TFileService: { fileName: \"" + folder +
         "/hist.root\" } }\n" + "physics: {\n  producers: { " + producers + " }\n  analyzers: { " +
         analyzers + " }\n  p: [ " + path + " ]\n  e: [ " + endPath + " ]\n}\n" +
         "outputs: { out: { module_type: RootOutput fileName: \"" + folder +
         "/events.root\" outputCommands: [ \"drop *\", \"keep *_make_*_*\" ] } }\n";
}

/// The entries jsroot reads in the histogram hist/events of `file`.
long HistogramEntries(const std::string& file) {
  const std::string dump = root::testing::JsrootDump(file, {"hist/events"});
  std::smatch match;
  if (!std::regex_search(dump, match, std::regex{"\"entries\": (\\d+)"}))
    return -1;
  return std::stol(match[1]);
}

/// What jsroot reads in the two files of a folder: events, subruns and runs of the event file,
/// then the entries of the histogram.
std::vector<long> Contents(const std::string& folder) {
  std::vector<long> contents = JsrootEntries(folder + "/events.root");
  contents.push_back(HistogramEntries(folder + "/hist.root"));
  return contents;
}

/// The bytes of both files of a folder.
std::vector<std::string> Bytes(const std::string& folder) {
  return {Slurp(folder + "/events.root"), Slurp(folder + "/hist.root")};
}

/// The files of `folder` whose names hold ".vesk-partial-".
std::vector<std::string> PartialFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (Contains(name, ".vesk-partial-"))
      names.push_back(name);
  }
  return names;
}

/// A fresh folder holding the files of a job of 2 events: the previous good files.
std::string FolderWithPreviousFiles(const std::string& name) {
  fs::remove_all(name);
  fs::create_directory(name);
  const JobResult previous = RunJob(name + "_previous", Job(name, 2));
  EXPECT_EQ(previous.status, 0) << previous.err;
  EXPECT_EQ(Contents(name), (std::vector<long>{2, 1, 1, 2})) << name;
  return name;
}

/// The permission bits a newly created file gets under the current umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

mode_t ModeOf(const std::string& file) {
  struct stat status {};
  ::stat(file.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(OutputReplacement, EachFileStoresItsFinalNameNotThatOfItsTemporaryFile) {
  const std::string folder = FolderWithPreviousFiles("stored_name");
  // The name is in the file's header record at byte 100 (never compressed), and the top
  // directory's keys name it again.
  for (const std::string name : {"events.root", "hist.root"}) {
    const std::string bytes = Slurp(folder + "/" + name);
    EXPECT_TRUE(Contains(bytes, folder + "/" + name)) << name;
    EXPECT_FALSE(Contains(bytes, "vesk-partial")) << name;
  }
}

TEST(OutputReplacement, AFileThatCannotBeWrittenWholeIsNamedByItsFinalNameAndLeftAsItWas) {
  const std::string folder = FolderWithPreviousFiles("limited");
  const std::string previousEvents = Slurp(folder + "/events.root");
  // No file may grow beyond 5 KiB (a write past that fails, as on a full disk): the event file
  // (about 14 KB) cannot be finished.
  ASSERT_GT(previousEvents.size(), 10u * 512u);
  const JobResult job =
      art::testing::detail::RunVesk("sh -c 'trap \"\" XFSZ; ulimit -f 10; exec \"$0\" \"$@\"' ",
                                    "limited_job", Job(folder, 2), "");
  EXPECT_NE(job.status, 0) << job.err;
  EXPECT_TRUE(Contains(job.err, "RootOutput could not finish \"limited/events.root\"")) << job.err;
  EXPECT_FALSE(Contains(job.err, "vesk-partial")) << job.err;
  EXPECT_TRUE(Slurp(folder + "/events.root") == previousEvents) << "the previous file changed";
  EXPECT_EQ(PartialFiles(folder), std::vector<std::string>{});
}

TEST(OutputReplacement, AKilledJobLeavesThePreviousFilesUntouched) {
  const std::string folder = FolderWithPreviousFiles("killed");
  const std::vector<std::string> previous = Bytes(folder);

  BackgroundJob job{"killed_job", Job(folder, kUntilStopped, 20)};
  ASSERT_TRUE(job.WaitForError("Begin processing the 5th record")) << job.Err();
  // While the job runs, its files are written beside the previous ones.
  const std::string suffix = ".vesk-partial-" + std::to_string(job.Pid());
  EXPECT_EQ(Bytes(folder), previous);
  EXPECT_TRUE(fs::exists(folder + "/events.root" + suffix));
  EXPECT_TRUE(fs::exists(folder + "/hist.root" + suffix));
  job.Signal(SIGKILL);
  const int status = job.Wait();
  ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status;

  EXPECT_EQ(Bytes(folder), previous);
  EXPECT_EQ(Contents(folder), (std::vector<long>{2, 1, 1, 2}));
  // The killed job's partial files stay behind under their documented names.
  std::vector<std::string> partial = PartialFiles(folder);
  std::sort(partial.begin(), partial.end());
  EXPECT_EQ(partial, (std::vector<std::string>{"events.root" + suffix, "hist.root" + suffix}));
}

TEST(OutputReplacement, AJobThatEndsOrIsStoppedReplacesThePreviousFilesWithNewOnes) {
  struct Case {
    std::string name;
    int stopSignal; // 0: the job ends after its 5 events
  };
  for (const Case& c : {Case{"ended", 0}, Case{"stopped", SIGINT}}) {
    const std::string folder = FolderWithPreviousFiles("replaced_" + c.name);
    const std::vector<std::string> previous = Bytes(folder);
    // A file the user made private stays private; a new file gets a new file's permissions.
    fs::permissions(folder + "/events.root", fs::perms::owner_read | fs::perms::owner_write);

    long events = 5;
    if (c.stopSignal == 0) {
      const JobResult job = RunJob(folder + "_job", Job(folder, 5));
      ASSERT_EQ(job.status, 0) << job.err;
    } else {
      BackgroundJob job{folder + "_job", Job(folder, kUntilStopped, 20)};
      ASSERT_TRUE(job.WaitForError("Begin processing the 4th record")) << job.Err();
      EXPECT_EQ(Bytes(folder), previous) << "while the job runs";
      job.Signal(c.stopSignal);
      const int status = job.Wait();
      ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status << "\n" << job.Err();
      EXPECT_EQ(WTERMSIG(status), SIGINT) << job.Err();
      std::smatch match;
      const std::string err = job.Err();
      ASSERT_TRUE(std::regex_search(err, match, std::regex{"after (\\d+) events"})) << err;
      events = std::stol(match[1]);
      EXPECT_GE(events, 4);
    }
    EXPECT_EQ(Contents(folder), (std::vector<long>{events, 1, 1, events})) << c.name;
    EXPECT_EQ(ModeOf(folder + "/events.root"), 0600u) << c.name;
    EXPECT_EQ(ModeOf(folder + "/hist.root"), NewFileMode()) << c.name;
    EXPECT_EQ(PartialFiles(folder), std::vector<std::string>{}) << c.name;
  }
}

TEST(OutputReplacement, AFailedJobReplacesThePreviousFilesOnlyWhenItHadBegun) {
  struct Case {
    std::string name;
    std::string extraProducer;
    int status;
    std::optional<long> events; // the events of the new files; none: the previous files stay
  };
  const std::vector<Case> cases{
      // The third event fails: the two completed events replace the previous files.
      {"at_event", "module_type: Misbehaving Mode: ThrowAtEvent Event: 3", 2, 2},
      // A module cannot be built: the job never began and has nothing to keep.
      {"in_construction", "module_type: Misbehaving Mode: ThrowInConstructor", 9, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string folder = FolderWithPreviousFiles("failed_" + c.name);
    const std::vector<std::string> previous = Bytes(folder);
    const JobResult job = RunJob(folder + "_job", Job(folder, 5, 0, c.extraProducer));
    EXPECT_EQ(job.status, c.status) << c.name << "\n" << job.err;
    if (c.events) {
      EXPECT_EQ(Contents(folder), (std::vector<long>{*c.events, 1, 1, *c.events})) << c.name;
      const JobResult read = ReadBack(folder + "_read", folder + "/events.root");
      ASSERT_EQ(read.status, 0) << c.name << ": " << read.err;
      EXPECT_TRUE(
          Contains(read.out, "ShapesChecker checked " + std::to_string(*c.events) + " events;"))
          << read.out;
    } else {
      EXPECT_EQ(Bytes(folder), previous) << c.name;
    }
    EXPECT_EQ(PartialFiles(folder), std::vector<std::string>{}) << c.name;
  }
}

TEST(OutputReplacement, AFileThatCannotBeMovedIntoPlaceFailsTheJobAndIsRemoved) {
  const std::string folder = FolderWithPreviousFiles("unfinished");
  BackgroundJob job{"unfinished_job", Job(folder, kUntilStopped, 20)};
  ASSERT_TRUE(job.WaitForError("Begin processing the 3rd record")) << job.Err();
  // Folders that are not empty now stand where the files are to go: nothing can replace them.
  for (const char* file : {"/events.root", "/hist.root"}) {
    fs::remove(folder + file);
    fs::create_directories(folder + file + "/kept");
  }
  job.Signal(SIGINT);
  const int status = job.Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << job.Err();
  const std::string err = job.Err();
  EXPECT_EQ(WEXITSTATUS(status), 22) << err; // FatalRootError
  for (const char* file : {"/events.root", "/hist.root"}) {
    EXPECT_TRUE(Contains(err, "could not finish \"" + folder + file + "\": cannot move")) << err;
    EXPECT_TRUE(Contains(err, "\"" + folder + file + "\" was left as it was")) << err;
    EXPECT_TRUE(fs::is_directory(folder + file + "/kept")) << file;
  }
  EXPECT_EQ(PartialFiles(folder), std::vector<std::string>{});
}

TEST(OutputReplacement, OutputsThatClashWithAnInputOrWithEachOtherAreRefusedAtTheStart) {
  fs::remove_all("clash");
  fs::create_directory("clash");
  const JobResult input = RunJob("clash_input", Job("clash", 2));
  ASSERT_EQ(input.status, 0) << input.err;
  fs::rename("clash/events.root", "clash/in.root");
  fs::create_symlink("in.root", "clash/link.root");
  fs::create_directory("clash/folder.root");
  const std::string inputBytes = Slurp("clash/in.root");
  // Previous outputs of the job's names, and a prolog that a job document includes.
  std::ofstream{"clash/events.root"} << "previous events";
  const std::string histogramBytes = Slurp("clash/hist.root");
  std::ofstream{"clash/prolog.fcl"} << "BEGIN_PROLOG\nmaxEvents: 1\nEND_PROLOG\n";
  const std::string included = "#include \"clash/prolog.fcl\"\n";
  // A job reading clash/in.root under another process name than the one that wrote it.
  const std::string reads = "process_name: reread\n"
                            "source: { module_type: RootInput fileNames: [ \"clash/in.root\" ] }\n";
  const std::string twoOutputs =
      "physics: { producers: { make: { module_type: ShapesProducer } } p: [ make ] e: [ a, b ] }\n"
      "outputs: {\n  a: { module_type: RootOutput fileName: \"clash/two.root\" }\n"
      "  b: { module_type: RootOutput fileName: \"clash/../clash/two.root\" }\n}\n";

  struct Case {
    std::string name;
    std::string document;
    std::string arguments;
    int status;
    std::string message;
  };
  const std::vector<Case> cases{
      {"output_is_input", Job("clash", kUntilStopped) + reads, "-o ./clash/in.root", 9,
       "-o (outputs.out.fileName) \"./clash/in.root\" is the input file of source.fileNames "
       "\"clash/in.root\": the job would replace its own input, so nothing was written"},
      {"output_links_to_input", Job("clash", kUntilStopped) + reads, "-o clash/link.root", 9,
       "-o (outputs.out.fileName) \"clash/link.root\" is the input file of source.fileNames "
       "\"clash/in.root\""},
      {"histograms_are_input", Job("clash", kUntilStopped) + reads, "-T clash/in.root", 9,
       "-T (services.TFileService.fileName) \"clash/in.root\" is the input file of "
       "source.fileNames \"clash/in.root\""},
      {"two_outputs",
       "process_name: two\nsource: { module_type: EmptyEvent maxEvents: 1 }\n" + twoOutputs, "", 9,
       "outputs.b.fileName \"clash/../clash/two.root\" is also written by outputs.a.fileName "
       "(\"clash/two.root\"): every output needs a file of its own"},
      {"events_and_histograms", Job("clash", 1), "-T clash/events.root", 9,
       "-T (services.TFileService.fileName) \"clash/events.root\" is also written by "
       "outputs.out.fileName (\"clash/events.root\")"},
      {"missing_folder", Job("clash", 1), "-o clash/missing/events.root", 20,
       "RootOutput cannot write \"clash/missing/events.root\": the folder \"clash/missing\" does "
       "not exist"},
      {"output_is_a_folder", Job("clash", 1), "-T clash/folder.root", 9,
       "TFileService (services.TFileService.fileName) cannot write \"clash/folder.root\": it is "
       "a folder"},
      // The resolved job document is an output like the others.
      {"config_out_is_input", Job("clash", kUntilStopped) + reads, "--config-out clash/in.root", 9,
       "--config-out \"clash/in.root\" is the input file of source.fileNames \"clash/in.root\""},
      {"debug_config_is_input", Job("clash", 1) + reads, "--debug-config ./clash/link.root", 9,
       "--debug-config \"./clash/link.root\" is the input file of source.fileNames "
       "\"clash/in.root\""},
      {"debug_config_is_output", Job("clash", 1), "--debug-config clash/events.root", 9,
       "outputs.out.fileName \"clash/events.root\" is also written by --debug-config "
       "(\"clash/events.root\")"},
      {"config_out_is_debug_config", Job("clash", 1),
       "--debug-config clash/doc.fcl --config-out clash/./doc.fcl", 9,
       "--config-out \"clash/./doc.fcl\" is also written by --debug-config (\"clash/doc.fcl\")"},
      // The job document and the files it includes are inputs.
      {"histograms_are_job", Job("clash", 1), "-T clash_histograms_are_job.fcl", 9,
       "-T (services.TFileService.fileName) \"clash_histograms_are_job.fcl\" is the job "
       "document \"./clash_histograms_are_job.fcl\""},
      {"output_is_job", Job("clash", 1), "-o ../test/clash_output_is_job.fcl", 9,
       "-o (outputs.out.fileName) \"../test/clash_output_is_job.fcl\" is the job document"},
      {"config_out_is_job", Job("clash", 1), "--config-out clash_config_out_is_job.fcl", 9,
       "--config-out \"clash_config_out_is_job.fcl\" is the job document"},
      {"config_out_is_included", included + Job("clash", 1), "--config-out clash/prolog.fcl", 9,
       "--config-out \"clash/prolog.fcl\" is a file included by the job document "
       "\"./clash/prolog.fcl\""},
      {"output_is_included", included + Job("clash", 1), "-o clash/prolog.fcl", 9,
       "-o (outputs.out.fileName) \"clash/prolog.fcl\" is a file included by the job document"},
      // Outputs of their own run.
      {"runs_reading_the_input", Job("clash", 1) + reads,
       "-o clash/other.root -T clash/other_hist.root --config-out clash/as_run.fcl", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string jobFile = "clash_" + c.name + ".fcl";
    const JobResult job = RunJob("clash_" + c.name, c.document, c.arguments);
    EXPECT_EQ(job.status, c.status) << c.name << "\n" << job.err;
    EXPECT_TRUE(Contains(job.err, c.message)) << c.name << "\n" << job.err;
    EXPECT_TRUE(Slurp("clash/in.root") == inputBytes) << c.name << ": the input changed";
    EXPECT_EQ(Slurp(jobFile), c.document) << c.name;
    EXPECT_EQ(Slurp("clash/prolog.fcl"), "BEGIN_PROLOG\nmaxEvents: 1\nEND_PROLOG\n") << c.name;
    if (c.status != 0) {
      EXPECT_TRUE(Slurp("clash/events.root") == "previous events")
          << c.name << ": events.root changed";
      EXPECT_TRUE(Slurp("clash/hist.root") == histogramBytes) << c.name << ": hist.root changed";
      EXPECT_FALSE(fs::exists("clash/doc.fcl")) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink("clash/link.root")) << c.name;
    EXPECT_FALSE(fs::exists("clash/two.root")) << c.name;
    EXPECT_EQ(PartialFiles("clash"), std::vector<std::string>{}) << c.name;
  }
}

} // namespace

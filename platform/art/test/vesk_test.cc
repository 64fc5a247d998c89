// Runs the job runner as a separate program on job documents and checks its exit status and
// output.
#include "TFile.h"
#include "TH1F.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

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

/// Runs vesk with `arguments` in the test's working directory.
Result runVesk(std::string const& name, std::string const& arguments) {
  std::string const out = name + ".out";
  std::string const err = name + ".err";
  std::string const command = "FHICL_FILE_PATH=" VESK_TEST_SOURCE_DIR ":. " VESK_PROGRAM " " +
                              arguments + " >" + out + " 2>" + err;
  int const raw = std::system(command.c_str());
  int const status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return {status, slurp(out), slurp(err)};
}

Result runDocument(std::string const& name, std::string const& document,
                   std::string const& extra = "") {
  std::ofstream{name + ".fcl"} << document;
  return runVesk(name, "-c " + name + ".fcl " + extra);
}

bool contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

TEST(Vesk, RunsTheDemoJob) {
  Result const result = runVesk("demo", "-c numbers_demo.fcl");
  ASSERT_EQ(result.status, 0) << result.err;
  // Events 1-5 in each of two subruns: the even ones, 2 and 4 twice, carry 3 and 2 numbers
  // (event n has n%3+1); the producer runs for all ten events, five per subrun.
  EXPECT_TRUE(contains(result.out, "NumberChecker: events 4 numbers 10 subrun counts 5 5 "))
      << result.out;
  EXPECT_TRUE(contains(result.out, "Events total = 10 passed = 4 failed = 6")) << result.out;
  EXPECT_TRUE(contains(result.out, "numbers (NumberProducer)")) << result.out;
}

TEST(Vesk, FileServiceWritesHistogramsPerModuleLabelToTheFileOfDashT) {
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
  auto file = std::make_unique<TFile>("vesk_hist.root");
  ASSERT_FALSE(file->IsZombie());
  auto* events = file->Get<TH1F>("plots/events");
  ASSERT_NE(events, nullptr);
  EXPECT_DOUBLE_EQ(events->GetEntries(), 4.0);
  auto* numbers = file->Get<TH1F>("plots/values/numbers");
  ASSERT_NE(numbers, nullptr);
  // Events 1-4 put 10,11 | 20,21,22 | 30 | 40,41: eight numbers, one per unit bin of [0,120).
  EXPECT_DOUBLE_EQ(numbers->GetEntries(), 8.0);
  EXPECT_DOUBLE_EQ(numbers->GetBinContent(23), 1.0); // 22 lies in [22,23), bin 23
  EXPECT_DOUBLE_EQ(numbers->GetBinContent(24), 0.0);
}

TEST(Vesk, CommandLineOverridesEventCountsAndProcessName) {
  // After skipping 1.0.1 and 1.0.2, four events: 1.0.3, 1.0.4, 1.0.5, 1.1.1. Only 1.0.4 is even,
  // so the checker (expecting 4) fails at the end of the job, saying what it saw.
  Result const result = runVesk("skip", "-c numbers_demo.fcl -n 4 --nskip 2 --process-name Again");
  EXPECT_NE(result.status, 0);
  EXPECT_TRUE(contains(result.err, "NumberChecker saw 1 events, expected 4")) << result.err;
  EXPECT_TRUE(contains(result.err, "NumberChecker/check")) << result.err;
}

TEST(Vesk, FailuresNameModuleTypeAndEvent) {
  std::string const head = "source: { module_type: EmptyEvent maxEvents: 2 }\n";
  auto job = [&](std::string const& mode) {
    return head + "physics: { producers: { bad: { module_type: Misbehaving Mode: " + mode +
           " } } p: [ bad ] }\n";
  };
  struct Case {
    std::string name;
    std::string document;
    std::vector<std::string> mentions;
  };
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
      {"missing_service",
       job("UseMissingService"),
       {"ServiceNotFound", "Misbehaving/bad", "Recorder"}},
      {"bad_document", "physics: { p: [ \n", {"Configuration", "bad_document.fcl"}},
  };
  for (auto const& c : cases) {
    Result const result = runDocument(c.name, c.document);
    EXPECT_NE(result.status, 0) << c.name;
    for (auto const& mention : c.mentions)
      EXPECT_TRUE(contains(result.err, mention)) << c.name << ": " << mention << "\n" << result.err;
  }
}

TEST(Vesk, RefusesBadCommandLines) {
  for (char const* arguments :
       {"", "-c", "-c numbers_demo.fcl -n many", "-c numbers_demo.fcl --bogus", "-c no_such_job.fcl"}) {
    Result const result = runVesk("usage", arguments);
    EXPECT_NE(result.status, 0) << arguments;
    EXPECT_TRUE(contains(result.err, "Configuration")) << arguments << "\n" << result.err;
  }
  EXPECT_EQ(runVesk("help", "-h").status, 0);
}

} // namespace

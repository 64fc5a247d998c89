// Whole jobs run by vesk: a test producer puts block maps into chosen subruns, the summing
// filter sums them, and a test analyzer prints the run sums, which are compared with sums worked
// out by hand (profiles of 100 bins: over 0 to 400 a bin is 4 cm wide).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct JobResult {
  int status;
  std::string out;
  std::string err;
};

std::string Slurp(std::string const& path) {
  std::ifstream in{path};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs vesk on the job file `fcl` (found through FHICL_FILE_PATH or in the working directory),
/// through `launcher` (e.g. "prlimit --as=N ") when given.
JobResult RunVesk(std::string const& name, std::string const& fcl,
                  std::string const& launcher = "") {
  std::string const command =
      "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:" VESK_TEST_SOURCE_DIR "/test:. " + launcher +
      VESK_BINARY_DIR "/bin/vesk -c " + fcl + " >" + name + ".out 2>" + name + ".err";
  int const raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(name + ".out"), Slurp(name + ".err")};
}

/// A job of one run with two subruns of one event each: the producer's Inputs, the filter's
/// MinBlock and MaxBlock, the dump of the blocks listed; with `output`, the events file it
/// writes.
JobResult RunGenerated(std::string const& name, std::string const& inputs, int minBlock,
                       int maxBlock, std::string const& dumpBlocks, std::string const& output = "",
                       std::string const& launcher = "") {
  std::ofstream{name + ".fcl"} << "process_name: SumTest\n"
                               << "source: { module_type: EmptyEvent maxEvents: 2 "
                                  "numberEventsInSubRun: 1 }\n"
                               << "physics: {\n"
                               << "  producers: { maker: { module_type: AttenProfilesMaker "
                                  "Inputs: ["
                               << inputs << "] } }\n"
                               << "  filters: { sum: { module_type: SumSubrunsCalib "
                                  "AttenHistsMapLabel: maker MinBlock: "
                               << minBlock << " MaxBlock: " << maxBlock << " } }\n"
                               << "  analyzers: { dump: { module_type: AttenProfilesDump "
                                  "SumLabel: sum Blocks: ["
                               << dumpBlocks << "] } }\n"
                               << "  p: [ maker, sum ]\n  e: [ dump"
                               << (output.empty() ? "" : ", out") << " ]\n}\n"
                               << (output.empty() ? ""
                                                  : "outputs: { out: { module_type: RootOutput "
                                                    "fileName: \"" +
                                                        output + "\" } }\n");
  return RunVesk(name, name + ".fcl", launcher);
}

/// The lines of `text` that start with `prefix`, in order.
std::vector<std::string> LinesStartingWith(std::string const& text, std::string const& prefix) {
  std::vector<std::string> lines;
  std::istringstream in{text};
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

/// The visited, passed and failed counts of module `label` in vesk's module summary.
std::vector<long> ModuleCounts(std::string const& out, std::string const& label) {
  std::istringstream in{out};
  for (std::string line; std::getline(in, line);) {
    std::istringstream words{line};
    std::string report;
    long visited = -1;
    long passed = -1;
    long failed = -1;
    std::string name;
    if (words >> report >> visited >> passed >> failed >> name && report == "TrigReport" &&
        name == label) {
      return {visited, passed, failed};
    }
  }
  return {};
}

bool Contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

TEST(SumSubrunsCalibJob, SumsEachRunsSubrunsBlockByBlock) {
  JobResult const result = RunVesk("two_runs", "sumsubrunscalib_job.fcl");
  ASSERT_EQ(result.status, 0) << result.err;
  // Run 1, block2: channel (3,7) WPE got 1.5 at w=10 and 2.5 at w=11, both in bin 2 (8 to 12 cm):
  // count 2, sum 4, squares 2.25 + 6.25 = 8.5; channel (4,1) WPE_corr_z got -1 at w=399.5 (bin
  // 99). block0 is the empty map of subrun 1 with its range; block27 (range -100 to 100, 2 cm
  // bins) got 4 at w=-100 (bin 0). block28 lies beyond the last block 27, blocks 1, 3 and 26 had
  // no input. Run 2 holds only its own subrun: 3 at w=13 (bin 3).
  std::vector<std::string> const expected = {
      "dump run 1 block0 range 0 250 channels 0",
      "dump run 1 block2 range 0 400 channels 2",
      "dump run 1 block2 chan 3 7 WPE bin 2 count 2 sum 4 sqsum 8.5",
      "dump run 1 block2 chan 4 1 WPE_corr_z bin 99 count 1 sum -1 sqsum 1",
      "dump run 1 block27 range -100 100 channels 1",
      "dump run 1 block27 chan 0 0 WPE_corr_xy_truth bin 0 count 1 sum 4 sqsum 16",
      "dump run 2 block2 range 0 400 channels 1",
      "dump run 2 block2 chan 3 7 WPE bin 3 count 1 sum 3 sqsum 9",
  };
  EXPECT_EQ(LinesStartingWith(result.out, "dump "), expected) << result.out;
}

TEST(SumSubrunsCalibJob, RejectsEveryEventSoLaterModulesOnThePathSeeNone) {
  JobResult const result = RunVesk("rejects", "sumsubrunscalib_job.fcl");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ModuleCounts(result.out, "maker"), (std::vector<long>{12, 12, 0})) << result.out;
  EXPECT_EQ(ModuleCounts(result.out, "sum"), (std::vector<long>{12, 0, 12})) << result.out;
  EXPECT_EQ(ModuleCounts(result.out, "after"), (std::vector<long>{0, 0, 0})) << result.out;
  EXPECT_TRUE(Contains(result.out, "Events total = 12 passed = 0 failed = 12")) << result.out;
}

TEST(SumSubrunsCalibJob, SumsSubrunProductsReadFromAFileIntoRunProductsThatAreStored) {
  std::remove("blocks.root");
  std::remove("sums.root");
  JobResult const write = RunVesk("blocks_to_file", "blocks_to_file.fcl");
  ASSERT_EQ(write.status, 0) << write.err;
  JobResult const sum = RunVesk("sum_from_file", "sum_from_file.fcl");
  ASSERT_EQ(sum.status, 0) << sum.err;
  JobResult const dump = RunVesk("dump_sums_from_file", "dump_sums_from_file.fcl");
  ASSERT_EQ(dump.status, 0) << dump.err;
  // block3: (3,7) WPE 1.5 and 2.5 at w=10, bin 2; (3,8) WPE_corr 0.5 at w=390, bin 97.
  // block4: the empty map over 0 to 100 of subrun 1.
  std::vector<std::string> const expected = {
      "dump run 1 block3 range 0 400 channels 2",
      "dump run 1 block3 chan 3 7 WPE bin 2 count 2 sum 4 sqsum 8.5",
      "dump run 1 block3 chan 3 8 WPE_corr bin 97 count 1 sum 0.5 sqsum 0.25",
      "dump run 1 block4 range 0 100 channels 0",
  };
  EXPECT_EQ(LinesStartingWith(dump.out, "dump "), expected) << dump.out;
}

TEST(SumSubrunsCalibJob, BlockRangeSelectsTheInstancesSummed) {
  // Blocks 4, 5, 6 and 30 in subrun 0, each one fill of 2 at w=1 (bin 0).
  std::string inputs;
  for (int block : {4, 5, 6, 30}) {
    inputs += std::string(inputs.empty() ? "" : ", ") +
              "{ Run: 1 SubRun: 0 Block: " + std::to_string(block) +
              " MinW: 0 MaxW: 400 Fills: [ [1, 2, 0, 1, 2] ] }";
  }
  // The dump lines of the blocks listed, in order.
  auto linesOf = [](std::vector<int> const& blocks) {
    std::vector<std::string> lines;
    for (int block : blocks) {
      std::string const head = "dump run 1 block" + std::to_string(block);
      lines.push_back(head + " range 0 400 channels 1");
      lines.push_back(head + " chan 1 2 WPE bin 0 count 1 sum 2 sqsum 4");
    }
    return lines;
  };
  struct Case {
    std::string name;
    int minBlock;
    int maxBlock;
    std::vector<std::string> expected;
  };
  std::vector<Case> const cases = {
      {"only_block5", 5, 5, linesOf({5})},
      {"blocks_5_to_6", 5, 6, linesOf({5, 6})},
      {"beyond_27", 30, -1, {}},
      {"from_0_to_27", 0, -1, linesOf({4, 5, 6})},
  };
  for (Case const& c : cases) {
    JobResult const result = RunGenerated(c.name, inputs, c.minBlock, c.maxBlock, "4, 5, 6, 30");
    ASSERT_EQ(result.status, 0) << c.name << "\n" << result.err;
    EXPECT_EQ(LinesStartingWith(result.out, "dump "), c.expected) << c.name << "\n" << result.out;
  }
}

TEST(SumSubrunsCalibJob, AnInputOfAnotherRangeIsRefusedAndTheRunIsStillSummed) {
  // Subrun 1 brings channel (3,7) over 0 to 500 into block1, whose sum is over 0 to 400: that
  // input is refused, the rest of the run is summed. block1 keeps subrun 0's 1 at w=10 (bin 2);
  // block2 gets 2 at w=1 (bin 0) from subrun 1.
  JobResult const result =
      RunGenerated("mismatch",
                   "{ Run: 1 SubRun: 0 Block: 1 MinW: 0 MaxW: 400 Fills: [ [3, 7, 0, 10, 1] ] }, "
                   "{ Run: 1 SubRun: 1 Block: 1 MinW: 0 MaxW: 500 Fills: [ [3, 7, 0, 10, 1] ] }, "
                   "{ Run: 1 SubRun: 1 Block: 2 MinW: 0 MaxW: 400 Fills: [ [1, 2, 0, 1, 2] ] }",
                   0, 3, "1, 2");
  ASSERT_EQ(result.status, 0) << result.err;
  for (std::string const part :
       {"%MSG-Error SumSubrunsCalib", "\"maker\" block1 of run: 1 subRun: 1", "plane 3, cell 7"})
    EXPECT_TRUE(Contains(result.err, part)) << part << " in " << result.err;
  // The account of the run is informational; the warning names the refused input alone.
  EXPECT_TRUE(Contains(result.err, "%MSG-Info SumSubrunsCalib: run: 1, inputs \"maker\": block0: "
                                   "no input; block1: 1 added, 1 refused; block2: 1 added, 0 "
                                   "refused; block3: no input\n"))
      << result.err;
  EXPECT_TRUE(Contains(result.err, "%MSG-Warning SumSubrunsCalib: run: 1, inputs \"maker\" "
                                   "refused: block1: 1 refused, 1 added\n"))
      << result.err;
  std::vector<std::string> const expected = {
      "dump run 1 block1 range 0 400 channels 1",
      "dump run 1 block1 chan 3 7 WPE bin 2 count 1 sum 1 sqsum 1",
      "dump run 1 block2 range 0 400 channels 1",
      "dump run 1 block2 chan 1 2 WPE bin 0 count 1 sum 2 sqsum 4",
  };
  EXPECT_EQ(LinesStartingWith(result.out, "dump "), expected) << result.out;
}

TEST(SumSubrunsCalibJob, AHundredThousandBlocksAreSummedWrittenAndReadBack) {
  // block3 and block99999 in subrun 0, one fill each of 2 at w=1 (bin 0); the other blocks have no
  // input.
  std::string const inputs =
      "{ Run: 1 SubRun: 0 Block: 3 MinW: 0 MaxW: 400 Fills: [ [1, 2, 0, 1, 2] ] }, "
      "{ Run: 1 SubRun: 0 Block: 99999 MinW: 0 MaxW: 400 Fills: [ [1, 2, 0, 1, 2] ] }";
  std::remove("hundred_thousand.root");
  JobResult const write =
      RunGenerated("hundred_thousand", inputs, 0, 99999, "3, 99999", "hundred_thousand.root");
  ASSERT_EQ(write.status, 0) << write.err;
  EXPECT_TRUE(Contains(write.err, "the block range holds 100000 blocks")) << write.err;
  std::ofstream{"read_hundred_thousand.fcl"}
      << "process_name: ReadSums\n"
      << "source: { module_type: RootInput fileNames: [ \"hundred_thousand.root\" ] }\n"
      << "physics: { analyzers: { dump: { module_type: AttenProfilesDump SumLabel: sum "
         "Blocks: [ 0, 3, 99999 ] } }\n  e: [ dump ]\n}\n";
  JobResult const read = RunVesk("read_hundred_thousand", "read_hundred_thousand.fcl");
  ASSERT_EQ(read.status, 0) << read.err;
  std::vector<std::string> const expected = {
      "dump run 1 block3 range 0 400 channels 1",
      "dump run 1 block3 chan 1 2 WPE bin 0 count 1 sum 2 sqsum 4",
      "dump run 1 block99999 range 0 400 channels 1",
      "dump run 1 block99999 chan 1 2 WPE bin 0 count 1 sum 2 sqsum 4",
  };
  EXPECT_EQ(LinesStartingWith(read.out, "dump "), expected) << read.out;
}

TEST(SumSubrunsCalibJob, ARangeTooLargeToDeclareIsNamedBeforeTheJobFails) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address space limit this test sets leaves no room for the sanitizer";
#else
  // 2^31 blocks do not fit in 1 GiB of address space: the job fails while declaring them, after
  // the warning about the range.
  JobResult const result =
      RunGenerated("largest_range", "", 0, 2147483647, "0", "", "prlimit --as=1073741824 ");
  EXPECT_GT(result.status, 0) << result.err;
  EXPECT_TRUE(Contains(result.err, "the block range holds 2147483648 blocks, block0 to "
                                   "block2147483647 (more than 1000)"))
      << result.err;
#endif
}

TEST(SumSubrunsCalibJob, ABlockRangeEndingBeforeItsStartIsAConfigurationError) {
  JobResult const result = RunGenerated("max_below_min", "", 5, 3, "5");
  EXPECT_EQ(result.status, 9) << result.err; // the framework's Configuration code
  EXPECT_TRUE(Contains(result.err, "MaxBlock")) << result.err;
  EXPECT_TRUE(Contains(result.err, "constructing module SumSubrunsCalib/sum")) << result.err;
}

} // namespace

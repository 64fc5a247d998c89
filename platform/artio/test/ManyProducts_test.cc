// Jobs with many products, and products of one name in the event, the subrun and the run: every
// product is written, read back by a second job and found with the values it was put with.
#include "TFile.h"
#include "art/testing/RunJob.h"
#include "art_root_io/FileMetadata.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using art::testing::Contains;
using art::testing::RunJob;

/// A job of `events` events in one subrun whose producer "many" puts `count` products in each
/// of `branchTypes` (a FHiCL sequence), written to `file`.
std::string WriteJob(long count, const std::string& branchTypes, int events,
                     const std::string& file) {
  return "process_name: write\n"
         "source: { module_type: EmptyEvent maxEvents: " +
         std::to_string(events) +
         " }\n"
         "physics: {\n"
         "  producers: { many: { module_type: ManyProducts count: " +
         std::to_string(count) + " branchTypes: " + branchTypes +
         " } }\n"
         "  p: [ many ]\n"
         "  e: [ out ]\n"
         "}\n"
         "outputs: { out: { module_type: RootOutput fileName: \"" +
         file + "\" } }\n";
}

/// A job that reads `file` and checks every product of "many".
std::string CheckJob(long count, const std::string& branchTypes, const std::string& file) {
  return "process_name: check\n"
         "source: { module_type: RootInput fileNames: [ \"" +
         file +
         "\" ] }\n"
         "physics: {\n"
         "  analyzers: { check: { module_type: ManyProductsChecker source: many count: " +
         std::to_string(count) + " branchTypes: " + branchTypes +
         " } }\n"
         "  e: [ check ]\n"
         "}\n";
}

/// The product ids stored in `file`, each once.
std::set<std::uint32_t> StoredIDs(const std::string& file) {
  TFile input(file.c_str());
  std::set<std::uint32_t> ids;
  for (const auto& product : art::root_io::FileMetadata::Read(input).products)
    ids.insert(product.productID);
  return ids;
}

/// Writes <name>.root with `count` products in each of `branchTypes` over `events` events of one
/// subrun, reads it back in a second job, and expects `checked` products as put and `ids`
/// distinct product ids in the file.
void WriteAndReadBack(const std::string& name, long count, const std::string& branchTypes,
                      int events, long checked, std::size_t ids) {
  const std::string file = name + ".root";
  const auto written = RunJob(name, WriteJob(count, branchTypes, events, file));
  ASSERT_EQ(written.status, 0) << written.err;
  const auto read = RunJob(name + "_check", CheckJob(count, branchTypes, file));
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Contains(read.out,
                       "ManyProductsChecker: " + std::to_string(checked) + " products as expected"))
      << read.out;
  EXPECT_EQ(StoredIDs(file).size(), ids);
}

TEST(ManyProducts, ProductsOfOneNameInTheEventTheSubRunAndTheRunAreWrittenAndReadBack) {
  // Two products in each of 3 events, 1 subrun and 1 run.
  WriteAndReadBack("same_names", 2, "[ Event, SubRun, Run ]", 3, 10, 6);
}

TEST(ManyProducts, AJobKeepingTwentyThousandProductsWritesAFileThatReadsBack) {
  // 10,000 products in each of 2 events and in the run.
  WriteAndReadBack("twenty_thousand", 10000, "[ Event, Run ]", 2, 30000, 20000);
}

} // namespace

// Shower likelihood-ID records and their slice associations written to an event file by one
// vesk job and read back member by member, also through the associations, by another.
#include "TFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct JobResult {
  int status;
  std::string output;
};

/// Writes `document` to <name>.fcl in the working directory and runs vesk on it; standard
/// output and error together.
JobResult RunJob(const std::string& name, const std::string& document) {
  std::ofstream(name + ".fcl") << document;
  const std::string command = "FHICL_FILE_PATH=.:" VESK_SOURCE_DIR "/job " +
                              std::string(VESK_PROGRAM) + " -c " + name + ".fcl >" + name +
                              ".log 2>&1";
  const int raw = std::system(command.c_str());
  std::ifstream log(name + ".log");
  std::ostringstream text;
  text << log.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(LikelihoodIDJob, RecordsAndAssociationsThroughTwoJobs) {
  std::remove("likelihood_id.root");
  const JobResult write = RunJob("lidwrite", R"(
process_name: lidwrite
source: { module_type: EmptyEvent maxEvents: 3 }
physics: { producers: { lid: { module_type: LikelihoodIDProducer } } p: [ lid ] e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "likelihood_id.root" } }
)");
  ASSERT_EQ(write.status, 0) << write.output;
  const JobResult read = RunJob("lidread", R"(
process_name: lidread
source: { module_type: RootInput fileNames: [ "likelihood_id.root" ] }
physics: { analyzers: { check: { module_type: LikelihoodIDChecker Source: lid } } e: [ check ] }
)");
  ASSERT_EQ(read.status, 0) << read.output;
  EXPECT_NE(read.output.find("LikelihoodIDChecker checked 3 events"), std::string::npos)
      << read.output;

  // The stored form is the dictionary's: class version 20.
  TFile file("likelihood_id.root");
  ASSERT_FALSE(file.IsZombie());
  const root::StreamerInfo* info = file.FindStreamerInfo("slid::ShowerLID");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classVersion, 20);
}

} // namespace

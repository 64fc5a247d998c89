// A list of DAQ headers written to an event file by one vesk job and read back member by member
// by another.
#include "TFile.h"

#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using art::testing::JobResult;
using art::testing::RunJob;

TEST(DAQHeaderListJob, HeadersThroughTwoJobs) {
  std::remove("daq_headers.root");
  const JobResult write = RunJob("daqheaderwrite", R"(
process_name: daqheaderwrite
source: { module_type: EmptyEvent maxEvents: 3 }
physics: { producers: { daq: { module_type: DAQHeaderListProducer } } p: [ daq ] e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "daq_headers.root" } }
)");
  ASSERT_EQ(write.status, 0) << write.Text();
  const JobResult read = RunJob("daqheaderread", R"(
process_name: daqheaderread
source: { module_type: RootInput fileNames: [ "daq_headers.root" ] }
physics: { analyzers: { check: { module_type: DAQHeaderListChecker Source: daq } } e: [ check ] }
)");
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_NE(read.Text().find("DAQHeaderListChecker checked 3 events"), std::string::npos)
      << read.Text();

  // The stored form is the dictionary's: class version 11, status then detector.
  TFile file("daq_headers.root");
  ASSERT_FALSE(file.IsZombie());
  const root::StreamerInfo* info = file.FindStreamerInfo("rawdata::DAQHeader");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classVersion, 11);
  std::vector<std::string> names;
  for (const auto& element : info->elements) {
    names.push_back(element.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"fStatus", "fDetId"}));
}

} // namespace

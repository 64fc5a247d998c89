// A list of DAQ headers written to an event file by one vesk job and read back member by member
// by another.
#include "TFile.h"

#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using art::testing::JobResult;
using art::testing::RoundTrip;
using art::testing::WriteThenRead;

TEST(DAQHeaderListJob, HeadersThroughTwoJobs) {
  std::remove("daq_headers.root");
  const RoundTrip trip = WriteThenRead("daqheader", "DAQHeaderListProducer", "DAQHeaderListChecker", "daq",
                                      "daq_headers.root");
  ASSERT_EQ(trip.write.status, 0) << trip.write.Text();
  const JobResult& read = trip.read;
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

// Raw-data products (digits, triggers, DAQ headers as a list and alone, flat DAQ records)
// written to an event file by one vesk job and read back member by member by another.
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

TEST(RawDataProductsJob, RoundTripThroughTwoJobs) {
  std::remove("raw_data_products.root");
  const RoundTrip trip = WriteThenRead("rawdata", "RawDataProductsProducer",
                                       "RawDataProductsChecker", "daq", "raw_data_products.root");
  ASSERT_EQ(trip.write.status, 0) << trip.write.Text();
  const JobResult& read = trip.read;
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_NE(read.Text().find("RawDataProductsChecker checked 3 events"), std::string::npos)
      << read.Text();

  // The stored form is the dictionary's: class version 11, status then detector.
  TFile file("raw_data_products.root");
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

// Each product type stored and read on its own, so that no other product loads a dictionary
// first: the framework loads pennick for it.
TEST(RawDataProductsJob, EachProductTypeOnItsOwn) {
  EXPECT_EQ(art::testing::EachTypeOnItsOwn(
                "rawdatatype", "RawDataProductsProducer", "RawDataProductsChecker", "daq",
                {"std::vector<rawdata::RawDigit>", "std::vector<rawdata::RawTrigger>",
                 "std::vector<rawdata::DAQHeader>", "std::vector<rawdata::FlatDAQData>",
                 "rawdata::DAQHeader"},
                "RawDataProductsChecker checked 3 events"),
            "");
}

} // namespace

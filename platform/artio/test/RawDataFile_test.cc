#include "TFile.h"
#include "art/testing/RunJob.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using art::testing::Contains;
using art::testing::RunJob;

// Raw digits, triggers, flat DAQ records and a DAQ header written by one job through pennick's
// dictionary and read back member by member by another.
TEST(RawDataFiles, RoundTripThroughTwoJobs) {
  const art::testing::JobResult write = RunJob("rawwrite", R"(
process_name: daqsim
source: { module_type: EmptyEvent maxEvents: 3 }
physics: { producers: { daq: { module_type: RawDataProducer } } p: [ daq ] e: [ out ] }
outputs: { out: { module_type: RootOutput fileName: "raw.root" } }
)");
  ASSERT_EQ(write.status, 0) << write.err;
  const art::testing::JobResult read = RunJob("rawread", R"(
process_name: check
source: { module_type: RootInput fileNames: [ "raw.root" ] }
physics: { analyzers: { check: { module_type: RawDataChecker Source: daq } } e: [ check ] }
)");
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_TRUE(Contains(read.out, "RawDataChecker checked 3 events")) << read.out;

  // The stored form is the dictionary's: RawDigit at class version 15 with its members in
  // declaration order, the wrappers at version 10.
  TFile file("raw.root");
  ASSERT_FALSE(file.IsZombie());
  const root::StreamerInfo* digit = file.FindStreamerInfo("rawdata::RawDigit");
  ASSERT_NE(digit, nullptr);
  EXPECT_EQ(digit->classVersion, 15);
  const std::vector<std::string> members = {"fFrameSequenceNumber",
                                            "fFEBStatus",
                                            "fDebugMode",
                                            "fDataPresent",
                                            "fLinkStatus",
                                            "fReserved",
                                            "fADC",
                                            "fTDC",
                                            "fVersion",
                                            "fChannel",
                                            "fDaqChannel",
                                            "fMCBits"};
  ASSERT_EQ(digit->elements.size(), members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(digit->elements[i].name, members[i]);
  }
  EXPECT_EQ(digit->elements[6].typeName, "vector<short>");
  for (const char* name : {"rawdata::RawTrigger", "rawdata::DAQHeader", "rawdata::FlatDAQData"}) {
    EXPECT_NE(file.FindStreamerInfo(name), nullptr) << name;
  }
  const root::StreamerInfo* wrapper = file.FindStreamerInfo("art::Wrapper<rawdata::DAQHeader>");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->classVersion, 10);

  // jsroot decodes the digits: event 1, digit 0 has channel 1000, DAQ channel 0x80000000 and the
  // samples 0, -7, 301.
  const std::string dump =
      root::testing::JsrootDump("raw.root", {"Events:rawdataRawDigits_daq__daqsim."});
  for (const char* value : {"\"fChannel\": 1000", "\"fDaqChannel\": 2147483648", "301"}) {
    EXPECT_TRUE(Contains(dump, value)) << value;
  }
}

// Each raw-data product type stored and read on its own: the framework loads pennick, and the
// dictionaries of what its classes are made of, for that type alone.
TEST(RawDataFiles, EachProductTypeOnItsOwn) {
  EXPECT_EQ(art::testing::EachTypeOnItsOwn(
                "rawtype", "RawDataProducer", "RawDataChecker", "daq",
                {"std::vector<rawdata::RawDigit>", "std::vector<rawdata::RawTrigger>",
                 "std::vector<rawdata::FlatDAQData>", "rawdata::DAQHeader"},
                "RawDataChecker checked 3 events"),
            "");
}

} // namespace

// Quasi-elastic identification results and their slice associations, both directions, written
// to an event file by one vesk job and read back member by member, also through the
// associations, by another.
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

TEST(QePIdJob, ResultsAndAssociationsThroughTwoJobs) {
  std::remove("quasi_elastic_id.root");
  const RoundTrip trip =
      WriteThenRead("qepid", "QePIdProducer", "QePIdChecker", "qe", "quasi_elastic_id.root");
  ASSERT_EQ(trip.write.status, 0) << trip.write.Text();
  const JobResult& read = trip.read;
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_NE(read.Text().find("QePIdChecker checked 3 events"), std::string::npos) << read.Text();

  // The stored form is the dictionary's: class version 11, the base, then the six members.
  TFile file("quasi_elastic_id.root");
  ASSERT_FALSE(file.IsZombie());
  const root::StreamerInfo* info = file.FindStreamerInfo("qeef::QePId");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->classVersion, 11);
  std::vector<std::string> names;
  for (const auto& element : info->elements) {
    names.push_back(element.name);
  }
  const std::vector<std::string> expected{"rb::PID", "fMode",   "fNtrk", "fOffTrkE",
                                          "fEdiff",  "fEdiffZ", "fDedx"};
  EXPECT_EQ(names, expected);
}

// Each product type stored and read on its own, so that no other product loads a dictionary
// first: the framework loads lumbrey and, as it meets them, the dictionaries of the types its
// classes are made of (the base rb::PID, the slices' Ptrs).
TEST(QePIdJob, EachProductTypeOnItsOwn) {
  EXPECT_EQ(art::testing::EachTypeOnItsOwn("qepidtype", "QePIdProducer", "QePIdChecker", "qe",
                                           {"std::vector<qeef::QePId>",
                                            "art::Assns<rb::Cluster,qeef::QePId,void>",
                                            "art::Assns<qeef::QePId,rb::Cluster,void>"},
                                           "QePIdChecker checked 3 events"),
            "");
}

} // namespace

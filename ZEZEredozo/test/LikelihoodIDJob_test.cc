// Likelihood-ID records (slice, event and shower records), a map of log-likelihoods and every
// association of the records with slices, showers and each other, in both directions, written
// to an event file by one vesk job and read back member by member, also through the
// associations, by another.
#include "TFile.h"

#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

namespace {

using art::testing::JobResult;
using art::testing::RoundTrip;
using art::testing::WriteThenRead;

TEST(LikelihoodIDJob, RecordsMapAndAssociationsThroughTwoJobs) {
  std::remove("likelihood_id.root");
  const RoundTrip trip = WriteThenRead("lid", "LikelihoodIDProducer", "LikelihoodIDChecker", "lid",
                                      "likelihood_id.root");
  ASSERT_EQ(trip.write.status, 0) << trip.write.Text();
  const JobResult& read = trip.read;
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_NE(read.Text().find("LikelihoodIDChecker checked 3 events"), std::string::npos)
      << read.Text();

  // The stored forms are the dictionary's: the class versions.
  TFile file("likelihood_id.root");
  ASSERT_FALSE(file.IsZombie());
  for (const auto& [name, version] : {std::pair<std::string, int>{"slid::ShowerLID", 20},
                                      {"slid::LID", 16},
                                      {"slid::EventLID", 17}}) {
    const root::StreamerInfo* info = file.FindStreamerInfo(name);
    ASSERT_NE(info, nullptr) << name;
    EXPECT_EQ(info->classVersion, version) << name;
  }
}

} // namespace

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
#include <vector>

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

// Each product type stored and read on its own, so that no other product loads a dictionary
// first: the framework loads marrowin and, as it meets them, the dictionaries of the types its
// classes are made of (the base rb::PID, the Ptrs to slices and showers).
TEST(LikelihoodIDJob, EachProductTypeOnItsOwn) {
  std::vector<std::string> types = {"std::vector<slid::LID>", "std::vector<slid::EventLID>",
                                    "std::vector<slid::ShowerLID>", "std::map<int,float>"};
  for (const auto& [a, b] : {std::pair{"rb::Cluster", "slid::LID"},
                             {"rb::Cluster", "slid::EventLID"},
                             {"rb::Cluster", "slid::ShowerLID"},
                             {"rb::Shower", "slid::ShowerLID"},
                             {"slid::LID", "slid::ShowerLID"}}) {
    types.push_back(std::string("art::Assns<") + a + "," + b + ",void>");
    types.push_back(std::string("art::Assns<") + b + "," + a + ",void>");
  }
  EXPECT_EQ(art::testing::EachTypeOnItsOwn("lidtype", "LikelihoodIDProducer", "LikelihoodIDChecker",
                                           "lid", types, "LikelihoodIDChecker checked 3 events"),
            "");
}

} // namespace

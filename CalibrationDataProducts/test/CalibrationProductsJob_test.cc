// Calibration products (records, summaries, offsets, histogram and profile maps, the track
// associations of hits, calibration tracks and DCM statistics in both directions) written to an
// event file by one vesk job and read back member by member by another; the drift responses'
// branch is compressed at level 9 and each association has a branch of its own.
#include "TBranch.h"
#include "TFile.h"
#include "TObjArray.h"
#include "TTree.h"

#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using art::testing::JobResult;
using art::testing::RoundTrip;
using art::testing::WriteThenRead;

TEST(CalibrationProductsJob, RoundTripThroughTwoJobs) {
  std::remove("calibration_products.root");
  const RoundTrip trip =
      WriteThenRead("calib", "CalibrationProductsProducer", "CalibrationProductsChecker", "calib",
                    "calibration_products.root");
  ASSERT_EQ(trip.write.status, 0) << trip.write.Text();
  const JobResult& read = trip.read;
  ASSERT_EQ(read.status, 0) << read.Text();
  EXPECT_NE(read.Text().find("CalibrationProductsChecker checked 3 events and 1 runs"),
            std::string::npos)
      << read.Text();

  // Compression setting 109 (zlib, level 9) on the drift responses' branch only.
  TFile file("calibration_products.root");
  ASSERT_FALSE(file.IsZombie());
  auto* events = file.Get<TTree>("Events");
  ASSERT_NE(events, nullptr);
  int driftBranches = 0;
  int profileBranches = 0;
  for (TObject* object : *events->GetListOfBranches()) {
    const auto* branch = static_cast<TBranch*>(object);
    const std::string name = branch->GetName();
    if (name.find("DriftResponse") != std::string::npos) {
      ++driftBranches;
      EXPECT_EQ(branch->GetCompressionSettings(), 109) << name;
    } else if (name.find("LiteProfile") != std::string::npos) {
      ++profileBranches;
      EXPECT_NE(branch->GetCompressionSettings(), 109) << name;
    }
  }
  EXPECT_EQ(driftBranches, 1);
  EXPECT_EQ(profileBranches, 1);

  // The calibration tracks' associations, named <friendly class>_<label>_<instance>_<process>.,
  // one entry for each of the three events.
  for (const char* name : {"rbTrackcaldpTCTrackvoidart::Assns_calib__calibwrite.",
                           "caldpTCTrackrbTrackvoidart::Assns_calib_back_calibwrite."}) {
    const TBranch* branch = events->GetBranch(name);
    ASSERT_NE(branch, nullptr) << name;
    EXPECT_EQ(branch->GetEntries(), 3) << name;
  }
}

// Each product type stored and read on its own, so that no other product loads a dictionary
// first: the framework loads quillet and, as it meets them, the dictionaries of the types its
// classes are made of (geo::OfflineChan, the Ptrs to tracks, TVector3).
TEST(CalibrationProductsJob, EachProductTypeOnItsOwn) {
  std::vector<std::string> types = {"std::vector<caldp::DriftResponse>",
                                    "caldp::LiteProfile",
                                    "caldp::AttenProfilesMap",
                                    "std::vector<caldp::PCHit>",
                                    "std::vector<caldp::TCTrack>",
                                    "std::vector<caldp::DCMStat>",
                                    "std::vector<caldp::DCMSummary>",
                                    "caldp::DCMSummary",
                                    "std::vector<caldp::DCMOffset>",
                                    "std::map<int,caldp::MeanStruct>",
                                    "caldp::AttenHistsMap",
                                    "std::map<geo::OfflineChan,caldp::AttenHists>",
                                    "std::map<geo::OfflineChan,caldp::AttenProfiles>"};
  for (const char* record : {"caldp::PCHit", "caldp::TCTrack", "caldp::DCMStat"}) {
    types.push_back(std::string("art::Assns<rb::Track,") + record + ",void>");
    types.push_back(std::string("art::Assns<") + record + ",rb::Track,void>");
  }
  EXPECT_EQ(art::testing::EachTypeOnItsOwn(
                "calibtype", "CalibrationProductsProducer", "CalibrationProductsChecker", "calib",
                types, "CalibrationProductsChecker checked 3 events and 1 runs"),
            "");
}

} // namespace

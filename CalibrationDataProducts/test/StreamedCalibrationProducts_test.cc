// Calibration products through the generic streamer with quillet's registrations (and the
// geometry dictionary for the channel keys): every member, private and protected ones
// included, read back.
#include "CalibrationDataProducts/AttenHistsMap.h"
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "CalibrationDataProducts/DCMStat.h"
#include "CalibrationDataProducts/DCMSummary.h"
#include "CalibrationDataProducts/DriftResponse.h"
#include "CalibrationDataProducts/PCHit.h"
#include "CalibrationDataProducts/TCTrack.h"
#include "DictionaryTestHelpers.h"
#include "TH2F.h"
#include "canvas/Persistency/Common/Wrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using dictionary_test::StreamedCopy;

// The fixture also holds the geometry dictionary. The OfflineChan keys of the maps below need it
// to be streamed.
class StreamedCalibrationProductsTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }

protected:
  // The member is constructed before each test body and destroyed after it, so the geometry
  // library stays loaded throughout the test.
  dictionary_test::LoadedLibrary fGeometryDictionary{GEOMETRY_DICTIONARY};
};

TEST_F(StreamedCalibrationProductsTest, ProfileMapsKeepRangesChannelsAndBins) {
  caldp::AttenProfilesMap map(0, 400);
  map.GetProfiles(geo::OfflineChan(3, 7)).WPE_corr_z.Fill(123.0f, 2.5f);
  // Cell 65535 and w = 0 put an extreme key and the lower edge of the range through the streamer,
  // and the value -1 checks negative sums.
  map.GetProfiles(geo::OfflineChan(0, 65535)).WPE.Fill(0.0f, -1.0f);
  // The wrapper holds a copy of the map. StreamedCopy streams it through the dictionary entry
  // named by the string and returns the object that was read back.
  const art::Wrapper<caldp::AttenProfilesMap> wrapper(
      std::make_unique<caldp::AttenProfilesMap>(map));
  const auto back = StreamedCopy("art::Wrapper<caldp::AttenProfilesMap>", wrapper);
  ASSERT_NE(back.product(), nullptr);
  const caldp::AttenProfilesMap& got = *back.product();
  EXPECT_EQ(got.MinW(), 0.0);
  EXPECT_EQ(got.MaxW(), 400.0);
  // The channel sets are compared before any lookup, because GetProfiles on the copy would
  // otherwise hide a missing channel by inserting it.
  ASSERT_EQ(got.Channels(), map.Channels());
  // Bin 30 of WPE_corr_z (123 cm of 400 in 100 bins) and bin 0 of WPE hold the entries.
  caldp::AttenProfilesMap copy = got; // GetProfiles may insert; read through a copy
  // With 100 bins over 0 to 400, each bin is 4 wide, so 123 / 4 = 30.75 falls in bin 30, and the
  // squared sum is 2.5^2 = 6.25.
  const caldp::LiteProfile& z = copy.GetProfiles(3, 7).WPE_corr_z;
  EXPECT_EQ(z.Count(30), 1);
  EXPECT_EQ(z.Sum(30), 2.5f);
  EXPECT_EQ(z.SqSum(30), 6.25f);
  EXPECT_EQ(z.TotalHits(), 1);
  EXPECT_EQ(copy.GetProfiles(0, 65535).WPE.Sum(0), -1.0f);
  // WPE_corr_xy was never filled, yet it still carries the map's range after streaming.
  EXPECT_EQ(copy.GetProfiles(3, 7).WPE_corr_xy.MaxW(), 400.0f);
}

TEST_F(StreamedCalibrationProductsTest, DriftResponsesSummariesAndOffsets) {
  std::vector<caldp::DriftResponse> responses(1, caldp::DriftResponse(77, 1000, 4000000000u));
  // The negative channel -3 checks signed keys. Two distinct channels give a map of size 2.
  responses[0].AddChannelResponse(-3, 1.5, 0.25, 2.0, 40);
  responses[0].AddChannelResponse(12, 9.0, 0.5, 1.0, 1);
  const auto responsesBack = StreamedCopy("std::vector<caldp::DriftResponse>", responses);
  ASSERT_EQ(responsesBack.size(), 1u);
  EXPECT_EQ(responsesBack[0].Run(), 77);
  EXPECT_EQ(responsesBack[0].StartTime(), 1000u);
  EXPECT_EQ(responsesBack[0].EndTime(), 4000000000u);
  ASSERT_EQ(responsesBack[0].ReturnMap().size(), 2u);
  EXPECT_EQ(responsesBack[0].Mean(-3), 1.5);
  EXPECT_EQ(responsesBack[0].MeanErr(-3), 0.25);
  EXPECT_EQ(responsesBack[0].RMS(12), 1.0);
  EXPECT_EQ(responsesBack[0].NHits(-3), 40.0);

  caldp::DCMSummary summary(5, 6);
  // The nested vectors are ragged: they include an empty inner vector, and the three members have
  // different outer sizes. This checks that each one is streamed with its own shape.
  summary.OffsetCount() = {{1, 2}, {}, {3}};
  summary.OffsetSum() = {{0.5f}, {-1.0f, 2.0f}};
  summary.OffsetSumSquare() = {{0.25f}};
  summary.Use() = {1, 0, 1};
  const auto summaryBack = StreamedCopy("caldp::DCMSummary", summary);
  EXPECT_EQ(summaryBack.StartTime(), 5u);
  EXPECT_EQ(summaryBack.EndTime(), 6u);
  EXPECT_EQ(summaryBack.OffsetCount(), summary.OffsetCount());
  EXPECT_EQ(summaryBack.OffsetSum(), summary.OffsetSum());
  EXPECT_EQ(summaryBack.OffsetSumSquare(), summary.OffsetSumSquare());
  EXPECT_EQ(summaryBack.Use(), summary.Use());

  std::vector<caldp::DCMStat> stats(1);
  // Each entry is aggregate-initialised in member order: dcmNum, dcmHits, dcmTime, sigma. The
  // reads of entry 1 below follow that order.
  stats[0].dcmList = {{1, 10, 2.5f, 0.5f}, {2, 20, -1.0f, 0.25f}};
  const auto statsBack = StreamedCopy("std::vector<caldp::DCMStat>", stats);
  ASSERT_EQ(statsBack.size(), 1u);
  ASSERT_EQ(statsBack[0].dcmList.size(), 2u);
  EXPECT_EQ(statsBack[0].dcmList[1].dcmNum, 2);
  EXPECT_EQ(statsBack[0].dcmList[1].dcmHits, 20);
  EXPECT_EQ(statsBack[0].dcmList[1].dcmTime, -1.0f);
  EXPECT_EQ(statsBack[0].dcmList[1].sigma, 0.25f);
}

TEST_F(StreamedCalibrationProductsTest, HitsAndTracksWithTheirPointers) {
  std::vector<caldp::PCHit> hits(1);
  hits[0].SetPlane(10);
  // Cell -1 checks that a negative value survives the member's type.
  hits[0].SetCell(-1);
  hits[0].SetDiblock(2);
  hits[0].SetDCM(3);
  hits[0].SetAPD(4);
  hits[0].SetPixel(31);
  hits[0].SetView(geo::kY);
  hits[0].SetPE(55.5f);
  hits[0].SetPath(6.0f);
  hits[0].SetW(-120.25f);
  hits[0].SetTrueMeV(1.75f);
  hits[0].SetTruePE(60.0f);
  // 218000.5 times 2 is 436001, which is below 2^24, so the value is exact in a float and
  // EXPECT_EQ can compare it exactly.
  hits[0].SetTNS(218000.5f);
  hits[0].SetGoodTime(true);
  hits[0].SetFlightLen(300.0f);
  hits[0].SetReadDist(450.0f);
  hits[0].SetPoissonLambda(0.125f);
  const auto hitsBack = StreamedCopy("std::vector<caldp::PCHit>", hits);
  ASSERT_EQ(hitsBack.size(), 1u);
  const caldp::PCHit& hit = hitsBack[0];
  EXPECT_EQ(hit.Plane(), 10);
  EXPECT_EQ(hit.Cell(), -1);
  EXPECT_EQ(hit.Diblock(), 2);
  EXPECT_EQ(hit.DCM(), 3);
  EXPECT_EQ(hit.APD(), 4);
  EXPECT_EQ(hit.Pixel(), 31);
  EXPECT_EQ(hit.View(), geo::kY);
  EXPECT_EQ(hit.PE(), 55.5f);
  EXPECT_EQ(hit.Path(), 6.0f);
  EXPECT_EQ(hit.W(), -120.25f);
  EXPECT_EQ(hit.TrueMeV(), 1.75f);
  EXPECT_EQ(hit.TruePE(), 60.0f);
  EXPECT_EQ(hit.TNS(), 218000.5f);
  EXPECT_TRUE(hit.GoodTime());
  EXPECT_EQ(hit.FlightLen(), 300.0f);
  EXPECT_EQ(hit.ReadDist(), 450.0f);
  EXPECT_EQ(hit.PoissonLambda(), 0.125f);

  caldp::TCTrack track;
  // These Ptrs carry only a product id and key and have no getter, so nothing is dereferenced. Ptr
  // equality compares id and key. Both kY hits go to YPCHits.
  track.AddPCHit(art::Ptr<caldp::PCHit>(art::ProductID(4), 0, nullptr), geo::kX);
  track.AddPCHit(art::Ptr<caldp::PCHit>(art::ProductID(4), 1, nullptr), geo::kY);
  track.AddPCHit(art::Ptr<caldp::PCHit>(art::ProductID(4), 2, nullptr), geo::kY);
  track.AddDropPCHit(art::Ptr<caldp::PCHit>(art::ProductID(9), 7, nullptr));
  track.SetStart(TVector3(1, 2, 3));
  track.SetStop(TVector3(-4, 5.5, 600));
  track.SetTotalLength(598.25);
  track.SetFiberVelocity(15.3);
  const auto tracksBack = StreamedCopy("std::vector<caldp::TCTrack>", std::vector{track});
  ASSERT_EQ(tracksBack.size(), 1u);
  const caldp::TCTrack& got = tracksBack[0];
  // Comparing the Ptr vectors checks that each hit keeps its product id, its key and its position
  // in the list.
  EXPECT_EQ(got.XPCHits(), track.XPCHits());
  EXPECT_EQ(got.YPCHits(), track.YPCHits());
  ASSERT_EQ(got.DropPCHits().size(), 1u);
  EXPECT_EQ(got.DropPCHits()[0].id(), art::ProductID(9));
  EXPECT_EQ(got.DropPCHits()[0].key(), 7u);
  EXPECT_EQ(got.Start(), TVector3(1, 2, 3));
  EXPECT_EQ(got.Stop(), TVector3(-4, 5.5, 600));
  EXPECT_EQ(got.TotalLength(), 598.25);
  EXPECT_EQ(got.FiberVelocity(), 15.3);
}

TEST_F(StreamedCalibrationProductsTest, HistogramMapsKeepTheirHistograms) {
  caldp::AttenHistsMap map;
  auto histogram = std::make_unique<TH2F>("wpe", "wpe", 4, 0.0, 4.0, 2, 0.0, 2.0);
  // Detaching the histogram from the current ROOT directory leaves the map as its only owner after
  // release().
  histogram->SetDirectory(nullptr);
  // The point (2.5, 0.5) falls in x bin 3 (2 to 3) and y bin 1 (0 to 1), with weight 3, which is
  // what GetBinContent(3, 1) reads below.
  histogram->Fill(2.5, 0.5, 3.0);
  map.GetHists(1, 2).WPE = histogram.release();
  const art::Wrapper<caldp::AttenHistsMap> wrapper(std::make_unique<caldp::AttenHistsMap>(map));
  const auto back = StreamedCopy("art::Wrapper<caldp::AttenHistsMap>", wrapper);
  ASSERT_NE(back.product(), nullptr);
  // The map is copied because GetHists can insert a missing channel.
  caldp::AttenHistsMap got = *back.product();
  const caldp::AttenHists& hists = got.GetHists(1, 2);
  ASSERT_NE(hists.WPE, nullptr);
  EXPECT_EQ(hists.WPE->GetNbinsX(), 4);
  EXPECT_EQ(hists.WPE->GetBinContent(3, 1), 3.0);
  // Histograms that were never set stay null after the round trip.
  EXPECT_EQ(hists.WPE_corr, nullptr);
  // The only channel is on plane 1, so there is exactly one plane entry.
  EXPECT_EQ(got.GetAllHistsByPlane().size(), 1u);
}

} // namespace

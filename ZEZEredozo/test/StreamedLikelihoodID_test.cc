// Likelihood-identification products through the generic streamer with marrowin's
// registrations (and the reconstruction-base dictionary for the base rb::PID).
#include "DictionaryTestHelpers.h"
#include "ZEZEredozo/EventLID.h"
#include "ZEZEredozo/LID.h"
#include "ZEZEredozo/ShowerLID.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dictionary_test::StreamedCopy;

// The fixture loads the library named by DICTIONARY_LIBRARY through the LoadedDictionary base,
// which calls this override.
class StreamedLikelihoodIDTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }

protected:
  // The reconstruction-base dictionary is loaded as a member, so it stays loaded for the whole
  // life of each test, which the base rb::PID of the records needs.
  dictionary_test::LoadedLibrary fRecoBaseDictionary{RECOBASE_DICTIONARY};
};

// The vector holds one fully set record and one default record, so the test checks both filled
// values and defaults after streaming.
TEST_F(StreamedLikelihoodIDTest, ShowerRecordsKeepBothMapsAndEveryNumber) {
  slid::ShowerLID lid(rb::PID(11, 0.875));
  lid.SetAlgName("slid");
  lid.SetAlgDescription(std::string(300, 'd')); // longer than a one-byte string length
  // Each listed member gets its own value (0.5, 1.5, 2.5 and so on), so two members swapped in
  // streaming would not compare equal.
  float value = 0.5f;
  for (float* member :
       {&lid.fPIDWithE, &lid.fEGLLL,   &lid.fEGLLT,    &lid.fEMuLLL,    &lid.fEMuLLT,
        &lid.fEPi0LLL,  &lid.fEPi0LLT, &lid.fEPLLL,    &lid.fEPLLT,     &lid.fENLLL,
        &lid.fENLLT,    &lid.fEPiLLL,  &lid.fEPiLLT,   &lid.fInvGLLL,   &lid.fGap,
        &lid.fPi0mass,  &lid.fRadius,  &lid.fCosTheta, &lid.fShwEFrac,  &lid.fVtxDoca,
        &lid.fVtxE,     &lid.fShwDepE, &lid.fShwE,     &lid.fNueEnergy, &lid.fHadE}) {
    *member = value;
    value += 1.0f;
  }
  lid.fNMIP = 12;
  lid.fPi0Id = -1;
  lid.fIsMuon = true;
  // The long-direction map includes a zero value and gaps between keys; the transverse map has one
  // entry.
  lid.fPartLongLL = {{0, -1.5f}, {2, 3.25f}, {10, 0.0f}};
  lid.fPartTransLL = {{1, 7.0f}};
  std::vector<slid::ShowerLID> lids = {lid, slid::ShowerLID()};

  // StreamedCopy streams the vector by the given type name and returns the copy read back.
  const auto back = StreamedCopy("std::vector<slid::ShowerLID>", lids);
  ASSERT_EQ(back.size(), 2u);
  const slid::ShowerLID& got = back[0];
  EXPECT_EQ(got.Pdg(), 11);
  EXPECT_EQ(got.Value(), 0.875);
  EXPECT_EQ(got.AlgName(), "slid");
  EXPECT_EQ(got.AlgDescription(), std::string(300, 'd'));
  // The same sequence is rebuilt, in the same member order as when it was written.
  value = 0.5f;
  for (const float* member :
       {&got.fPIDWithE, &got.fEGLLL,   &got.fEGLLT,    &got.fEMuLLL,    &got.fEMuLLT,
        &got.fEPi0LLL,  &got.fEPi0LLT, &got.fEPLLL,    &got.fEPLLT,     &got.fENLLL,
        &got.fENLLT,    &got.fEPiLLL,  &got.fEPiLLT,   &got.fInvGLLL,   &got.fGap,
        &got.fPi0mass,  &got.fRadius,  &got.fCosTheta, &got.fShwEFrac,  &got.fVtxDoca,
        &got.fVtxE,     &got.fShwDepE, &got.fShwE,     &got.fNueEnergy, &got.fHadE}) {
    EXPECT_EQ(*member, value);
    value += 1.0f;
  }
  EXPECT_EQ(got.fNMIP, 12);
  EXPECT_EQ(got.fPi0Id, -1);
  EXPECT_TRUE(got.fIsMuon);
  EXPECT_EQ(got.fPartLongLL, lid.fPartLongLL);
  EXPECT_EQ(got.fPartTransLL, lid.fPartTransLL);
  // The default record comes back with its defaults.
  EXPECT_EQ(back[1].fEGLLL, -5.0f);
  EXPECT_EQ(back[1].fNMIP, -5);
  EXPECT_TRUE(back[1].fPartLongLL.empty());
  EXPECT_TRUE(back[1].AlgName().empty());
}

TEST_F(StreamedLikelihoodIDTest, SliceAndEventResults) {
  // Only the algorithm name is set here, so the check below expects the description to come back
  // empty.
  slid::LID lid(12, 0.25);
  lid.SetAlgName("lid");
  lid.SetVertexEnergy(0.1f);
  lid.SetShwDepEnergy(0.2f);
  lid.SetShwEnergy(0.3f);
  lid.SetNueEnergy(2.5f);
  lid.SetIsMuon(true);
  const auto lids = StreamedCopy("std::vector<slid::LID>", std::vector{lid});
  ASSERT_EQ(lids.size(), 1u);
  EXPECT_EQ(lids[0].Pdg(), 12);
  EXPECT_EQ(lids[0].Value(), 0.25);
  EXPECT_EQ(lids[0].AlgName(), "lid");
  EXPECT_TRUE(lids[0].AlgDescription().empty());
  EXPECT_EQ(lids[0].VertexEnergy(), 0.1f);
  EXPECT_EQ(lids[0].ShwDepEnergy(), 0.2f);
  EXPECT_EQ(lids[0].ShwEnergy(), 0.3f);
  EXPECT_EQ(lids[0].NueEnergy(), 2.5f);
  EXPECT_TRUE(lids[0].IsMuon());

  slid::EventLID event(13, -0.5);
  event.SetValWithE(0.75f);
  const auto events = StreamedCopy("std::vector<slid::EventLID>", std::vector{event});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Pdg(), 13);
  EXPECT_EQ(events[0].Value(), -0.5);
  EXPECT_EQ(events[0].ValueWithE(), 0.75f);

  // This map includes a negative value, and it must come back equal to the original.
  const std::map<int, float> likelihoods = {{3, 0.5f}, {4, -2.0f}};
  EXPECT_EQ(StreamedCopy("std::map<int,float>", likelihoods), likelihoods);
}

} // namespace

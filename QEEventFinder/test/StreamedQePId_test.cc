// The quasi-elastic identification product through the generic streamer with lumbrey's
// registrations (and the reconstruction-base dictionary for the base rb::PID).
#include "DictionaryTestHelpers.h"
#include "QEEventFinder/QePId.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Streams a vector of results through the generic streamer and checks that each member comes back
// unchanged.
class StreamedQePIdTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }

protected:
  // Kept as a member so that the base rb::PID's dictionary is loaded alongside this one.
  dictionary_test::LoadedLibrary fRecoBaseDictionary{RECOBASE_DICTIONARY};
};

TEST_F(StreamedQePIdTest, ResultsKeepBaseAndMembers) {
  qeef::QePId pid(14, 0.625);
  pid.SetNtrk(2);
  pid.SetOffTrkE(0.125);
  pid.SetEdiff(-1.5);
  // A tiny value that must round-trip exactly, as every number here must.
  pid.SetEdiffZ(1e-12);
  pid.SetDedx(3.75);
  const auto back =
      dictionary_test::StreamedCopy("std::vector<qeef::QePId>", std::vector{pid, qeef::QePId()});
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Pdg(), 14);
  EXPECT_EQ(back[0].Value(), 0.625);
  // The mode was never set, so it must come back as -5.
  EXPECT_EQ(back[0].Mode(), -5);
  EXPECT_EQ(back[0].Ntrk(), 2);
  EXPECT_EQ(back[0].OffTrkE(), 0.125);
  EXPECT_EQ(back[0].Ediff(), -1.5);
  EXPECT_EQ(back[0].EdiffZ(), 1e-12);
  EXPECT_EQ(back[0].Dedx(), 3.75);
  // The default-built second element must keep its -5 values after streaming.
  EXPECT_EQ(back[1].Ntrk(), -5);
  EXPECT_EQ(back[1].Dedx(), -5.0);
}

} // namespace

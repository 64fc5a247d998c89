/*
 * Tests AttenProfiles, whose five LiteProfiles are reached through the member-pointer table
 * Profiles(), and AttenProfilesMap, which keeps one AttenProfiles per plane and cell over a common
 * w range. A lookup inserts empty profiles of the map's range once and keeps their address. +=
 * inserts channels missing on the left and adds those already present. Any range mismatch must
 * throw a cet::exception and leave the left operand exactly as it was. The last test turns each
 * stored profile into a caller-owned TH1F, grouped by plane and then cell.
 */
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "TH1F.h"
#include "cetlib_except/exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using caldp::AttenProfiles;
using caldp::AttenProfilesMap;
using caldp::LiteProfile;

/// Compares two profiles bin by bin and by range.
void ExpectSameProfile(const LiteProfile& a, const LiteProfile& b) {
  // ASSERT returns from this helper at the first difference, so one mismatch is reported instead
  // of every later bin.
  ASSERT_EQ(a.MinW(), b.MinW());
  ASSERT_EQ(a.MaxW(), b.MaxW());
  for (int i = 0; i < LiteProfile::kNumBins; ++i) {
    ASSERT_EQ(a.Count(i), b.Count(i)) << "bin " << i;
    ASSERT_EQ(a.Sum(i), b.Sum(i)) << "bin " << i;
    ASSERT_EQ(a.SqSum(i), b.SqSum(i)) << "bin " << i;
  }
}

void ExpectSameProfiles(const AttenProfiles& a, const AttenProfiles& b) {
  for (const auto& named : AttenProfiles::Profiles()) {
    SCOPED_TRACE(named.name);
    // Each table entry pairs a name with a pointer to member, so .* reaches the same field in both
    // objects.
    ExpectSameProfile(a.*named.profile, b.*named.profile);
  }
}

/// Profiles over 0..400 with one entry `value` at w = 100 (bin 25) in every profile.
AttenProfiles ProfilesWithEntry(float value) {
  // Over 0..400 with 100 bins, each bin is 4 wide, so w = 100 falls in bin 100 / 4 = 25.
  AttenProfiles profiles(0, 400);
  for (const auto& named : AttenProfiles::Profiles()) {
    (profiles.*named.profile).Fill(100, value);
  }
  return profiles;
}

TEST(AttenProfilesTest, ProfileNamesInDeclarationOrder) {
  const char* expected[] = {"WPE", "WPE_corr", "WPE_corr_xy", "WPE_corr_z", "WPE_corr_xy_truth"};
  ASSERT_EQ(AttenProfiles::Profiles().size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(AttenProfiles::Profiles()[i].name, expected[i]);
  }
  AttenProfiles profiles(0, 400);
  // Entry 3 of the table must address the WPE_corr_z member itself.
  EXPECT_EQ(&(profiles.*AttenProfiles::Profiles()[3].profile), &profiles.WPE_corr_z);
}

TEST(AttenProfilesTest, OneMismatchRefusesAllFive) {
  AttenProfiles left = ProfilesWithEntry(1);
  AttenProfiles right = ProfilesWithEntry(2);
  // Only the fourth profile differs in range; the error must name it, and no profile of left may
  // be added.
  right.WPE_corr_z = LiteProfile(0, 500);
  const AttenProfiles before = left;
  try {
    left += right;
    ADD_FAILURE() << "accepted";
  } catch (const cet::exception& e) {
    EXPECT_NE(std::string(e.what()).find("WPE_corr_z"), std::string::npos) << e.what();
  }
  // All five profiles still match the snapshot, including the three listed before WPE_corr_z in
  // the table, so the refusal leaves none of them partly summed.
  ExpectSameProfiles(left, before);
}

TEST(AttenProfilesMapTest, LookupInsertsEmptyProfilesOfTheMapRangeOnce) {
  AttenProfilesMap map(0, 400);
  const geo::OfflineChan chan(3, 7);
  EXPECT_FALSE(map.HasProfiles(chan));
  // The first lookup inserts AttenProfiles(0, 400) for the channel.
  AttenProfiles& first = map.GetProfiles(chan);
  ExpectSameProfiles(first, AttenProfiles(0, 400));
  EXPECT_EQ(first.WPE_corr_xy_truth.MinW(), 0.0f);
  EXPECT_EQ(first.WPE_corr_xy_truth.MaxW(), 400.0f);
  first.WPE.Fill(10, 1);
  AttenProfiles& second = map.GetProfiles(3, 7);
  // The (plane, cell) overload finds the same entry and returns the same reference.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(second.WPE.TotalHits(), 1);
  ASSERT_EQ(map.Channels().size(), 1u);
  EXPECT_TRUE(map.HasProfiles(3, 7));
  // Other insertions do not move the entry.
  for (int cell = 0; cell < 50; ++cell) {
    // Fifty more insertions on plane 1 must not relocate the entry for (3, 7), so a reference
    // taken earlier stays valid.
    map.GetProfiles(1, cell);
  }
  EXPECT_EQ(&map.GetProfiles(chan), &first);
  // A negative plane and cell 65536 make GetProfiles throw, while HasProfiles only answers false.
  EXPECT_THROW(map.GetProfiles(-1, 0), cet::exception);
  EXPECT_THROW(map.GetProfiles(0, 65536), cet::exception);
  EXPECT_FALSE(map.HasProfiles(-1, 0));
}

TEST(AttenProfilesMapTest, SumInsertsMissingChannelsAndAddsPresentOnes) {
  const geo::OfflineChan a(1, 1), b(2, 5);
  AttenProfilesMap left(0, 400), right(0, 400);
  left.GetProfiles(b) = ProfilesWithEntry(1);
  right.GetProfiles(a) = ProfilesWithEntry(2);
  right.GetProfiles(b) = ProfilesWithEntry(3);
  left += right;

  // Channels come out in key order, so (1, 1) precedes (2, 5).
  ASSERT_EQ(left.Channels(), (std::vector<geo::OfflineChan>{a, b}));
  // Channel a was missing on the left and arrives unchanged.
  ExpectSameProfiles(left.GetProfiles(a), ProfilesWithEntry(2));
  // Bin 25 of every profile of b: entries 1 and 3, sum 4, squares 1 + 9.
  for (const auto& named : AttenProfiles::Profiles()) {
    const LiteProfile& profile = left.GetProfiles(b).*named.profile;
    EXPECT_EQ(profile.Count(25), 2) << named.name;
    EXPECT_EQ(profile.Sum(25), 4.0f) << named.name;
    EXPECT_EQ(profile.SqSum(25), 10.0f) << named.name;
    EXPECT_EQ(profile.TotalHits(), 2) << named.name;
  }
  // The sum keeps the map's own range.
  EXPECT_EQ(left.MinW(), 0.0);
  EXPECT_EQ(left.MaxW(), 400.0);
}

TEST(AttenProfilesMapTest, EmptyOperands) {
  AttenProfilesMap filled(0, 400);
  filled.GetProfiles(geo::OfflineChan(4, 4)) = ProfilesWithEntry(7);
  AttenProfilesMap copy = filled;
  // Adding an empty map changes nothing.
  copy += AttenProfilesMap(0, 400);
  ASSERT_EQ(copy.Channels().size(), 1u);
  ExpectSameProfiles(copy.GetProfiles(4, 4), ProfilesWithEntry(7));

  AttenProfilesMap empty(0, 400);
  // An empty left side takes the right's channel as it is.
  empty += filled;
  ASSERT_EQ(empty.Channels().size(), 1u);
  ExpectSameProfiles(empty.GetProfiles(4, 4), ProfilesWithEntry(7));
}

TEST(AttenProfilesMapTest, MismatchRefusesTheWholeOperandNamingTheChannel) {
  // Channel (1, 1) matches and comes first in key order; channel (3, 7) is new on the left and
  // its profiles' range differs from the left map's: nothing at all may be added.
  AttenProfilesMap left(0, 400), right(0, 400);
  left.GetProfiles(1, 1) = ProfilesWithEntry(1);
  right.GetProfiles(1, 1) = ProfilesWithEntry(2);
  right.GetProfiles(3, 7) = AttenProfiles(0, 500);
  const AttenProfilesMap before = left;
  try {
    left += right;
    ADD_FAILURE() << "accepted";
  } catch (const cet::exception& e) {
    // The message names the offending channel as "plane 3, cell 7".
    EXPECT_NE(std::string(e.what()).find("plane 3, cell 7"), std::string::npos) << e.what();
  }
  // Neither the new channel nor the sum for (1, 1) was kept, even though (1, 1) comes first in key
  // order.
  EXPECT_EQ(left.Channels(), before.Channels());
  ExpectSameProfiles(left.GetProfiles(1, 1), ProfilesWithEntry(1));

  // A present channel whose profile ranges differ is refused the same way.
  AttenProfilesMap other(0, 400);
  other.GetProfiles(1, 1) = AttenProfiles(0, 300);
  EXPECT_THROW(left += other, cet::exception);
  ExpectSameProfiles(left.GetProfiles(1, 1), ProfilesWithEntry(1));
}

TEST(AttenProfilesMapTest, RangeFromProfilesAndClear) {
  // The map takes its range from the profiles passed in.
  AttenProfilesMap map{AttenProfiles(10, 20)};
  EXPECT_EQ(map.MinW(), 10.0);
  EXPECT_EQ(map.MaxW(), 20.0);
  EXPECT_TRUE(map.Channels().empty());
  map.GetProfiles(0, 0);
  map.Clear();
  EXPECT_TRUE(map.Channels().empty());
  // Clear drops the channels but keeps the range.
  EXPECT_EQ(map.MinW(), 10.0);
  const AttenProfilesMap unset;
  // A default map has the -1..-1 range, the same as a default LiteProfile.
  EXPECT_EQ(unset.MinW(), -1.0);
  EXPECT_EQ(unset.MaxW(), -1.0);
}

} // namespace

namespace {

TEST(AttenProfilesMapTest, HistogramsByPlaneAndCell) {
  AttenProfilesMap map(0, 100);
  // Over 0..100 the bins are 1 wide, so w = 30.5 lands in bin 30, which TH1F numbers 31 because
  // its bin 0 is underflow.
  map.GetProfiles(2, 7).WPE_corr.Fill(30.5f, 4.0f); // bin 30 of WPE_corr
  map.GetProfiles(2, 3);
  map.GetProfiles(5, 0);
  auto histograms = map.GetAllProfilesByPlaneAndCell();
  ASSERT_EQ(histograms.size(), 2u);
  // Plane 2 holds cells 3 and 7, the empty one included.
  ASSERT_EQ(histograms.at(2).size(), 2u);
  const auto& cell7 = histograms.at(2).at(7);
  ASSERT_EQ(cell7.size(), 5u);
  // Names follow <profile>_<plane>_<cell>, in the table's order.
  EXPECT_STREQ(cell7[1]->GetName(), "WPE_corr_2_7");
  EXPECT_STREQ(cell7[4]->GetName(), "WPE_corr_xy_truth_2_7");
  EXPECT_DOUBLE_EQ(cell7[1]->GetBinContent(31), 4.0);
  EXPECT_DOUBLE_EQ(cell7[0]->GetBinContent(31), 0.0);
  EXPECT_STREQ(histograms.at(5).at(0)[0]->GetName(), "WPE_5_0");
  for (auto& [plane, cells] : histograms) {
    for (auto& [cell, list] : cells) {
      for (TH1F* histogram : list) {
        delete histogram; // the caller owns them
      }
    }
  }
  // A map whose profiles have no usable range makes none (and leaks none).
  AttenProfilesMap unset;
  unset.GetProfiles(1, 1);
  // Profiles of the default -1..-1 range cannot become histograms, so the call throws.
  EXPECT_THROW(unset.GetAllProfilesByPlaneAndCell(), cet::exception);
}

} // namespace

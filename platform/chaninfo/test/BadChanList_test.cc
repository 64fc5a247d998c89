/*
 * Tests BadChanList built from configuration text and from vectors. The cases cover lookup,
 * out-of-range channels, removal of duplicates, ordering, empty defaults, and pairs that the
 * configuration refuses.
 */
#include "ChannelInfo/BadChanList.h"
#include "art/Framework/Services/Registry/ActivityRegistry.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/exception.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

namespace {

TEST(BadChanList, LooksUpConfiguredChannels) {
  art::ActivityRegistry registry;
  chaninfo::BadChanList const list(
      fhicl::parse_document_string(
          "BadChannels: [[10, 3], [11, 40], [10, 3]] LowEfficiencyChannels: [[12, 7]]"),
      registry);
  struct Case {
    int plane, cell;
    bool bad, lowEfficiency;
  };
  // (3, 10) swaps a listed channel and is not bad, so the order of plane and cell matters.
  // Negative values and 65546 are refused before any key is formed.
  Case const cases[] = {{10, 3, true, false},   {11, 40, true, false},        {12, 7, false, true},
                        {3, 10, false, false},  {10, 4, false, false},        {-1, 3, false, false},
                        {10, -3, false, false}, {65536 + 10, 3, false, false}};
  for (auto const& c : cases) {
    EXPECT_EQ(list.IsBad(c.plane, c.cell), c.bad) << c.plane << "," << c.cell;
    EXPECT_EQ(list.IsLowEfficiency(c.plane, c.cell), c.lowEfficiency) << c.plane << "," << c.cell;
  }
  // [10, 3] is listed twice but counted once.
  EXPECT_EQ(list.NBadChannels(), 2u);
  // Distinct, by plane then cell; the low-efficiency channel is not a bad one.
  EXPECT_EQ(list.BadChannels(), (std::vector<geo::OfflineChan>{{10, 3}, {11, 40}}));
}

TEST(BadChanList, ListsTheDistinctBadChannelsInPlaneThenCellOrder) {
  // Six entries with repeats reduce to four. (0, 65535) checks that the largest cell is kept.
  chaninfo::BadChanList const list({{7, 2}, {3, 9}, {7, 1}, {3, 9}, {0, 65535}, {7, 2}}, {{1, 1}});
  std::vector<geo::OfflineChan> const expected{{0, 65535}, {3, 9}, {7, 1}, {7, 2}};
  EXPECT_EQ(list.BadChannels(), expected);
  EXPECT_EQ(list.NBadChannels(), expected.size());
  for (auto const& channel : expected)
    EXPECT_TRUE(list.IsBad(channel.Plane(), channel.Cell()));
  EXPECT_TRUE(chaninfo::BadChanList({}, {}).BadChannels().empty());
}

TEST(BadChanList, EmptyByDefaultAndRefusesBadPairs) {
  art::ActivityRegistry registry;
  // An empty configuration has neither key, so both lists default to empty.
  chaninfo::BadChanList const none(fhicl::ParameterSet(), registry);
  EXPECT_FALSE(none.IsBad(0, 0));
  EXPECT_EQ(none.NLowEfficiencyChannels(), 0u);
  // In order: three values, a negative cell, a plane above 65535, and a flat list where pairs are
  // expected. Each one fails in get.
  for (const char* text : {"BadChannels: [[1, 2, 3]]", "BadChannels: [[1, -2]]",
                           "BadChannels: [[70000, 2]]", "LowEfficiencyChannels: [1, 2]"})
    EXPECT_THROW(chaninfo::BadChanList(fhicl::parse_document_string(text), registry),
                 fhicl::exception)
        << text;
}

} // namespace

/*
 * Checks that trk::SortByPlane and trk::SortByCell give one fixed order for every arrangement of
 * five channels, two of which share plane and cell and differ only in hit key. MakeChans ties each
 * channel to its hit with a pointer whose key is the hit's index, and Keys reduces a sorted list
 * to (plane, cell, key) triples to compare.
 */
#include "trkalg/SortChans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

/// Channels (plane, cell) of hits held in `hits`, keys equal to their index.
std::vector<trk::LocatedChan> MakeChans(const std::vector<rb::CellHit>& hits) {
  std::vector<trk::LocatedChan> chans;
  for (std::size_t k = 0; k < hits.size(); ++k) {
    trk::LocatedChan chan(hits[k].Plane(), hits[k].Cell());
    // The key k is the hit's position in hits, which is how the expected lists name hits; the
    // pointer refers into hits, so hits must outlive the channels.
    chan.SetHit(art::Ptr<rb::CellHit>(art::ProductID(7), &hits[k], k));
    chans.push_back(chan);
  }
  return chans;
}

struct Key {
  int plane, cell;
  std::size_t key;
  bool operator==(const Key&) const = default;
};

std::vector<Key> Keys(const std::vector<trk::LocatedChan>& chans) {
  std::vector<Key> keys;
  for (const auto& c : chans)
    keys.push_back({c.Plane(), c.Cell(), c.GetHit().key()});
  return keys;
}

} // namespace

TEST(SortChans, TotalOrdersIndependentOfInputOrder) {
  // Two hits share channel (3, 5): they are told apart by their keys (1 and 4).
  const std::vector<rb::CellHit> hits{
      {4, 2, geo::kX, 10.f, 100, 0.f}, {3, 5, geo::kX, 10.f, 100, 0.f},
      {3, 7, geo::kX, 10.f, 100, 0.f}, {5, 2, geo::kX, 10.f, 100, 0.f},
      {3, 5, geo::kX, 20.f, 100, 5.f},
  };
  // byPlane orders by plane, then cell, then key; byCell orders by cell, then plane, then key.
  const std::vector<Key> byPlane{{3, 5, 1}, {3, 5, 4}, {3, 7, 2}, {4, 2, 0}, {5, 2, 3}};
  const std::vector<Key> byCell{{4, 2, 0}, {5, 2, 3}, {3, 5, 1}, {3, 5, 4}, {3, 7, 2}};

  auto chans = MakeChans(hits);
  // Starting sorted ascending lets next_permutation visit all 120 orders before it returns false.
  std::vector<int> order{0, 1, 2, 3, 4};
  do {
    std::vector<trk::LocatedChan> input;
    for (const int i : order)
      input.push_back(chans[i]);
    auto planeSorted = input;
    trk::SortByPlane(planeSorted);
    EXPECT_EQ(Keys(planeSorted), byPlane);
    auto cellSorted = input;
    trk::SortByCell(cellSorted);
    EXPECT_EQ(Keys(cellSorted), byCell);
  } while (std::next_permutation(order.begin(), order.end()));
}

/*
 * Checks that offline channels order first by plane, then by cell, that equality agrees with that
 * order, and that the type has a registered name.
 */
#include "Geometry/OfflineChan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

TEST(OfflineChan, OrdersByPlaneThenCell) {
  struct Case {
    geo::OfflineChan a, b;
    bool less;
  };
  Case const cases[] = {
      {{1, 5}, {2, 0}, true},
      {{2, 0}, {1, 5}, false},
      {{3, 4}, {3, 7}, true},
      {{3, 7}, {3, 4}, false},
      {{3, 4}, {3, 4}, false},
      {{0, 65535}, {1, 0}, true},
      {{65535, 0}, {65534, 65535}, false},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.a < c.b, c.less) << c.a.Plane() << "," << c.a.Cell() << " < " << c.b.Plane() << ","
                                 << c.b.Cell();
    // Two channels are equal exactly when neither sorts before the other.
    EXPECT_EQ(c.a == c.b, !(c.a < c.b) && !(c.b < c.a));
  }
  // As a map key the channels come out plane by plane, cells ascending within a plane.
  std::map<geo::OfflineChan, int> byChannel{{{2, 1}, 0}, {{1, 9}, 1}, {{2, 0}, 2}, {{1, 10}, 3}};
  std::vector<int> order;
  for (auto const& [channel, value] : byChannel)
    order.push_back(value);
  // The keys in order are (1,9), (1,10), (2,0), (2,1), which gives the values 1, 3, 2, 0.
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0}));
  EXPECT_EQ(art::typeName<geo::OfflineChan>(), "geo::OfflineChan");
}

} // namespace

// Arrival indices in weight order.
#include "DuraDazoVID/Sorter.h"

#include <gtest/gtest.h>

namespace mcdatadaq {
namespace {

TEST(Sorter, EmptySorterGivesNothing) {
  Sorter sorter;
  sorter.sort();
  nanoslice_order_t order{7};
  // With nothing added, getIndeces appends nothing, so the vector keeps its 7.
  sorter.getIndeces(order);
  EXPECT_EQ(order, (nanoslice_order_t{7}));
}

TEST(Sorter, IndicesFollowTheWeightsAndAreAppended) {
  Sorter sorter;
  for (std::uint64_t weight : {30u, 10u, 20u})
    sorter.addNumber(weight);
  sorter.addNumber(5); // the fourth pair gets index 3
  sorter.sort();
  nanoslice_order_t order{100, 101};
  sorter.getIndeces(order);
  // Ascending weights 5, 10, 20, 30 give arrival indices 3, 1, 2, 0, appended after 100 and 101.
  EXPECT_EQ(order, (nanoslice_order_t{100, 101, 3, 1, 2, 0}));
  EXPECT_EQ(sorter.getIndeces(), (nanoslice_order_t{3, 1, 2, 0}));
}

} // namespace
} // namespace mcdatadaq

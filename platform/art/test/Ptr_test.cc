/*
 * Tests art::Ptr, which refers to one element of a vector product by product id and key, and
 * art::PtrVector, which keeps such references in insertion order. A Ptr finds its product through
 * a product getter, such as the event principal or the Event's own getter. So it can be built
 * before the product is put, or without a getter, and it resolves once both exist; until then
 * dereferencing throws InvalidReference. Ptrs compare by product id and then by key, and a
 * PtrVector can sort by the values its Ptrs point to.
 */
#include "TestHelpers.h"

#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using arttest::InMemoryJob;

// Returns "" when call does not throw and lets exceptions other than art::Exception escape, so a
// missing throw fails the category comparison.
std::string categoryOf(std::function<void()> const& call) {
  try {
    call();
  } catch (art::Exception const& error) {
    return error.category();
  }
  return "";
}

TEST(Ptr, FromHandleResolvesToTheElement) {
  InMemoryJob job;
  auto maker = job.module("maker");
  job.declare<std::vector<int>>(maker);
  auto principal = job.newEvent();
  art::Event event{*principal, maker};
  event.put(std::make_unique<std::vector<int>>(std::vector{5, 6, 7}));
  auto const handle = event.getValidHandle<std::vector<int>>("maker");

  art::Ptr<int> const ptr{handle, 2};
  EXPECT_EQ(*ptr, 7);
  EXPECT_EQ(ptr.key(), 2u);
  EXPECT_EQ(ptr.id(), handle.id());
  EXPECT_TRUE(ptr.isAvailable());
  EXPECT_FALSE(ptr.isNull());

  // Key 3 is one past the three elements, so the Ptr reports itself unavailable and throws when
  // dereferenced.
  art::Ptr<int> const pastEnd{handle, 3};
  EXPECT_FALSE(pastEnd.isAvailable());
  EXPECT_EQ(categoryOf([&] { (void)*pastEnd; }), "InvalidReference");

  std::vector<art::Ptr<int>> all;
  art::fill_ptr_vector(all, handle);
  ASSERT_EQ(all.size(), 3u);
  // fill_ptr_vector makes one Ptr per element in order, so the three values sum to 5 + 6 + 7 = 18.
  EXPECT_EQ(*all[0] + *all[1] + *all[2], 18);
}

TEST(Ptr, IntoOwnOutputBeforePutResolvesAfterPut) {
  InMemoryJob job;
  auto maker = job.module("maker");
  job.declare<std::vector<double>>(maker, "fits");
  auto principal = job.newEvent();
  art::Event event{*principal, maker};

  // The id is known before any put, and the put below must return the same one. Both the early Ptr
  // and the PtrMaker are built on it.
  art::ProductID const id = event.getProductID<std::vector<double>>("fits");
  art::Ptr<double> const early{id, 1, event.productGetter(id)};
  art::PtrMaker<double> const makePtr{event, "fits"};
  art::Ptr<double> const made = makePtr(0);
  EXPECT_FALSE(early.isAvailable()); // not put yet
  EXPECT_EQ(categoryOf([&] { (void)*early; }), "InvalidReference");

  EXPECT_EQ(event.put(std::make_unique<std::vector<double>>(std::vector{0.5, 1.5}), "fits"), id);
  EXPECT_DOUBLE_EQ(*early, 1.5);
  EXPECT_DOUBLE_EQ(*made, 0.5);
  // Asking for the id of "fits" with a type that was never declared under that instance is
  // refused.
  EXPECT_EQ(categoryOf([&] { (void)event.getProductID<std::vector<float>>("fits"); }),
            "ProductRegistrationFailure");
}

TEST(Ptr, ReadWithoutGetterResolvesOnceTheGetterIsSet) {
  InMemoryJob job;
  auto maker = job.module("maker");
  job.declare<std::vector<int>>(maker);
  auto principal = job.newEvent();
  art::Event event{*principal, maker};
  art::ProductID const id = event.put(std::make_unique<std::vector<int>>(std::vector{8, 9}));
  // Without a getter the Ptr cannot reach the product, even though the product was already put.
  art::Ptr<int> ptr{id, 1, nullptr}; // as a reader rebuilds it from (product id, key)
  EXPECT_FALSE(ptr.isAvailable());
  EXPECT_EQ(categoryOf([&] { (void)*ptr; }), "InvalidReference");
  // With the principal as getter the same Ptr resolves: key 1 of {8, 9} gives 9.
  ptr.setProductGetter(principal.get());
  EXPECT_EQ(*ptr, 9);
}

TEST(Ptr, EventPtrReachesRunProducts) {
  InMemoryJob job;
  auto maker = job.module("maker");
  auto const& description = job.declare<std::vector<int>, art::InRun>(maker);
  art::Run run{*job.run, maker};
  run.put(std::make_unique<std::vector<int>>(std::vector{3, 4}));
  auto principal = job.newEvent();
  // The event principal serves as getter for a run product: key 1 of {3, 4} gives 4.
  art::Ptr<int> const ptr{description.productID(), 1, principal.get()};
  EXPECT_EQ(*ptr, 4);
}

TEST(Ptr, EqualityAndOrderByProductIDThenKey) {
  art::ProductID const low{10};
  art::ProductID const high{20};
  struct Case {
    art::Ptr<int> a;
    art::Ptr<int> b;
    std::strong_ordering expected;
  };
  // Product id decides first and key second. That is why key 9 under id 10 still sorts before key
  // 0 under id 20.
  Case const cases[] = {
      {{low, 1, nullptr}, {low, 1, nullptr}, std::strong_ordering::equal},
      {{low, 1, nullptr}, {low, 2, nullptr}, std::strong_ordering::less},
      {{low, 9, nullptr}, {high, 0, nullptr}, std::strong_ordering::less},
      {{high, 0, nullptr}, {low, 9, nullptr}, std::strong_ordering::greater},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(c.a <=> c.b, c.expected);
    EXPECT_EQ(c.a == c.b, c.expected == std::strong_ordering::equal);
  }
}

TEST(Ptr, NullPtr) {
  art::Ptr<int> const null;
  EXPECT_TRUE(null.isNull());
  EXPECT_FALSE(null.isAvailable());
  EXPECT_FALSE(static_cast<bool>(null));
  EXPECT_EQ(null.get(), nullptr);
  EXPECT_EQ(categoryOf([&] { (void)*null; }), "InvalidReference");
}

TEST(Ptr, WrongElementTypeIsRefused) {
  InMemoryJob job;
  auto maker = job.module("maker");
  job.declare<std::vector<int>>(maker);
  auto principal = job.newEvent();
  art::Event event{*principal, maker};
  art::ProductID const id = event.put(std::make_unique<std::vector<int>>(3, 1));
  // Building a Ptr<float> into a vector<int> succeeds; the mismatch is refused only when the Ptr
  // is dereferenced.
  art::Ptr<float> const wrong{id, 0, principal.get()};
  EXPECT_EQ(categoryOf([&] { (void)*wrong; }), "ProductDoesNotSupportPtr");
}

TEST(PtrVector, KeepsOrderAndSortsByValue) {
  InMemoryJob job;
  auto maker = job.module("maker");
  job.declare<std::vector<int>>(maker);
  auto principal = job.newEvent();
  art::Event event{*principal, maker};
  event.put(std::make_unique<std::vector<int>>(std::vector{30, 10, 20}));
  auto const handle = event.getValidHandle<std::vector<int>>("maker");

  art::PtrVector<int> ptrs;
  EXPECT_TRUE(ptrs.empty());
  for (std::size_t key : {0u, 1u, 2u})
    ptrs.push_back(art::Ptr<int>{handle, key});
  ASSERT_EQ(ptrs.size(), 3u);
  EXPECT_EQ(*ptrs[0], 30);
  // Sorting by value orders 10, 20, 30, which sit at keys 1, 2 and 0. The keys therefore read {1,
  // 2, 0}, and the comparator given below reverses the order.
  ptrs.sort();
  std::vector<std::size_t> keys;
  for (auto const& ptr : ptrs)
    keys.push_back(ptr.key());
  EXPECT_EQ(keys, (std::vector<std::size_t>{1, 2, 0}));
  ptrs.sort([](int a, int b) { return a > b; });
  EXPECT_EQ(*ptrs.front(), 30);
  EXPECT_EQ(*ptrs.back(), 10);
}

} // namespace

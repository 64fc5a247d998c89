/*
 * Exercises art::Event and art::Run on top of an InMemoryJob, which registers module labels with
 * their declared products and hands out principals for new events and for its run. Each test
 * declares products, wraps a principal in an Event or Run for one module, puts products and reads
 * them back by label, instance and process. Refusals are checked by the category and text that the
 * helper thrown captures. Lookup without a process name picks the latest process, and run products
 * stay apart from event products. A DelayedReader on the principal is asked once per product until
 * removeCachedProduct drops the cached copy.
 */
#include "TestHelpers.h"

#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using arttest::InMemoryJob;

/// The category and text of the art::Exception `call` throws ("" when it throws none).
template <class Call> std::pair<std::string, std::string> thrown(Call&& call) {
  // Returns an empty pair when call does not throw, so a comparison of .first with a category also
  // fails when nothing was thrown.
  try {
    call();
  } catch (art::Exception const& error) {
    return {error.category(), error.what()};
  }
  return {};
}

bool contains(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

TEST(Event, PutThenGetByLabelInstanceAndProcess) {
  InMemoryJob job;
  auto producer = job.module("maker");
  job.declare<std::vector<int>>(producer);
  job.declare<std::vector<int>>(producer, "other");
  // Event number 7 in the job's run, which the id check below reads as run 1, subrun 0, event 7.
  auto principal = job.newEvent(7);
  art::Event event{*principal, producer};
  // put returns the ProductID that the handle fetched later must report.
  art::ProductID const id = event.put(std::make_unique<std::vector<int>>(std::vector{1, 2, 3}));
  event.put(std::make_unique<std::vector<int>>(std::vector{9}), "other");

  art::Handle<std::vector<int>> handle;
  ASSERT_TRUE(event.getByLabel("maker", handle));
  EXPECT_EQ(*handle, (std::vector{1, 2, 3}));
  EXPECT_EQ(handle.id(), id);
  EXPECT_EQ(handle.provenance()->moduleLabel(), "maker");
  EXPECT_EQ(handle.provenance()->productInstanceName(), "");
  EXPECT_EQ(handle.provenance()->processName(), "TEST");

  ASSERT_TRUE(event.getByLabel("maker", "other", handle));
  EXPECT_EQ(*handle, (std::vector{9}));
  // The string form joins label, instance and process with colons. "maker::Older" asks for an
  // empty instance from a process that put nothing, so the lookup fails.
  EXPECT_EQ(event.getValidHandle<std::vector<int>>("maker:other:TEST")->size(), 1u);
  EXPECT_FALSE(event.getByLabel("maker::Older", handle));
  EXPECT_EQ(event.id(), (art::EventID{1, 0, 7}));
  EXPECT_EQ(event.getRun().run(), 1u);
  EXPECT_EQ(event.getSubRun().subRun(), 0u);
}

TEST(Event, MissingProductGivesAFailedHandleThatThrowsWhenUsed) {
  InMemoryJob job;
  auto reader = job.module("reader");
  auto principal = job.newEvent();
  art::Event const event{*principal, reader};
  art::Handle<std::vector<float>> handle;
  EXPECT_FALSE(event.getByLabel(art::InputTag{"tracks", "kalman"}, handle));
  EXPECT_FALSE(handle.isValid());
  EXPECT_TRUE(handle.failedToGet());
  // Dereferencing a failed handle throws ProductNotFound, and its text names the requested type,
  // label and instance. A default-constructed handle throws NullPointerError instead.
  auto const [category, text] = thrown([&] { (void)handle->size(); });
  EXPECT_EQ(category, "ProductNotFound");
  EXPECT_TRUE(contains(text, "std::vector<float>")) << text;
  EXPECT_TRUE(contains(text, "tracks")) << text;
  EXPECT_TRUE(contains(text, "kalman")) << text;
  EXPECT_EQ(thrown([&] { event.getValidHandle<std::vector<float>>("tracks:kalman"); }).first,
            "ProductNotFound");
  art::Handle<int> empty;
  EXPECT_EQ(thrown([&] { (void)*empty; }).first, "NullPointerError");
}

TEST(Event, RefusesUndeclaredDuplicateAndNullPuts) {
  InMemoryJob job;
  auto producer = job.module("maker");
  job.declare<std::vector<int>>(producer);
  auto principal = job.newEvent();
  art::Event event{*principal, producer};

  // A put under an instance the module never declared is refused with ProductRegistrationFailure.
  auto const [undeclared, undeclaredText] =
      thrown([&] { event.put(std::make_unique<std::vector<int>>(), "extra"); });
  EXPECT_EQ(undeclared, "ProductRegistrationFailure");
  EXPECT_TRUE(contains(undeclaredText, "std::vector<int>")) << undeclaredText;
  EXPECT_TRUE(contains(undeclaredText, "maker")) << undeclaredText;
  EXPECT_TRUE(contains(undeclaredText, "extra")) << undeclaredText;

  // std::vector<int>(1, 5) holds a single 5. Putting the same product a second time is an
  // InsertFailure that leaves this first value in place.
  event.put(std::make_unique<std::vector<int>>(1, 5));
  auto const [duplicate, duplicateText] =
      thrown([&] { event.put(std::make_unique<std::vector<int>>(1, 6)); });
  EXPECT_EQ(duplicate, "InsertFailure");
  EXPECT_TRUE(contains(duplicateText, "maker")) << duplicateText;
  // The first product stays.
  EXPECT_EQ(event.getValidHandle<std::vector<int>>("maker")->front(), 5);

  // A new event is used for the null put, so the duplicate already put above cannot be what gets
  // reported.
  auto second = job.newEvent(2);
  art::Event next{*second, producer};
  EXPECT_EQ(thrown([&] { next.put(std::unique_ptr<std::vector<int>>{}); }).first,
            "NullPointerError");
}

TEST(Event, LatestProcessWinsWithoutProcessName) {
  // The job's process is "Reco2", and the older product is declared under "Reco1". It is placed
  // straight into the principal as a Wrapper, bypassing Event::put.
  InMemoryJob job{"Reco2"};
  auto old = job.module("hits");
  auto const& oldDescription = job.declare<int>(old, "", "Reco1");
  auto current = job.module("hits");
  job.declare<int>(current);
  auto principal = job.newEvent();
  principal->put(oldDescription, std::make_unique<art::Wrapper<int>>(std::make_unique<int>(1)));

  art::Event event{*principal, current};
  EXPECT_EQ(*event.getValidHandle<int>("hits"), 1); // only the older one exists yet
  event.put(std::make_unique<int>(2));
  // Once the current process has put its own product, the bare label resolves to it. The "Reco1"
  // product stays reachable by naming that process.
  EXPECT_EQ(*event.getValidHandle<int>("hits"), 2);
  EXPECT_EQ(*event.getValidHandle<int>("hits::Reco1"), 1);

  std::vector<art::Handle<int>> all;
  // getManyByType returns every int product, whatever its process; here the older one comes first.
  event.getManyByType(all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(*all[0], 1);
  EXPECT_EQ(*all[1], 2);
}

TEST(Run, HoldsItsOwnProducts) {
  InMemoryJob job;
  auto summer = job.module("summer");
  job.declare<double, art::InRun>(summer, "total");
  art::Run run{*job.run, summer};
  run.put(std::make_unique<double>(2.5), "total");
  EXPECT_DOUBLE_EQ(*run.getValidHandle<double>("summer:total"), 2.5);
  // Not visible as an event product.
  auto principal = job.newEvent();
  art::Event const event{*principal, summer};
  art::Handle<double> handle;
  // A run product is not found by an event lookup, even under the same label and instance.
  EXPECT_FALSE(event.getByLabel("summer:total", handle));
  // The event cannot put it either.
  art::Event writable{*principal, summer};
  // A put through the Event is refused too, because "total" is declared only for the run.
  EXPECT_EQ(thrown([&] { writable.put(std::make_unique<double>(1.0), "total"); }).first,
            "ProductRegistrationFailure");
}

/// Reads products from a fake file and counts the reads.
class CountingReader : public art::DelayedReader {
public:
  // Only a reference to the counter is kept, so the test's int must outlive the reader. Each read
  // returns 40 plus the count so far, giving 41 and then 42, which tells a fresh read from a
  // cached one.
  explicit CountingReader(int& reads) : reads_{reads} {}
  std::unique_ptr<art::EDProduct> readProduct(art::BranchDescription const&) override {
    ++reads_;
    return std::make_unique<art::Wrapper<int>>(std::make_unique<int>(40 + reads_));
  }

private:
  int& reads_;
};

TEST(Event, DelayedReadingAndRemoveCachedProduct) {
  InMemoryJob job;
  auto input = job.module("input");
  job.declare<int>(input);
  auto reader = job.module("reader");
  auto principal = job.newEvent();
  int reads = 0;
  principal->setDelayedReader(std::make_unique<CountingReader>(reads));
  art::Event const event{*principal, reader};

  art::Handle<int> handle;
  ASSERT_TRUE(event.getByLabel("input", handle));
  EXPECT_EQ(*handle, 41);
  ASSERT_TRUE(event.getByLabel("input", handle));
  EXPECT_EQ(reads, 1); // cached
  // Removing the cached copy also invalidates the handle, so the next getByLabel has to call the
  // reader again.
  EXPECT_TRUE(event.removeCachedProduct(handle));
  EXPECT_FALSE(handle.isValid());
  ASSERT_TRUE(event.getByLabel("input", handle));
  EXPECT_EQ(*handle, 42); // read again
  EXPECT_EQ(reads, 2);
}

} // namespace

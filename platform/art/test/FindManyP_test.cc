/*
 * Builds one event in memory in which a slicer module stores three slices. A tracker module stores
 * four tracks and two association products from tracks to slices, one with a float per pair. Each
 * test queries them from a reader module through FindManyP, FindOneP and a plain getByLabel. The
 * fixture fills the event in its constructor, and every test views the same principal under the
 * reader's description. categoryOf runs a call and returns the category of the art::Exception it
 * throws, or an empty string when none is thrown.
 */
#include "TestHelpers.h"

#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/FindOneP.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "canvas/Utilities/Exception.h"

#include <gtest/gtest.h>

namespace {

using arttest::InMemoryJob;

std::string categoryOf(std::function<void()> const& call) {
  try {
    call();
  } catch (art::Exception const& error) {
    return error.category();
  }
  return "";
}

/// Slices are ints 100, 200, 300; tracks are doubles 1.0 ... 4.0. Tracks 0 and 1 belong to slice
/// 0, track 2 to slice 2, track 3 to slice 0; slice 1 has none. Stored as Assns<double,int>
/// (track to slice) with a float datum 10*track key.
struct SliceTrackEvent : ::testing::Test {
  SliceTrackEvent() {
    // Each product is declared with its producing module before newEvent makes the principal; each
    // put goes through an Event viewed as that module.
    job.declare<std::vector<int>>(slicer);
    job.declare<std::vector<double>>(tracker);
    job.declare<art::Assns<double, int, float>>(tracker);
    job.declare<art::Assns<double, int>>(tracker);
    principal = job.newEvent();
    art::Event sliceEvent{*principal, slicer};
    sliceEvent.put(std::make_unique<std::vector<int>>(std::vector{100, 200, 300}));
    art::Event trackEvent{*principal, tracker};
    // The tracker reads the slices the slicer put, so its Ptrs to slices point into a product of
    // the same event.
    auto const slices = trackEvent.getValidHandle<std::vector<int>>("slicer");
    // trackPtr(track) points at element `track` of the track vector put below, and it is made
    // before that vector is stored.
    art::PtrMaker<double> const trackPtr{trackEvent};
    auto tracks = std::make_unique<std::vector<double>>();
    auto withData = std::make_unique<art::Assns<double, int, float>>();
    auto plain = std::make_unique<art::Assns<double, int>>();
    // Slice index of each track: tracks 0, 1 and 3 go to slice 0 and track 2 to slice 2, so the
    // datum of track 2 is 20 and slice 1 has no track.
    std::size_t const sliceOfTrack[] = {0, 0, 2, 0};
    for (std::size_t track = 0; track != 4; ++track) {
      tracks->push_back(static_cast<double>(track + 1));
      art::Ptr<int> const slice{slices, sliceOfTrack[track]};
      withData->addSingle(trackPtr(track), slice, 10.0f * static_cast<float>(track));
      plain->addSingle(trackPtr(track), slice);
    }
    trackEvent.put(std::move(tracks));
    trackEvent.put(std::move(withData));
    trackEvent.put(std::move(plain));
  }

  InMemoryJob job;
  art::ModuleDescription slicer = job.module("slicer");
  art::ModuleDescription tracker = job.module("tracker");
  art::ModuleDescription reader = job.module("reader");
  std::unique_ptr<art::EventPrincipal> principal;
};

std::vector<double> values(std::vector<art::Ptr<double>> const& ptrs) {
  std::vector<double> out;
  for (auto const& ptr : ptrs)
    out.push_back(*ptr);
  return out;
}

TEST_F(SliceTrackEvent, FindManyPFromTheOtherSideOfTheStoredAssns) {
  art::Event const event{*principal, reader};
  auto const slices = event.getValidHandle<std::vector<int>>("slicer");
  art::FindManyP<double> const tracksOfSlice{slices, event, "tracker"};
  ASSERT_TRUE(tracksOfSlice.isValid());
  ASSERT_EQ(tracksOfSlice.size(), 3u);
  // Keyed on slices, opposite the stored track-to-slice direction: slice 0 collects tracks 0, 1
  // and 3, whose values are 1.0, 2.0 and 4.0.
  EXPECT_EQ(values(tracksOfSlice.at(0)), (std::vector{1.0, 2.0, 4.0}));
  EXPECT_TRUE(tracksOfSlice.at(1).empty());
  EXPECT_EQ(values(tracksOfSlice.at(2)), (std::vector{3.0}));

  std::vector<art::Ptr<double>> collected;
  // get appends to collected and returns how many it added: three for slice 0, then one for slice
  // 2, four in all.
  EXPECT_EQ(tracksOfSlice.get(0, collected), 3u);
  EXPECT_EQ(tracksOfSlice.get(2, collected), 1u);
  EXPECT_EQ(collected.size(), 4u);
  // Index 3 is past the three slices.
  EXPECT_EQ(categoryOf([&] { tracksOfSlice.at(3); }), "LogicError");

  // The partner product is also found by a plain lookup.
  art::Handle<art::Assns<int, double>> partner;
  ASSERT_TRUE(event.getByLabel("tracker", partner));
  EXPECT_EQ(partner->size(), 4u);
  // Entry 2 is track 2's pair seen from the slice side: slice 2 holds 300 and track 2 holds 3.0.
  EXPECT_EQ(*(*partner)[2].first, 300);
  EXPECT_DOUBLE_EQ(*(*partner)[2].second, 3.0);
}

TEST_F(SliceTrackEvent, FindManyPInTheStoredDirectionFromPtrLists) {
  art::Event const event{*principal, reader};
  auto const tracks = event.getValidHandle<std::vector<double>>("tracker");
  // Results follow the order of the given Ptrs, track 3 first and then track 2, not the order of
  // the tracks.
  std::vector<art::Ptr<double>> ptrs{art::Ptr<double>{tracks, 3}, art::Ptr<double>{tracks, 2}};
  art::FindManyP<int> const sliceOfTrack{ptrs, event, "tracker"};
  ASSERT_EQ(sliceOfTrack.size(), 2u);
  EXPECT_EQ(*sliceOfTrack.at(0).at(0), 100);
  EXPECT_EQ(*sliceOfTrack.at(1).at(0), 300);

  art::PtrVector<double> ptrVector;
  ptrVector.push_back(art::Ptr<double>{tracks, 1});
  art::FindManyP<int, float> const withData{ptrVector, event, "tracker"};
  ASSERT_EQ(withData.at(0).size(), 1u);
  EXPECT_EQ(*withData.at(0).front(), 100);
  // Track 1's datum is 10 × 1.
  EXPECT_FLOAT_EQ(*withData.data(0).front(), 10.0f);
}

TEST_F(SliceTrackEvent, MissingAssociationGivesInvalidFindManyP) {
  art::Event const event{*principal, reader};
  auto const slices = event.getValidHandle<std::vector<int>>("slicer");
  // No product has the label nobody, yet the finder is made without throwing; it is invalid and
  // empty, and only at() throws.
  art::FindManyP<double> const none{slices, event, "nobody"};
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(none.size(), 0u);
  EXPECT_EQ(categoryOf([&] { none.at(0); }), "LogicError");
  art::FindOneP<double> const noneOne{slices, event, "nobody"};
  EXPECT_FALSE(noneOne.isValid());
  EXPECT_EQ(categoryOf([&] { noneOne.at(0); }), "LogicError");
}

TEST_F(SliceTrackEvent, FindOneP) {
  art::Event const event{*principal, reader};
  auto const tracks = event.getValidHandle<std::vector<double>>("tracker");
  art::FindOneP<int> const sliceOfTrack{tracks, event, "tracker"};
  ASSERT_EQ(sliceOfTrack.size(), 4u);
  EXPECT_EQ(*sliceOfTrack.at(2), 300);
  // Track 0 belongs to slice 0, so its Ptr's key is 0.
  EXPECT_EQ(sliceOfTrack.at(0).key(), 0u);

  // Slice 1 has no track (null Ptr); slice 0 has three, which FindOneP refuses.
  auto const slices = event.getValidHandle<std::vector<int>>("slicer");
  std::vector<art::Ptr<int>> lonely{art::Ptr<int>{slices, 1}, art::Ptr<int>{slices, 2}};
  art::FindOneP<double> const trackOfSlice{lonely, event, "tracker"};
  EXPECT_TRUE(trackOfSlice.at(0).isNull());
  EXPECT_DOUBLE_EQ(*trackOfSlice.at(1), 3.0);
  // The error comes from construction itself, before any at() call.
  EXPECT_EQ(categoryOf([&] { art::FindOneP<double>(slices, event, "tracker"); }), "LogicError");
}

} // namespace

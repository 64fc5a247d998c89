/*
 * Exercises the ownership rules of AttenHists and the lookup, sum and per-plane listing of
 * AttenHistsMap. Histograms come from MakeHistogram, which detaches each from any ROOT directory
 * and hands a raw pointer to the struct, so the struct's copy, assignment and move decide who
 * deletes it. The tests check that copies are deep, and that += adds bin contents where both sides
 * hold a histogram and copies where only the right side does. They also check that the map lists
 * five slots per channel, grouped by plane.
 */
#include "CalibrationDataProducts/AttenHists.h"
#include "CalibrationDataProducts/AttenHistsMap.h"
#include "TH2F.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using caldp::AttenHists;

/// A 2x2 histogram over [0,2)x[0,2) with `content` in its first bin, owned by no directory.
TH2F* MakeHistogram(const char* name, double content) {
  auto histogram = std::make_unique<TH2F>(name, name, 2, 0.0, 2.0, 2, 0.0, 2.0);
  // Detached from ROOT's current directory, so that only the AttenHists holding it deletes it, not
  // the directory as well.
  histogram->SetDirectory(nullptr);
  histogram->SetBinContent(1, 1, content);
  // Released to a raw pointer because the AttenHists fields are plain TH2F* that the struct takes
  // over.
  return histogram.release();
}

TEST(AttenHistsTest, DefaultIsAllNull) {
  const AttenHists hists;
  EXPECT_EQ(hists.WPE, nullptr);
  EXPECT_EQ(hists.WPE_corr, nullptr);
  EXPECT_EQ(hists.WPE_corr_xy, nullptr);
  EXPECT_EQ(hists.WPE_corr_z, nullptr);
  EXPECT_EQ(hists.WPE_corr_xy_truth, nullptr);
}

TEST(AttenHistsTest, CopiesAreDeepAndOwned) {
  AttenHists original;
  original.WPE = MakeHistogram("wpe", 3);
  original.WPE_corr_z = MakeHistogram("wpez", 4);
  AttenHists copy(original);
  ASSERT_NE(copy.WPE, nullptr);
  // A different address with equal content shows the copy cloned the histogram rather than sharing
  // the pointer.
  EXPECT_NE(copy.WPE, original.WPE);
  EXPECT_EQ(copy.WPE->GetBinContent(1, 1), 3.0);
  EXPECT_EQ(copy.WPE_corr, nullptr);
  copy.WPE->SetBinContent(1, 1, 10);
  // The original keeps 3 after the copy's bin became 10, so the two own separate objects.
  EXPECT_EQ(original.WPE->GetBinContent(1, 1), 3.0);

  AttenHists assigned;
  assigned.WPE_corr = MakeHistogram("other", 1);
  assigned = original; // the old histogram is released (ASan reports a leak otherwise)
  // Assignment takes the original's null WPE_corr as it is, rather than keeping the old pointer.
  EXPECT_EQ(assigned.WPE_corr, nullptr);
  EXPECT_EQ(assigned.WPE_corr_z->GetBinContent(1, 1), 4.0);

  AttenHists moved(std::move(assigned));
  // The moved-from object gives up its pointers, so only `moved` deletes them.
  EXPECT_EQ(assigned.WPE, nullptr);
  EXPECT_EQ(moved.WPE->GetBinContent(1, 1), 3.0);
}

TEST(AttenHistsTest, SumAddsOrCopies) {
  AttenHists left, right;
  left.WPE = MakeHistogram("l", 1);
  right.WPE = MakeHistogram("r", 2);
  right.WPE_corr_xy = MakeHistogram("rxy", 5);
  left += right;
  // Both sides held WPE, so the contents add: 1 + 2 = 3.
  EXPECT_EQ(left.WPE->GetBinContent(1, 1), 3.0);
  ASSERT_NE(left.WPE_corr_xy, nullptr);
  // Only the right held WPE_corr_xy, so the left gets its own copy rather than the right's
  // pointer.
  EXPECT_NE(left.WPE_corr_xy, right.WPE_corr_xy);
  EXPECT_EQ(left.WPE_corr_xy->GetBinContent(1, 1), 5.0);
  EXPECT_EQ(left.WPE_corr, nullptr);
  EXPECT_EQ(right.WPE->GetBinContent(1, 1), 2.0);
}

TEST(AttenHistsMapTest, LookupSumAndListByPlane) {
  caldp::AttenHistsMap left, right;
  right.GetHists(2, 1).WPE = MakeHistogram("a", 1);
  right.GetHists(2, 0).WPE_corr = MakeHistogram("b", 2);
  left.GetHists(2, 0).WPE_corr = MakeHistogram("c", 3);
  left += right;
  EXPECT_EQ(left.GetHists(2, 0).WPE_corr->GetBinContent(1, 1), 5.0);
  EXPECT_EQ(left.GetHists(2, 1).WPE->GetBinContent(1, 1), 1.0);

  const auto byPlane = left.GetAllHistsByPlane();
  ASSERT_EQ(byPlane.size(), 1u);
  const auto& list = byPlane.at(2);
  ASSERT_EQ(list.size(), 10u); // two channels, five places each, cell 0 first
  // The index is 5 × cell + slot, with slots in field order: WPE_corr of cell 0 is 0 × 5 + 1 = 1,
  // and WPE of cell 1 is 5.
  EXPECT_EQ(list[1], left.GetHists(2, 0).WPE_corr);
  EXPECT_EQ(list[5], left.GetHists(2, 1).WPE);
  // Empty slots stay in the list as null, which keeps every position fixed.
  EXPECT_EQ(list[0], nullptr);
  left.Clear();
  EXPECT_TRUE(left.GetAllHistsByPlane().empty());
}

} // namespace

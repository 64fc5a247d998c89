/*
 * Checks a ROOT histogram against the JSON summary that jsroot produced for the same histogram,
 * reporting each mismatch as a gtest failure tagged with the histogram name. ExpectMatchesJsroot
 * compares, in order, the identity fields and entries, the statistics sums, each axis up to the
 * histogram's dimension, every cell content and error, and the squared-weight array. Each
 * floating-point comparison goes through ExpectClose, so one tolerance rule applies everywhere.
 */
#pragma once
// Compares a histogram with jsroot's summary of the same histogram.

#include "TH1.h"
#include "root/testing/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace roothist_test {

/// Relative tolerance for values that went through single precision on one side only.
inline void ExpectClose(double actual, double expected, const std::string& what) {
  // The tolerance is 1e-9 times |expected|, but never below 1e-9: expected 1e6 allows 1e-3, while
  // expected 0.5 or 0 allows 1e-9.
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

/// Every field jsroot reports for a histogram must agree with ours: class, name, title, entries,
/// statistics sums, axes (bins, limits, edges), cells, errors and squared-weight sums.
inline void ExpectMatchesJsroot(const TH1& histogram, const root::testing::Json& dumped) {
  const std::string name = histogram.GetName();
  EXPECT_EQ(dumped["class"].String(), histogram.ClassName()) << name;
  EXPECT_EQ(dumped["name"].String(), histogram.GetName());
  EXPECT_EQ(dumped["title"].String(), histogram.GetTitle()) << name;
  ExpectClose(histogram.GetEntries(), dumped["entries"].Number(), name + " entries");
  // Stored sums, or (stored sum of weights 0 with entries, as ROOT does) sums recomputed from
  // the cells at the bin centres; jsroot reports the stored fields, so recompute them from its
  // cells in that case.
  Double_t stats[TH1::kNstat] = {};
  histogram.GetStats(stats);
  // A zero tsumw with positive entries marks the recomputed case. Only 1-D histograms rebuild the
  // sums from jsroot's cells; any other dimension falls through to comparing the stored fields.
  const bool recomputed = dumped["tsumw"].Number() == 0 && dumped["entries"].Number() > 0;
  if (recomputed && histogram.GetDimension() == 1) {
    const auto& cells = dumped["contents"].Elements();
    const auto& cellErrors = dumped["errors"].Elements();
    double expected[4] = {};
    for (Int_t bin = 1; bin <= histogram.GetNbinsX(); ++bin) {
      // The cell arrays are indexed by global cell number, where index 0 is underflow, so bin b
      // sits at index b.
      const auto index = static_cast<std::size_t>(bin);
      const double centre = histogram.GetXaxis()->GetBinCenter(bin);
      const double w = cells[index].Number();
      expected[0] += w;
      // The tsumw2 slot is rebuilt from jsroot's errors by summing each squared error.
      expected[1] += cellErrors[index].Number() * cellErrors[index].Number();
      expected[2] += w * centre;
      expected[3] += w * centre * centre;
    }
    for (int i = 0; i < 4; ++i) {
      ExpectClose(stats[i], expected[i], name + " recomputed statistic " + std::to_string(i));
    }
  } else {
    ExpectClose(stats[0], dumped["tsumw"].Number(), name + " tsumw");
    ExpectClose(stats[1], dumped["tsumw2"].Number(), name + " tsumw2");
    ExpectClose(stats[2], dumped["tsumwx"].Number(), name + " tsumwx");
    ExpectClose(stats[3], dumped["tsumwx2"].Number(), name + " tsumwx2");
    if (histogram.GetDimension() == 2) {
      ExpectClose(stats[4], dumped["tsumwy"].Number(), name + " tsumwy");
      ExpectClose(stats[5], dumped["tsumwy2"].Number(), name + " tsumwy2");
      ExpectClose(stats[6], dumped["tsumwxy"].Number(), name + " tsumwxy");
    }
  }
  const TAxis* axes[2] = {histogram.GetXaxis(), histogram.GetYaxis()};
  const char* axisKeys[2] = {"xaxis", "yaxis"};
  for (int i = 0; i < histogram.GetDimension(); ++i) {
    const auto& axis = dumped[axisKeys[i]];
    const std::string where = name + " " + axisKeys[i];
    EXPECT_EQ(axis["nbins"].Number(), axes[i]->GetNbins()) << where;
    ExpectClose(axes[i]->GetXmin(), axis["xmin"].Number(), where + " xmin");
    ExpectClose(axes[i]->GetXmax(), axis["xmax"].Number(), where + " xmax");
    EXPECT_EQ(axis["title"].String(), axes[i]->GetTitle()) << where;
    // An absent or null edges entry stands for fixed-width binning, so the axis must not report
    // variable bins.
    if (axis.Members().count("edges") == 0 || axis["edges"].IsNull()) {
      EXPECT_FALSE(axes[i]->IsVariableBinSize()) << where;
    } else {
      const auto& edges = axis["edges"].Elements();
      // ASSERT returns from the function on mismatch, which keeps the loop below from indexing
      // past either edge list.
      ASSERT_EQ(edges.size(), static_cast<std::size_t>(axes[i]->GetNbins()) + 1) << where;
      for (std::size_t e = 0; e < edges.size(); ++e) {
        // Edge e is the low edge of bin e+1, so the last one, at e = nbins, is the overflow bin's
        // low edge, which is xmax.
        ExpectClose(axes[i]->GetBinLowEdge(static_cast<Int_t>(e) + 1), edges[e].Number(),
                    where + " edge");
      }
    }
  }
  EXPECT_EQ(dumped["ncells"].Number(), histogram.GetNcells()) << name;
  const auto& contents = dumped["contents"].Elements();
  const auto& errors = dumped["errors"].Elements();
  // Both size checks must pass before the loop below indexes the arrays by cell.
  ASSERT_EQ(contents.size(), static_cast<std::size_t>(histogram.GetNcells())) << name;
  ASSERT_EQ(errors.size(), static_cast<std::size_t>(histogram.GetNcells())) << name;
  // The loop covers every cell, underflow and overflow included.
  for (Int_t bin = 0; bin < histogram.GetNcells(); ++bin) {
    const auto index = static_cast<std::size_t>(bin);
    ExpectClose(histogram.GetBinContent(bin), contents[index].Number(),
                name + " content of bin " + std::to_string(bin));
    ExpectClose(histogram.GetBinError(bin), errors[index].Number(),
                name + " error of bin " + std::to_string(bin));
  }
  // jsroot's null sumw2 means the histogram keeps no squared weights, so ours must report a length
  // of 0.
  if (dumped["sumw2"].IsNull()) {
    EXPECT_EQ(histogram.GetSumw2N(), 0) << name;
  } else {
    const auto& sumw2 = dumped["sumw2"].Elements();
    ASSERT_EQ(sumw2.size(), static_cast<std::size_t>(histogram.GetSumw2N())) << name;
    for (std::size_t bin = 0; bin < sumw2.size(); ++bin) {
      ExpectClose(histogram.GetSumw2()[bin], sumw2[bin].Number(), name + " sumw2");
    }
  }
}

} // namespace roothist_test

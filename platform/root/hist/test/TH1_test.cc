// In-memory semantics of the histograms, against values worked out by hand.

#include "TFile.h"
#include "TH1D.h"
#include "TH1F.h"
#include "TH1I.h"
#include "TH2F.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

/// Histograms in these tests belong to the test, not to a directory.
class FreeHistograms : public ::testing::Test {
protected:
  void SetUp() override { TH1::AddDirectory(kFALSE); }
  void TearDown() override {
    TH1::AddDirectory(kTRUE);
    TH1::SetDefaultSumw2(kFALSE);
    TH1::StatOverflows(kFALSE);
  }
};

/// 1-D double histogram with the given cell contents (under/overflow included).
std::unique_ptr<TH1D> WithCells(const char* name, Int_t nbins, Double_t low, Double_t high,
                                std::initializer_list<double> cells) {
  auto h = std::make_unique<TH1D>(name, name, nbins, low, high);
  Int_t bin = 0;
  for (const double content : cells) {
    h->SetBinContent(bin++, content);
  }
  return h;
}

} // namespace

using TH1Semantics = FreeHistograms;

TEST_F(TH1Semantics, FindBinAtEdges) {
  TH1F h("edges", "", 10, 0, 1);
  struct Case {
    double x;
    int bin;
  };
  const Case cases[] = {
      {-1e-9, 0},
      {0.0, 1},
      {0.05, 1},
      {0.1, 2}, // an inner edge belongs to the bin above
      {0.25, 3},
      {0.999999, 10},
      {1.0, 11}, // the upper limit is overflow
      {1e300, 11},
      {-1e300, 0},
      // 10 * 0.3 is 3.0000000000000004 in doubles: ROOT's formula gives bin 4 for 0.3.
      {0.3, 4},
      {std::nextafter(1.0, 0.0), 10}, // just below the limit stays in the last bin
      {std::numeric_limits<double>::quiet_NaN(), 11},
      {std::numeric_limits<double>::infinity(), 11},
      {-std::numeric_limits<double>::infinity(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(h.FindBin(c.x), c.bin) << c.x;
    EXPECT_EQ(h.GetXaxis()->FindFixBin(c.x), c.bin) << c.x;
  }
  const double edges[] = {-2, 0, 0.5, 4};
  TH1F variable("variable", "", 3, edges);
  const Case variableCases[] = {{-2.5, 0}, {-2, 1}, {-0.1, 1}, {0, 2}, {0.5, 3}, {3.99, 3}, {4, 4}};
  for (const Case& c : variableCases) {
    EXPECT_EQ(variable.FindBin(c.x), c.bin) << c.x;
  }
  EXPECT_DOUBLE_EQ(variable.GetBinCenter(2), 0.25);
  EXPECT_DOUBLE_EQ(variable.GetBinWidth(3), 3.5);
  EXPECT_DOUBLE_EQ(variable.GetBinLowEdge(4), 4.0);
}

TEST_F(TH1Semantics, RejectsBadBinning) {
  const double decreasing[] = {0, 2, 1};
  EXPECT_THROW(TH1F("bad", "", 2, decreasing), std::invalid_argument);
  EXPECT_THROW(TH1F("null", "", 2, static_cast<const Double_t*>(nullptr)), std::invalid_argument);
  // ROOT's rule for a bin count below 1: one bin, with a warning.
  TH1F none("none", "", 0, 0, 1);
  EXPECT_EQ(none.GetNbinsX(), 1);
  EXPECT_EQ(none.GetNcells(), 3);
}

TEST_F(TH1Semantics, InterpolatesLinearlyBetweenCentres) {
  // Centres 0.5, 1.5, 2.5, 3.5 with contents 1, 3, 7, 5.
  const auto h = WithCells("interp", 4, 0, 4, {100, 1, 3, 7, 5, 200});
  struct Case {
    double x;
    double expected;
  };
  const Case cases[] = {
      {-5, 1},  {0, 1},   {0.5, 1}, // clamped to the first centre (under/overflow never used)
      {1.0, 2}, {1.5, 3}, {2.25, 6}, {3.0, 6},
      {3.5, 5}, {3.9, 5}, {50, 5}, // clamped to the last centre
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(h->Interpolate(c.x), c.expected) << c.x;
  }
  EXPECT_TRUE(std::isnan(h->Interpolate(std::numeric_limits<double>::quiet_NaN())));
  // Variable bins: centres 0.5, 2, 4.5 with contents 2, 4, 8.
  const double edges[] = {0, 1, 3, 6};
  TH1D variable("variable", "", 3, edges);
  variable.SetBinContent(1, 2);
  variable.SetBinContent(2, 4);
  variable.SetBinContent(3, 8);
  EXPECT_DOUBLE_EQ(variable.Interpolate(1.25), 3.0);
  EXPECT_DOUBLE_EQ(variable.Interpolate(3.0), 4.0 + 4.0 * (1.0 / 2.5));
  // A single bin: every x gives its content.
  const auto single = WithCells("single", 1, 0, 1, {9, 4, 9});
  EXPECT_DOUBLE_EQ(single->Interpolate(0.1), 4);
  EXPECT_DOUBLE_EQ(single->Interpolate(0.9), 4);
}

TEST_F(TH1Semantics, ClampsBinIndicesAsRoot) {
  auto h = WithCells("clamp", 3, 0, 3, {10, 1, 2, 3, 40});
  EXPECT_DOUBLE_EQ(h->GetBinContent(-7), 10); // underflow
  EXPECT_DOUBLE_EQ(h->GetBinContent(99), 40); // overflow
  EXPECT_DOUBLE_EQ(h->GetBinError(-1), std::sqrt(10.0));
  const double entries = h->GetEntries();
  h->SetBinContent(99, 7); // outside: ignored, but counted as an entry as ROOT does
  h->SetBinContent(-1, 7);
  EXPECT_DOUBLE_EQ(h->GetBinContent(4), 40);
  EXPECT_DOUBLE_EQ(h->GetBinContent(0), 10);
  EXPECT_DOUBLE_EQ(h->GetEntries(), entries + 2);
  h->SetBinError(99, 5); // outside: ignored
  EXPECT_EQ(h->GetSumw2N(), 0);
  h->SetBinError(2, 5);
  EXPECT_EQ(h->GetSumw2N(), 5);
  EXPECT_DOUBLE_EQ(h->GetBinError(2), 5);

  TH2F h2("clamp2", "", 2, 0, 2, 2, 0, 2);
  h2.SetBinContent(2, 1, 6.0);
  EXPECT_DOUBLE_EQ(h2.GetBinContent(2, 1), 6.0);
  EXPECT_EQ(h2.GetBin(2, 1), 2 + 4 * 1);
  EXPECT_EQ(h2.GetBin(-3, 9), 0 + 4 * 3); // each index clamped to [0, nbins + 1]
  h2.SetBinContent(9, 9, 8.0);            // clamped to the (overflow, overflow) cell
  EXPECT_DOUBLE_EQ(h2.GetBinContent(15), 8.0);
}

TEST_F(TH1Semantics, FillCountsEntriesAndStatistics) {
  TH1F h("fill", "", 4, 0, 4);
  for (const double x : {1.0, 2.0, 3.0, 4.0 /* overflow */, 0.5, -3.0 /* underflow */}) {
    h.Fill(x);
  }
  EXPECT_DOUBLE_EQ(h.GetEntries(), 6);
  EXPECT_DOUBLE_EQ(h.GetBinContent(0), 1);
  EXPECT_DOUBLE_EQ(h.GetBinContent(5), 1);
  // In-range fills 1, 2, 3, 0.5: mean 1.625, variance (1+4+9+0.25)/4 - 1.625^2 = 0.921875.
  EXPECT_DOUBLE_EQ(h.GetMean(), 1.625);
  EXPECT_DOUBLE_EQ(h.GetRMS(), std::sqrt(0.921875));
  EXPECT_DOUBLE_EQ(h.GetStdDev(), h.GetRMS());
  EXPECT_DOUBLE_EQ(h.GetSumOfWeights(), 4);
  EXPECT_EQ(h.Fill(7.0), -1); // overflow, not in the statistics
  EXPECT_EQ(h.Fill(2.5), 3);
  // With overflows counted, the overflow fill enters the sums.
  TH1F withOverflows("withOverflows", "", 2, 0, 2);
  withOverflows.SetStatOverflows(TH1::kConsider);
  withOverflows.Fill(5.0);
  withOverflows.Fill(1.0);
  EXPECT_DOUBLE_EQ(withOverflows.GetMean(), 3.0);
}

TEST_F(TH1Semantics, StatisticsFromBinContentsAfterSetBinContent) {
  // After SetBinContent the statistics come from the cells at the bin centres.
  auto h = WithCells("set", 4, 0, 4, {0, 1, 0, 3, 0});
  // Centres 0.5 (w 1) and 2.5 (w 3): mean (0.5 + 7.5) / 4 = 2; E[x^2] = (0.25 + 18.75) / 4.
  EXPECT_DOUBLE_EQ(h->GetMean(), 2.0);
  EXPECT_DOUBLE_EQ(h->GetStdDev(), std::sqrt(19.0 / 4 - 4));
  EXPECT_DOUBLE_EQ(h->GetEntries(), 5); // five SetBinContent calls
  h->ResetStats();
  EXPECT_DOUBLE_EQ(h->GetEntries(), 4); // |sum of weights| without Sumw2
  // An axis range limits the statistics to the bins in range.
  h->GetXaxis()->SetRange(3, 4);
  EXPECT_DOUBLE_EQ(h->GetMean(), 2.5);
  h->GetXaxis()->SetRangeUser(0.2, 1.7);
  EXPECT_EQ(h->GetXaxis()->GetFirst(), 1);
  EXPECT_EQ(h->GetXaxis()->GetLast(), 2);
  h->GetXaxis()->UnZoom();
  EXPECT_EQ(h->GetXaxis()->GetLast(), 4);
}

TEST_F(TH1Semantics, WeightsOtherThanOneTurnSumw2On) {
  TH1D h("sumw2", "", 3, 0, 3);
  h.Fill(0.5);
  h.Fill(0.5, 1.0);
  EXPECT_EQ(h.GetSumw2N(), 0); // weight 1 keeps the plain errors
  EXPECT_DOUBLE_EQ(h.GetBinError(1), std::sqrt(2.0));
  h.Fill(1.5, 3.0);
  ASSERT_EQ(h.GetSumw2N(), 5);
  // Earlier unit fills enter as |content|, the weighted one as w^2.
  EXPECT_DOUBLE_EQ(h.GetSumw2()[1], 2.0);
  EXPECT_DOUBLE_EQ(h.GetSumw2()[2], 9.0);
  EXPECT_DOUBLE_EQ(h.GetBinError(2), 3.0);
  h.Fill(1.5, 1.0);
  EXPECT_DOUBLE_EQ(h.GetSumw2()[2], 10.0);
  EXPECT_DOUBLE_EQ(h.GetEffectiveEntries(), (1 + 1 + 3 + 1) * (1 + 1 + 3 + 1) / 12.0);
  h.Sumw2(kFALSE);
  EXPECT_EQ(h.GetSumw2N(), 0);
  EXPECT_DOUBLE_EQ(h.GetBinError(2), std::sqrt(4.0));

  TH1::SetDefaultSumw2(kTRUE);
  TH1F fresh("fresh", "", 2, 0, 1);
  EXPECT_EQ(fresh.GetSumw2N(), 4);
}

TEST_F(TH1Semantics, IntegralFollowsRootRangeRules) {
  // Cells: underflow 1, bins 2 3 4, overflow 5; bin width 0.5.
  const auto h = WithCells("integral", 3, 0, 1.5, {1, 2, 3, 4, 5});
  struct Case {
    int first;
    int last;
    double expected;
  };
  const Case cases[] = {
      {1, 3, 9},   {0, 4, 15},
      {2, 2, 3},   {-3, 1, 3}, // a negative first bin counts from the underflow
      {2, 99, 12},             // a last bin beyond the overflow counts to the overflow
      {3, 1, 9},               // last < first: from first to the overflow
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(h->Integral(c.first, c.last), c.expected) << c.first << ".." << c.last;
  }
  EXPECT_DOUBLE_EQ(h->Integral(), 9);
  EXPECT_DOUBLE_EQ(h->Integral("width"), 4.5);
  Double_t error = 0;
  EXPECT_DOUBLE_EQ(h->IntegralAndError(1, 3, error), 9);
  EXPECT_DOUBLE_EQ(error, 3.0); // sqrt(2 + 3 + 4)
  h->GetXaxis()->SetRange(2, 3);
  EXPECT_DOUBLE_EQ(h->Integral(), 7);

  TH2F h2("integral2", "", 2, 0, 2, 2, 0, 2);
  h2.Fill(0.5, 0.5);
  h2.Fill(1.5, 0.5, 2);
  h2.Fill(1.5, 1.5, 4);
  h2.Fill(3.0, 1.5, 8); // x overflow
  EXPECT_DOUBLE_EQ(h2.Integral(), 7);
  EXPECT_DOUBLE_EQ(h2.Integral(2, 2, 1, 2), 6);
  EXPECT_DOUBLE_EQ(h2.Integral(0, 3, 0, 3), 15);
}

TEST_F(TH1Semantics, ScaleMultipliesContentsAndErrors) {
  TH1F h("scale", "", 2, 0, 2);
  h.Fill(0.5);
  h.Fill(0.5);
  h.Fill(1.5);
  h.Scale(2.5);
  EXPECT_DOUBLE_EQ(h.GetBinContent(1), 5);
  EXPECT_DOUBLE_EQ(h.GetBinContent(2), 2.5);
  EXPECT_DOUBLE_EQ(h.GetBinError(1), 2.5 * std::sqrt(2.0)); // Sumw2 turned on from |content|
  EXPECT_DOUBLE_EQ(h.GetEntries(), 3);                      // entries stay
  EXPECT_DOUBLE_EQ(h.GetMean(), (0.5 * 2 + 1.5) / 3);       // the mean does not move
  EXPECT_DOUBLE_EQ(h.Integral(), 7.5);
  // Option "width" divides by the bin width as well.
  const double edges[] = {0, 1, 3};
  TH1D widths("widths", "", 2, edges);
  widths.SetBinContent(1, 4);
  widths.SetBinContent(2, 4);
  widths.Scale(1.0, "width");
  EXPECT_DOUBLE_EQ(widths.GetBinContent(1), 4);
  EXPECT_DOUBLE_EQ(widths.GetBinContent(2), 2);
  // ColdWarm-style rescaling makes one integral equal to another.
  TH1F cold("cold", "", 2, 0, 2);
  cold.Fill(0.5, 3);
  cold.Scale(h.Integral() / cold.Integral());
  EXPECT_DOUBLE_EQ(cold.Integral(), h.Integral());
}

TEST_F(TH1Semantics, AddRefusesIncompatibleBinning) {
  TH1F target("target", "", 4, 0, 4);
  target.Fill(1.5);
  const double edges[] = {0, 1, 2, 3.5, 4};
  TH1F otherBins("otherBins", "", 3, 0, 4);
  TH1F otherLimits("otherLimits", "", 4, 0, 8);
  TH1F otherEdges("otherEdges", "", 4, edges);
  TH2F twoD("twoD", "", 4, 0, 4, 1, 0, 1);
  const TH1* refused[] = {&otherBins, &otherLimits, &otherEdges, &twoD, nullptr};
  for (const TH1* other : refused) {
    EXPECT_FALSE(target.Add(other, 1.0)) << (other ? other->GetName() : "null");
    EXPECT_FALSE(target.Add(other, -1.0)) << (other ? other->GetName() : "null");
  }
  // Nothing changed.
  EXPECT_DOUBLE_EQ(target.GetBinContent(2), 1);
  EXPECT_DOUBLE_EQ(target.GetEntries(), 1);
  EXPECT_EQ(target.GetSumw2N(), 0);
  // Same binning given as edges is accepted.
  const double uniformEdges[] = {0, 1, 2, 3, 4};
  TH1F sameEdges("sameEdges", "", 4, uniformEdges);
  sameEdges.Fill(2.5);
  EXPECT_TRUE(target.Add(&sameEdges));
  EXPECT_DOUBLE_EQ(target.GetBinContent(3), 1);
}

TEST_F(TH1Semantics, AddSumsCellsErrorsAndStatistics) {
  TH1D a("a", "", 2, 0, 2);
  a.Fill(0.5);
  a.Fill(1.5, 2);
  TH1D b("b", "", 2, 0, 2);
  b.Fill(0.5, 3);
  b.Fill(1.5);
  ASSERT_TRUE(a.Add(&b, 2.0));
  EXPECT_DOUBLE_EQ(a.GetBinContent(1), 1 + 2 * 3);
  EXPECT_DOUBLE_EQ(a.GetBinContent(2), 2 + 2 * 1);
  // Squared errors: a has 1 and 4, b has 9 and 1; adding c b adds c^2 b's.
  EXPECT_DOUBLE_EQ(a.GetBinError(1), std::sqrt(1 + 4 * 9.0));
  EXPECT_DOUBLE_EQ(a.GetBinError(2), std::sqrt(4 + 4 * 1.0));
  EXPECT_DOUBLE_EQ(a.GetEntries(), 2 + 2 * 2);
  // Sum of weights 3 + 2*4 = 11, sum w x = (0.5 + 3) + 2 (1.5 + 1.5) = 9.5.
  EXPECT_DOUBLE_EQ(a.GetMean(), 9.5 / 11);

  // Subtraction (LoopPixels' "no track" difference) recomputes the statistics from the cells.
  TH1F all("all", "", 2, 0, 2);
  all.Fill(0.5);
  all.Fill(0.5);
  all.Fill(1.5);
  TH1F onTrack("onTrack", "", 2, 0, 2);
  onTrack.Fill(0.5);
  ASSERT_TRUE(all.Add(&onTrack, -1.0));
  EXPECT_DOUBLE_EQ(all.GetBinContent(1), 1);
  EXPECT_DOUBLE_EQ(all.GetBinContent(2), 1);
  EXPECT_DOUBLE_EQ(all.GetMean(), 1.0);
  // Neither histogram keeps squared weights, so none are made: errors stay sqrt(content), and
  // the recomputed entries are the sum of the weights.
  EXPECT_EQ(all.GetSumw2N(), 0);
  EXPECT_DOUBLE_EQ(all.GetBinError(1), 1.0);
  EXPECT_DOUBLE_EQ(all.GetEntries(), 2.0);
  // With squared weights the entries become (sum w)^2 / sum w^2: (1 + 1)^2 / (3 + 1).
  TH1F weighted("weighted", "", 2, 0, 2);
  weighted.Sumw2();
  weighted.Fill(0.5);
  weighted.Fill(0.5);
  weighted.Fill(1.5);
  ASSERT_TRUE(weighted.Add(&onTrack, -1.0));
  EXPECT_DOUBLE_EQ(weighted.GetBinError(1), std::sqrt(3.0));
  EXPECT_DOUBLE_EQ(weighted.GetEntries(), 4.0 / 4.0);
}

TEST_F(TH1Semantics, MaximumMinimumAndReset) {
  auto h = WithCells("extremes", 4, 0, 4, {50, 3, 9, -2, 9, 60});
  EXPECT_DOUBLE_EQ(h->GetMaximum(), 9);  // under/overflows do not count
  EXPECT_EQ(h->GetMaximumBin(), 2);      // the first of equal maxima
  EXPECT_DOUBLE_EQ(h->GetMaximum(9), 3); // below 9
  EXPECT_DOUBLE_EQ(h->GetMinimum(), -2);
  EXPECT_EQ(h->GetMinimumBin(), 3);
  h->SetMaximum(100);
  EXPECT_DOUBLE_EQ(h->GetMaximum(), 100);
  h->Reset();
  EXPECT_DOUBLE_EQ(h->GetEntries(), 0);
  for (Int_t bin = 0; bin < h->GetNcells(); ++bin) {
    EXPECT_DOUBLE_EQ(h->GetBinContent(bin), 0) << bin;
  }
  EXPECT_DOUBLE_EQ(h->GetMean(), 0);
}

TEST_F(TH1Semantics, IntegerHistogramsTruncateAndSaturate) {
  TH1I h("ints", "", 2, 0, 2);
  h.Fill(0.5, 2.7); // the weight is truncated to 2 in the cell
  EXPECT_DOUBLE_EQ(h.GetBinContent(1), 2);
  h.Fill(0.5, 3e9);
  EXPECT_DOUBLE_EQ(h.GetBinContent(1), INT_MAX);
  h.SetBinContent(2, -5e12);
  EXPECT_DOUBLE_EQ(h.GetBinContent(2), -INT_MAX);
  h.SetBinContent(2, std::numeric_limits<double>::quiet_NaN());
  EXPECT_DOUBLE_EQ(h.GetBinContent(2), 0);
  TH1F floats("floats", "", 1, 0, 1);
  floats.SetBinContent(1, 0.1);
  EXPECT_DOUBLE_EQ(floats.GetBinContent(1), static_cast<double>(0.1f)); // single precision
}

TEST_F(TH1Semantics, TwoDimensionalFillAndInterpolation) {
  TH2F h("h2", "", 2, 0, 2, 2, 0, 4);
  EXPECT_EQ(h.Fill(0.5), -1); // a 2-D histogram needs two coordinates
  EXPECT_EQ(h.GetEntries(), 0);
  EXPECT_EQ(h.Fill(1.5, 3.0), 2 + 4 * 2);
  h.SetBinContent(1, 1, 1);
  h.SetBinContent(2, 1, 3);
  h.SetBinContent(1, 2, 5);
  h.SetBinContent(2, 2, 7);
  // Centres x 0.5, 1.5 and y 1, 3: bilinear inside, clamped outside.
  EXPECT_DOUBLE_EQ(h.Interpolate(1.0, 2.0), 4);
  EXPECT_DOUBLE_EQ(h.Interpolate(0.5, 1.0), 1);
  EXPECT_DOUBLE_EQ(h.Interpolate(0.75, 1.0), 1.5);
  EXPECT_DOUBLE_EQ(h.Interpolate(-9, 3.0), 5);
  EXPECT_DOUBLE_EQ(h.Interpolate(1.5, 100), 7);
  EXPECT_DOUBLE_EQ(h.Interpolate(1.0), 0); // 1-D interpolation of a 2-D histogram: error, 0
  // The mean along y after SetBinContent comes from the cells: (1+3)*1 + (5+7)*3 over 16.
  EXPECT_DOUBLE_EQ(h.GetMean(2), (4.0 + 36.0) / 16.0);
}

TEST(TH1Ownership, HistogramsAttachToTheCurrentDirectory) {
  const std::string path = std::string(VESK_BINARY_DIR) + "/roothist_ownership.root";
  struct Probe : TH1F {
    Probe(const char* name, int* counter) : TH1F(name, name, 2, 0, 1), fCounter(counter) {}
    ~Probe() override { ++*fCounter; }
    int* fCounter;
  };
  int destroyed = 0;
  auto file = std::make_unique<TFile>(path.c_str(), "RECREATE");
  auto* attached = new Probe("attached", &destroyed);
  EXPECT_EQ(attached->GetDirectory(), file.get());
  EXPECT_EQ(file->Get("attached"), attached);

  auto* detached = new Probe("detached", &destroyed);
  detached->SetDirectory(nullptr);
  EXPECT_EQ(detached->GetDirectory(), nullptr);
  EXPECT_EQ(file->Get("detached"), nullptr);

  TH1::AddDirectory(kFALSE);
  auto* free = new Probe("free", &destroyed);
  TH1::AddDirectory(kTRUE);
  EXPECT_EQ(free->GetDirectory(), nullptr);

  // A clone attaches to the current directory under its new name.
  auto* clone = static_cast<TH1*>(attached->Clone("attached_clone"));
  EXPECT_EQ(clone->GetDirectory(), file.get());
  EXPECT_EQ(file->Get("attached_clone"), clone);
  EXPECT_STREQ(clone->ClassName(), "TH1F");

  // Closing deletes what the file owns: the attached probe and the clone, not the others.
  file->Close();
  EXPECT_EQ(destroyed, 1);
  delete detached;
  delete free;
  EXPECT_EQ(destroyed, 3);
  std::remove(path.c_str());
}

TEST(TH1Ownership, DeletedHistogramLeavesItsDirectory) {
  const std::string path = std::string(VESK_BINARY_DIR) + "/roothist_leave.root";
  TFile file(path.c_str(), "RECREATE");
  auto* h = new TH1D("gone", "", 1, 0, 1);
  EXPECT_EQ(file.Get("gone"), h);
  delete h;
  EXPECT_EQ(file.Get("gone"), nullptr);
  // A second histogram of an existing name takes the name over; the first is detached.
  auto* first = new TH1D("twice", "", 1, 0, 1);
  auto* second = new TH1D("twice", "", 1, 0, 1);
  EXPECT_EQ(first->GetDirectory(), nullptr);
  EXPECT_EQ(file.Get("twice"), second);
  delete first;
  file.Close();
  std::remove(path.c_str());
}

TEST_F(TH1Semantics, RefusesNonFiniteLimitsAndTooManyCells) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(TH1F("nan", "", 2, std::numeric_limits<double>::quiet_NaN(), 1),
               std::invalid_argument);
  EXPECT_THROW(TH1F("inf", "", 2, 0, inf), std::invalid_argument);
  const double edges[] = {0, inf};
  EXPECT_THROW(TH1D("infEdge", "", 1, edges), std::invalid_argument);
  // (100000 + 2)^2 cells do not fit a 32-bit cell index.
  EXPECT_THROW(TH2F("huge", "", 100000, 0, 1, 100000, 0, 1), std::length_error);
}

TEST_F(TH1Semantics, TitleCarriesAxisTitles) {
  struct Case {
    const char* title;
    const char* main;
    const char* x;
    const char* y;
    const char* z;
  };
  const Case cases[] = {
      {"POT", "POT", "", "", ""},
      {"Total number of events;Run number;Events per POT", "Total number of events", "Run number",
       "Events per POT", ""},
      {";x only", "", "x only", "", ""},
      {"a;b;c;d;e", "a", "b", "c", "d;e"},
      {"ratio #; raw;x#;y", "ratio #; raw", "x;y", "", ""},
  };
  for (const Case& c : cases) {
    TH1F h("titled", c.title, 1, 0, 1);
    EXPECT_STREQ(h.GetTitle(), c.main) << c.title;
    EXPECT_STREQ(h.GetXaxis()->GetTitle(), c.x) << c.title;
    EXPECT_STREQ(h.GetYaxis()->GetTitle(), c.y) << c.title;
    EXPECT_STREQ(h.GetZaxis()->GetTitle(), c.z) << c.title;
  }
  TH2F h2("titled2", "map;column;row", 1, 0, 1, 1, 0, 1);
  EXPECT_STREQ(h2.GetYaxis()->GetTitle(), "row");
}

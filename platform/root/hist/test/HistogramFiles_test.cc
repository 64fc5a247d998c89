// Histograms written by our writer: read by jsroot (an independent reader) and by our reader,
// both compared with contents, errors and statistics worked out by hand from the fills.

#include "TFile.h"
#include "TH1D.h"
#include "TH1F.h"
#include "TH1I.h"
#include "TH2F.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using root::testing::Json;

/// What a histogram must hold, worked out by hand from its fills.
struct Expected {
  std::string name;
  std::string className;
  // Counts in-range bins only; contents holds nbinsx + 2 values for 1-D and (nbinsx + 2)(nbinsy +
  // 2) for 2-D, e.g. 4 x 5 = 20 for h2_fixed.
  int nbinsx;
  double xmin;
  double xmax;
  std::vector<double> xedges; // empty for uniform bins
  int nbinsy;                 // 0 for 1-D
  double ymin;
  double ymax;
  std::vector<double> yedges;
  std::vector<double> contents; // every cell, under/overflows included
  std::vector<double> sumw2;    // empty when no squared weights are kept
  // Counts every Fill, under and overflows included, while the stats sums leave them out.
  double entries;
  std::vector<double> stats; // tsumw, tsumw2, tsumwx, tsumwx2 [, tsumwy, tsumwy2, tsumwxy]
  std::string xtitle;
};

const std::vector<Expected>& Cases() {
  // Built once on first call and matched with MakeHistograms by name only. Worked sums for d_var:
  // tsumw = 2 + 0.5 + 1 = 3.5 and tsumw2 = 4 + 0.25 + 1 = 5.25; the overflow fill of weight 3
  // reaches only its cell (content 3, sumw2 9) and the entry count. In 2-D a cell is ix + (nbinsx
  // + 2) iy, so (1.5, 2.5) in h2_fixed lands in 2 + 4*3 = 14.
  static const std::vector<Expected> cases = {
      // TH1F, 4 uniform bins over [0, 4): fills 0.5, 1.5, 1.5, 3.9, -1 (underflow), 4 (overflow).
      {"f_fixed",
       "TH1F",
       4,
       0,
       4,
       {},
       0,
       0,
       0,
       {},
       {1, 1, 2, 0, 1, 1},
       {},
       6,
       {4, 4, 0.5 + 1.5 + 1.5 + 3.9, 0.25 + 2.25 + 2.25 + 15.21},
       "energy [GeV]"},
      // TH1D with edges 0, 1, 3, 6: (0.5, w 2), (2, w 0.5), (5, w 1), (7, w 3: overflow). The
      // first weight turns Sumw2 on.
      {"d_var",
       "TH1D",
       3,
       0,
       6,
       {0, 1, 3, 6},
       0,
       0,
       0,
       {},
       {0, 2, 0.5, 1, 3},
       {0, 4, 0.25, 1, 9},
       4,
       {3.5, 5.25, 1 + 1 + 5, 0.5 + 2 + 25},
       ""},
      // TH1I, 3 bins over [0, 3): 0.5 three times, 2.5 once, Sumw2() called before filling.
      {"i_fixed",
       "TH1I",
       3,
       0,
       3,
       {},
       0,
       0,
       0,
       {},
       {0, 3, 0, 1, 0},
       {0, 3, 0, 1, 0},
       4,
       {4, 4, 1.5 + 2.5, 0.75 + 6.25},
       ""},
      // TH2F, x 2 bins over [0, 2), y 3 bins over [0, 3): (0.5, 0.5), (1.5, 2.5, w 2), (0.5, 5)
      // (y overflow). Cell = ix + 4 iy. Sumw2 starts at the weighted fill from |content|.
      {"h2_fixed",
       "TH2F",
       2,
       0,
       2,
       {},
       3,
       0,
       3,
       {},
       {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 0},
       {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 1, 0, 0},
       3,
       {3, 5, 0.5 + 3, 0.25 + 4.5, 0.5 + 5, 0.25 + 12.5, 0.25 + 7.5},
       ""},
      // TH2F, x 2 bins over [0, 1), y edges 0, 1, 10: (0.25, 5) -> cell 1 + 4*2, (0.75, 0.5) ->
      // cell 2 + 4*1.
      {"h2_var",
       "TH2F",
       2,
       0,
       1,
       {},
       2,
       0,
       10,
       {0, 1, 10},
       {0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0},
       {},
       2,
       {2, 2, 1.0, 0.0625 + 0.5625, 5.5, 25.25, 1.25 + 0.375},
       ""},
  };
  return cases;
}

/// Makes and fills the histograms of Cases() in the current directory.
void MakeHistograms() {
  // The histograms are made with new and never deleted: they attach to the current directory,
  // which each caller sets by opening a file just before, and that directory owns them.
  auto* f = new TH1F("f_fixed", "fixed float bins", 4, 0, 4);
  f->GetXaxis()->SetTitle("energy [GeV]");
  for (const double x : {0.5, 1.5, 1.5, 3.9, -1.0, 4.0}) {
    f->Fill(x);
  }
  f->SetLineColor(kRed);
  const double edges[] = {0, 1, 3, 6};
  auto* d = new TH1D("d_var", "variable double bins", 3, edges);
  d->Fill(0.5, 2.0);
  d->Fill(2.0, 0.5);
  d->Fill(5.0, 1.0);
  d->Fill(7.0, 3.0);
  auto* i = new TH1I("i_fixed", "integer bins", 3, 0, 3);
  // Called before any fill, so with unit weights sumw2 equals the contents, {0, 3, 0, 1, 0}.
  i->Sumw2();
  for (const double x : {0.5, 0.5, 0.5, 2.5}) {
    i->Fill(x);
  }
  auto* h2 = new TH2F("h2_fixed", "2-D fixed", 2, 0, 2, 3, 0, 3);
  h2->Fill(0.5, 0.5);
  h2->Fill(1.5, 2.5, 2.0);
  // y = 5 is beyond 3, so this fill adds to a y-overflow cell and to the entries but to no sum.
  h2->Fill(0.5, 5.0);
  const double yedges[] = {0, 1, 10};
  auto* h2v = new TH2F("h2_var", "2-D variable y", 2, 0, 1, 2, yedges);
  h2v->Fill(0.25, 5.0);
  h2v->Fill(0.75, 0.5);
}

std::string WriteFile(const std::string& name) {
  // Any old file is removed first; Write stores every histogram MakeHistograms attached to the
  // file, then Close ends it and the path is handed to a reader.
  const std::string path = std::string(VESK_BINARY_DIR) + "/" + name;
  std::remove(path.c_str());
  TFile file(path.c_str(), "RECREATE", "histograms written by the stand-in");
  EXPECT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  MakeHistograms();
  file.Write();
  file.Close();
  return path;
}

void ExpectNear(double actual, double expected, const std::string& what) {
  // The tolerance is relative with a floor: 1e-9 for expected values up to 1 in size, 1e-6 for an
  // expected 1000.
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

void ExpectSameValues(const std::vector<double>& actual, const std::vector<double>& expected,
                      const std::string& what) {
  // A size mismatch ends only this helper, not the calling test, and skips element checks that
  // would index past the shorter vector.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    ExpectNear(actual[i], expected[i], what + "[" + std::to_string(i) + "]");
  }
}

std::vector<double> Numbers(const Json& array) {
  std::vector<double> values;
  for (const Json& value : array.Elements()) {
    values.push_back(value.Number());
  }
  return values;
}

void ExpectAxis(const Json& axis, int nbins, double xmin, double xmax,
                const std::vector<double>& edges, const std::string& what) {
  EXPECT_EQ(axis["nbins"].Number(), nbins) << what;
  ExpectNear(axis["xmin"].Number(), xmin, what + " xmin");
  ExpectNear(axis["xmax"].Number(), xmax, what + " xmax");
  // An axis counts as having edges only if the key exists and is not null; a uniform axis must
  // have none, a variable one exactly the expected list.
  const bool hasEdges = axis.Members().count("edges") != 0 && !axis["edges"].IsNull();
  EXPECT_EQ(hasEdges, !edges.empty()) << what;
  if (hasEdges) {
    ExpectSameValues(Numbers(axis["edges"]), edges, what + " edges");
  }
}

void ExpectJsrootSees(const Json& object, const Expected& e) {
  EXPECT_EQ(object["class"].String(), e.className) << e.name;
  EXPECT_EQ(object["entries"].Number(), e.entries) << e.name;
  // The loop stops at e.stats.size(), so 1-D cases check the first four keys and 2-D cases all
  // seven.
  const char* statKeys[] = {"tsumw", "tsumw2", "tsumwx", "tsumwx2", "tsumwy", "tsumwy2", "tsumwxy"};
  for (std::size_t i = 0; i < e.stats.size(); ++i) {
    ExpectNear(object[statKeys[i]].Number(), e.stats[i], e.name + " " + statKeys[i]);
  }
  ExpectAxis(object["xaxis"], e.nbinsx, e.xmin, e.xmax, e.xedges, e.name + " xaxis");
  EXPECT_EQ(object["xaxis"]["title"].String(), e.xtitle) << e.name;
  if (e.nbinsy > 0) {
    ExpectAxis(object["yaxis"], e.nbinsy, e.ymin, e.ymax, e.yedges, e.name + " yaxis");
  }
  ExpectSameValues(Numbers(object["contents"]), e.contents, e.name + " contents");
  // Without squared weights each error is the square root of the content; with them, of sumw2. In
  // d_var bin 1 has content 2 but sumw2 4, so its error is 2, not sqrt(2).
  if (e.sumw2.empty()) {
    EXPECT_TRUE(object["sumw2"].IsNull()) << e.name;
    std::vector<double> roots;
    for (const double content : e.contents) {
      roots.push_back(std::sqrt(content));
    }
    ExpectSameValues(Numbers(object["errors"]), roots, e.name + " errors");
  } else {
    ExpectSameValues(Numbers(object["sumw2"]), e.sumw2, e.name + " sumw2");
    std::vector<double> roots;
    for (const double sum : e.sumw2) {
      roots.push_back(std::sqrt(sum));
    }
    ExpectSameValues(Numbers(object["errors"]), roots, e.name + " errors");
  }
}

void ExpectWeSee(const TH1& h, const Expected& e) {
  EXPECT_STREQ(h.ClassName(), e.className.c_str());
  EXPECT_EQ(h.GetEntries(), e.entries) << e.name;
  // Zeroed before GetStats fills it; only the first e.stats.size() slots are compared.
  Double_t stats[TH1::kNstat] = {};
  h.GetStats(stats);
  for (std::size_t i = 0; i < e.stats.size(); ++i) {
    ExpectNear(stats[i], e.stats[i], e.name + " statistic " + std::to_string(i));
  }
  EXPECT_EQ(h.GetNbinsX(), e.nbinsx) << e.name;
  ExpectNear(h.GetXaxis()->GetXmin(), e.xmin, e.name + " xmin");
  ExpectNear(h.GetXaxis()->GetXmax(), e.xmax, e.name + " xmax");
  // GetXbins is compared with xedges, so a uniform axis must report no edges.
  EXPECT_EQ(h.GetXaxis()->GetXbins(), e.xedges) << e.name;
  EXPECT_STREQ(h.GetXaxis()->GetTitle(), e.xtitle.c_str());
  if (e.nbinsy > 0) {
    EXPECT_EQ(h.GetNbinsY(), e.nbinsy) << e.name;
    ExpectNear(h.GetYaxis()->GetXmin(), e.ymin, e.name + " ymin");
    ExpectNear(h.GetYaxis()->GetXmax(), e.ymax, e.name + " ymax");
    EXPECT_EQ(h.GetYaxis()->GetXbins(), e.yedges) << e.name;
  }
  // Every cell, flows included, is checked; a count mismatch stops this helper before it indexes
  // the expected vectors.
  ASSERT_EQ(h.GetNcells(), static_cast<Int_t>(e.contents.size())) << e.name;
  for (Int_t bin = 0; bin < h.GetNcells(); ++bin) {
    const auto index = static_cast<std::size_t>(bin);
    ExpectNear(h.GetBinContent(bin), e.contents[index], e.name + " content " + std::to_string(bin));
    const double error2 = e.sumw2.empty() ? e.contents[index] : e.sumw2[index];
    ExpectNear(h.GetBinError(bin), std::sqrt(error2), e.name + " error " + std::to_string(bin));
  }
  // An empty expected sumw2 requires that no squared weights are kept.
  ExpectSameValues(h.GetSumw2(), e.sumw2, e.name + " sumw2");
}

} // namespace

TEST(HistogramFiles, InMemoryHistogramsHoldTheHandComputedValues) {
  const std::string path = std::string(VESK_BINARY_DIR) + "/roothist_memory.root";
  // Opening the file makes it the current directory, where MakeHistograms attaches its histograms;
  // the values are checked in memory, without a round trip.
  TFile file(path.c_str(), "RECREATE");
  MakeHistograms();
  for (const Expected& e : Cases()) {
    // Get finds the histograms attached to the file's directory.
    auto* h = file.Get<TH1>(e.name.c_str());
    ASSERT_NE(h, nullptr) << e.name;
    ExpectWeSee(*h, e);
  }
  file.Close();
  std::remove(path.c_str());
}

TEST(HistogramFiles, JsrootReadsWhatWeWrite) {
  const std::string path = WriteFile("roothist_jsroot.root");
  std::vector<std::string> names;
  for (const Expected& e : Cases()) {
    names.push_back(e.name);
  }
  // One jsroot run dumps every case; each comparison then looks up its object by name under
  // "objects".
  const Json dumped = Json::Parse(root::testing::JsrootDump(path, names));
  for (const Expected& e : Cases()) {
    ExpectJsrootSees(dumped["objects"][e.name], e);
  }
}

TEST(HistogramFiles, OurReaderReadsWhatWeWrite) {
  const std::string path = WriteFile("roothist_roundtrip.root");
  TFile file(path.c_str());
  ASSERT_FALSE(file.IsZombie()) << file.GetErrorMessage();
  for (const Expected& e : Cases()) {
    auto* h = file.Get<TH1>(e.name.c_str());
    ASSERT_NE(h, nullptr) << e.name;
    ExpectWeSee(*h, e);
    // A histogram read by Get is expected to be attached to the file it came from.
    EXPECT_EQ(h->GetDirectory(), &file);
  }
  // Read again as TH1F to check the colour and title set in MakeHistograms, which Expected does
  // not carry.
  auto* f = file.Get<TH1F>("f_fixed");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetLineColor(), kRed);
  EXPECT_STREQ(f->GetTitle(), "fixed float bins");
  file.Close();
}

namespace {

/// Reference binning by linear scan over the edges: 0 below, n + 1 at or above the last edge.
int ReferenceBin(const std::vector<double>& edges, double x) {
  // An x equal to an edge goes to the bin above: with edges 0, 0.5, 2, 2.5, 4, x = 0.5 gives 2, x
  // = 4 gives 5 (overflow) and x = -1 gives 0.
  if (x < edges.front()) {
    return 0;
  }
  for (std::size_t i = 1; i < edges.size(); ++i) {
    if (x < edges[i]) {
      return static_cast<int>(i);
    }
  }
  return static_cast<int>(edges.size());
}

struct Variant {
  std::string className;
  bool variable;
  bool sumw2;
  // Gives names such as TH1I_variable_sumw2, unique across the 16 variants, which serve as keys
  // both in the file and in jsroot's dump.
  std::string Name() const {
    return className + (variable ? "_variable" : "_fixed") + (sumw2 ? "_sumw2" : "_plain");
  }
};

} // namespace

TEST(HistogramFiles, EveryTypeBinningAndErrorModeReadsBackInJsroot) {
  // Edges 0, 1, 2, 3, 4 (uniform) or 0, 0.5, 2, 2.5, 4 (variable) on x; 0, 1, 2 or 0, 1.5, 2 on y.
  const std::vector<double> fixedX{0, 1, 2, 3, 4};
  const std::vector<double> variableX{0, 0.5, 2, 2.5, 4};
  const std::vector<double> fixedY{0, 1, 2};
  const std::vector<double> variableY{0, 1.5, 2};
  // x = -1 and x = 4 fall in the x underflow and overflow; (1.0, 2.5) and (2.5, -3) go to the y
  // overflow and underflow of a TH2F, while 1-D variants use only x, for which both are in range.
  const std::vector<std::pair<double, double>> fills{{0.2, 0.2}, {0.7, 1.7}, {1.9, 1.2}, {2.2, 0.1},
                                                     {2.2, 0.1}, {3.9, 1.9}, {-1, 0.5},  {4.0, 0.5},
                                                     {1.0, 2.5}, {2.5, -3}};
  std::vector<Variant> variants;
  // 4 classes x 2 binnings x 2 error modes give 16 variants.
  for (const char* className : {"TH1F", "TH1D", "TH1I", "TH2F"}) {
    for (const bool variable : {false, true}) {
      for (const bool sumw2 : {false, true}) {
        variants.push_back({className, variable, sumw2});
      }
    }
  }
  const std::string path = std::string(VESK_BINARY_DIR) + "/roothist_variants.root";
  std::remove(path.c_str());
  {
    TFile file(path.c_str(), "RECREATE");
    // Each histogram below is made with new and attaches to this file, which then owns it.
    for (const Variant& v : variants) {
      const auto& xs = v.variable ? variableX : fixedX;
      const auto& ys = v.variable ? variableY : fixedY;
      const std::string name = v.Name();
      TH1* h = nullptr;
      if (v.className == "TH2F") {
        // The edge constructors take the bin count and nbins + 1 edges; the uniform ones span the
        // same [0, 4) and [0, 2) as fixedX and fixedY.
        h = v.variable ? new TH2F(name.c_str(), "", 4, xs.data(), 2, ys.data())
                       : new TH2F(name.c_str(), "", 4, 0, 4, 2, 0, 2);
      } else if (v.className == "TH1F") {
        h = v.variable ? new TH1F(name.c_str(), "", 4, xs.data())
                       : new TH1F(name.c_str(), "", 4, 0, 4);
      } else if (v.className == "TH1D") {
        h = v.variable ? new TH1D(name.c_str(), "", 4, xs.data())
                       : new TH1D(name.c_str(), "", 4, 0, 4);
      } else {
        h = v.variable ? new TH1I(name.c_str(), "", 4, xs.data())
                       : new TH1I(name.c_str(), "", 4, 0, 4);
      }
      if (v.sumw2) {
        h->Sumw2();
      }
      for (const auto& [x, y] : fills) {
        // 1-D histograms are filled with x only, so their y values are ignored.
        if (h->GetDimension() == 2) {
          h->Fill(x, y);
        } else {
          h->Fill(x);
        }
      }
    }
    file.Write();
    file.Close();
  }
  std::vector<std::string> names;
  for (const Variant& v : variants) {
    names.push_back(v.Name());
  }
  const Json dumped = Json::Parse(root::testing::JsrootDump(path, names));
  for (const Variant& v : variants) {
    const auto& xs = v.variable ? variableX : fixedX;
    const auto& ys = v.variable ? variableY : fixedY;
    const bool twoD = v.className == "TH2F";
    // Cells per x row: 5 edges give 4 bins plus underflow and overflow, 6; a TH2F then has 6 x 4 =
    // 24 cells.
    const std::size_t nx = xs.size() + 1;
    const std::size_t cells = twoD ? nx * (ys.size() + 1) : nx;
    std::vector<double> contents(cells, 0.0);
    double sums[7] = {};
    for (const auto& [x, y] : fills) {
      const int bx = ReferenceBin(xs, x);
      const int by = twoD ? ReferenceBin(ys, y) : 0;
      // Flat index bx + nx by, with by staying 0 in 1-D; every fill adds 1 to its cell, flows
      // included.
      contents[static_cast<std::size_t>(bx) + nx * static_cast<std::size_t>(by)] += 1;
      // Only fills inside every axis reach the sums: 8 of the 10 in 1-D (not x = -1 or 4), 6 of 10
      // in 2-D, while entries stay 10.
      const bool inside = bx >= 1 && bx <= 4 && (!twoD || (by >= 1 && by <= 2));
      if (inside) {
        const double terms[7] = {1, 1, x, x * x, y, y * y, x * y};
        for (int i = 0; i < 7; ++i) {
          sums[i] += terms[i];
        }
      }
    }
    const Json& object = dumped["objects"][v.Name()];
    const std::string what = v.Name();
    EXPECT_EQ(object["class"].String(), v.className) << what;
    EXPECT_EQ(object["entries"].Number(), static_cast<double>(fills.size())) << what;
    ExpectSameValues(Numbers(object["contents"]), contents, what + " contents");
    if (v.sumw2) {
      ExpectSameValues(Numbers(object["sumw2"]), contents, what + " sumw2"); // unit weights
    } else {
      EXPECT_TRUE(object["sumw2"].IsNull()) << what;
    }
    const char* statKeys[] = {"tsumw",  "tsumw2",  "tsumwx", "tsumwx2",
                              "tsumwy", "tsumwy2", "tsumwxy"};
    // y sums are accumulated for 1-D too, but only the first four are compared there.
    for (int i = 0; i < (twoD ? 7 : 4); ++i) {
      ExpectNear(object[statKeys[i]].Number(), sums[i], what + " " + statKeys[i]);
    }
    // Both binnings span 0 to 4 on x and 0 to 2 on y, so only the edge lists differ.
    ExpectAxis(object["xaxis"], 4, 0, 4, v.variable ? xs : std::vector<double>{}, what + " xaxis");
    if (twoD) {
      ExpectAxis(object["yaxis"], 2, 0, 2, v.variable ? ys : std::vector<double>{},
                 what + " yaxis");
    }
  }
  std::remove(path.c_str());
}

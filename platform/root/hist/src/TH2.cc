/*
 * Extends TH1 to two dimensions. It adds a y axis and the weighted y and xy sums, and fills cells
 * by a single global bin index. GetStats returns the running sums kept by Fill, or recomputes them
 * from bin centres when an axis range is set or the sums were cleared while entries remain.
 * Interpolate blends the four cells around a point, and Members lists the fields that are read and
 * written.
 */
#include "TH2.h"

#include "root/MemberTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// A non-positive bin count is not rejected: it prints a warning and becomes 1, so nbinsy = 0
// yields a one-bin y axis.
Int_t CheckedBinCount(const char* name, const char* axis, Int_t nbins) {
  if (nbins <= 0) {
    std::fprintf(stderr,
                 "Warning in <TH2::TH2>: histogram '%s': nbins%s is <= 0 - set to nbins%s = 1\n",
                 name ? name : "", axis, axis);
    return 1;
  }
  return nbins;
}

} // namespace

TH2::TH2() {
  // The default histogram gets a one-bin y axis over [0, 1]. Every constructor sets fYaxis before
  // calling InitCells(2).
  fYaxis.Set(1, 0.0, 1.0);
  InitCells(2);
}

TH2::TH2(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
         Int_t nbinsy, Double_t ylow, Double_t yup)
    : TH1(name, title, nbinsx, xlow, xup) {
  fYaxis.Set(CheckedBinCount(name, "y", nbinsy), ylow, yup);
  InitCells(2);
}

TH2::TH2(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
         Double_t ylow, Double_t yup)
    : TH1(name, title, nbinsx, xbins) {
  fYaxis.Set(CheckedBinCount(name, "y", nbinsy), ylow, yup);
  InitCells(2);
}

TH2::TH2(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
         Int_t nbinsy, const Double_t* ybins)
    : TH1(name, title, nbinsx, xlow, xup) {
  fYaxis.Set(CheckedBinCount(name, "y", nbinsy), ybins);
  InitCells(2);
}

TH2::TH2(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
         const Double_t* ybins)
    : TH1(name, title, nbinsx, xbins) {
  fYaxis.Set(CheckedBinCount(name, "y", nbinsy), ybins);
  InitCells(2);
}

TH2::TH2(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
         const Float_t* ybins)
    : TH1(name, title, nbinsx, xbins) {
  fYaxis.Set(CheckedBinCount(name, "y", nbinsy), ybins);
  InitCells(2);
}

TH2::~TH2() = default;

Int_t TH2::Fill(Double_t x, Double_t y) {
  return Fill(x, y, 1.0);
}

Int_t TH2::Fill(Double_t x, Double_t y, Double_t w) {
  // The entry count rises on every call, even when the point lands in underflow or overflow.
  ++fEntries;
  const Int_t binx = fXaxis.FindFixBin(x);
  const Int_t biny = fYaxis.FindFixBin(y);
  // Cells are numbered row by row, with the under- and overflow columns included. For example,
  // with 10 x bins, binx 3 and biny 2 give 2 * 12 + 3 = 27.
  const Int_t bin = biny * (fXaxis.GetNbins() + 2) + binx;
  // The first weight other than 1 turns on per-bin squared weights. Earlier unit fills are left to
  // Sumw2.
  if (fSumw2.empty() && w != 1.0) {
    Sumw2();
  }
  if (!fSumw2.empty()) {
    fSumw2[static_cast<std::size_t>(bin)] += w * w;
  }
  // The content is added before the range check, so out-of-range fills still land in the under-
  // and overflow cells.
  AddBinContent(bin, w);
  const bool outside =
      binx == 0 || binx > fXaxis.GetNbins() || biny == 0 || biny > fYaxis.GetNbins();
  // Points outside the axes return -1 and leave the running sums alone, unless overflows count
  // toward the stats.
  if (outside && !StatOverflowsInStats()) {
    return -1;
  }
  fTsumw += w;
  fTsumw2 += w * w;
  fTsumwx += w * x;
  fTsumwx2 += w * x * x;
  fTsumwy += w * y;
  fTsumwy2 += w * y * y;
  fTsumwxy += w * x * y;
  return bin;
}

void TH2::GetStats(Double_t* stats) const {
  // The seven slots hold sumw, sum of squared errors or weights, then the x, x², y, y² and xy
  // moments.
  for (Int_t i = 0; i < 7; ++i) {
    stats[i] = 0;
  }
  const bool ranged = fXaxis.TestBit(TAxis::kAxisRange) || fYaxis.TestBit(TAxis::kAxisRange);
  // The sums are recomputed from the cells when the cached sum of weights is zero despite entries,
  // or when either axis has a range set.
  if ((fTsumw == 0 && fEntries > 0) || ranged) {
    Int_t firstX = fXaxis.GetFirst();
    Int_t lastX = fXaxis.GetLast();
    Int_t firstY = fYaxis.GetFirst();
    Int_t lastY = fYaxis.GetLast();
    if (StatOverflowsInStats()) {
      if (!fXaxis.TestBit(TAxis::kAxisRange)) {
        // The range widens to the under- or overflow bin only on an unranged axis, and only when
        // it already reaches bin 1 or bin n.
        firstX = firstX == 1 ? 0 : firstX;
        lastX = lastX == fXaxis.GetNbins() ? lastX + 1 : lastX;
      }
      if (!fYaxis.TestBit(TAxis::kAxisRange)) {
        firstY = firstY == 1 ? 0 : firstY;
        lastY = lastY == fYaxis.GetNbins() ? lastY + 1 : lastY;
      }
    }
    for (Int_t biny = firstY; biny <= lastY; ++biny) {
      const Double_t y = fYaxis.GetBinCenter(biny);
      for (Int_t binx = firstX; binx <= lastX; ++binx) {
        const Int_t bin = GetBin(binx, biny);
        const Double_t x = fXaxis.GetBinCenter(binx);
        const Double_t w = RetrieveBinContent(bin);
        const Double_t error = GetBinError(bin);
        stats[0] += w;
        // Slot 1 sums squared bin errors here, while the cached path uses the running sum of
        // squared weights.
        stats[1] += error * error;
        stats[2] += w * x;
        stats[3] += w * x * x;
        stats[4] += w * y;
        stats[5] += w * y * y;
        stats[6] += w * x * y;
      }
    }
  } else {
    stats[0] = fTsumw;
    stats[1] = fTsumw2;
    stats[2] = fTsumwx;
    stats[3] = fTsumwx2;
    stats[4] = fTsumwy;
    stats[5] = fTsumwy2;
    stats[6] = fTsumwxy;
  }
}

void TH2::PutStats(const Double_t* stats) {
  // TH1::PutStats takes the shared slots. Slots 4 to 6 set the y sums.
  TH1::PutStats(stats);
  fTsumwy = stats[4];
  fTsumwy2 = stats[5];
  fTsumwxy = stats[6];
}

Double_t TH2::Integral(Option_t* option) const {
  // Without bin limits, the integral covers each axis from GetFirst to GetLast.
  return Integral(fXaxis.GetFirst(), fXaxis.GetLast(), fYaxis.GetFirst(), fYaxis.GetLast(), option);
}

Double_t TH2::Integral(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2, Option_t* option) const {
  return DoIntegral(binx1, binx2, biny1, biny2, nullptr, option);
}

Double_t TH2::IntegralAndError(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2, Double_t& error,
                               Option_t* option) const {
  // Both integrals share DoIntegral. A null error pointer asks for no error.
  return DoIntegral(binx1, binx2, biny1, biny2, &error, option);
}

Double_t TH2::Interpolate(Double_t x, Double_t y) const {
  if (std::isnan(x) || std::isnan(y)) {
    return std::numeric_limits<Double_t>::quiet_NaN();
  }
  // Along one axis: the two neighbouring bins (1..n) and the weight of the upper one.
  struct Bracket {
    Int_t lower;
    Int_t upper;
    Double_t fraction;
  };
  const auto bracket = [](const TAxis& axis, Double_t value) {
    const Int_t n = axis.GetNbins();
    // Values at or beyond the first or last bin centre clamp to that bin with fraction 0, so the
    // result never extrapolates.
    if (value <= axis.GetBinCenter(1)) {
      return Bracket{1, 1, 0.0};
    }
    if (value >= axis.GetBinCenter(n)) {
      return Bracket{n, n, 0.0};
    }
    const Int_t bin = axis.FindFixBin(value);
    // The lower neighbour is the bin whose centre is at or below the value. For example, with 4
    // bins on [0, 4], the value 1.2 falls in bin 2 (centre 1.5), so lower = 1, c0 = 0.5, c1 = 1.5
    // and fraction = 0.7.
    const Int_t lower =
        std::clamp(value <= axis.GetBinCenter(bin) ? bin - 1 : bin, 1, std::max(n - 1, 1));
    const Double_t c0 = axis.GetBinCenter(lower);
    const Double_t c1 = axis.GetBinCenter(lower + 1);
    return Bracket{lower, lower + 1, (value - c0) / (c1 - c0)};
  };
  const Bracket bx = bracket(fXaxis, x);
  const Bracket by = bracket(fYaxis, y);
  const Double_t q11 = RetrieveBinContent(GetBin(bx.lower, by.lower));
  const Double_t q21 = RetrieveBinContent(GetBin(bx.upper, by.lower));
  const Double_t q12 = RetrieveBinContent(GetBin(bx.lower, by.upper));
  const Double_t q22 = RetrieveBinContent(GetBin(bx.upper, by.upper));
  // Blends along x at the lower and upper y rows, then blends the two results along y.
  const Double_t low = q11 + bx.fraction * (q21 - q11);
  const Double_t high = q12 + bx.fraction * (q22 - q12);
  return low + by.fraction * (high - low);
}

void TH2::Reset(Option_t* option) {
  // The base reset runs first, then the y sums that TH1 does not hold are zeroed.
  TH1::Reset(option);
  fTsumwy = 0;
  fTsumwy2 = 0;
  fTsumwxy = 0;
}

const root::MemberTable<TH2>& TH2::Members() {
  // The table is built once. It lists the TH1 members first, then the scale factor and the three y
  // sums under their field names.
  static const root::MemberTable<TH2> table(root::MemberList<TH2>("TH2")
                                                .Base(TH1::Members())
                                                .Number("fScalefactor", &TH2::fScalefactor)
                                                .Number("fTsumwy", &TH2::fTsumwy)
                                                .Number("fTsumwy2", &TH2::fTsumwy2)
                                                .Number("fTsumwxy", &TH2::fTsumwxy));
  return table;
}

/*
 * Models one histogram axis as a bin count over [fXmin, fXmax), with bins that are either uniform
 * or given by an increasing edge array; bin 0 is underflow and nbins + 1 is overflow. The Set
 * overloads validate their input and drop any display range. Lookups use the edge array when
 * present and the uniform formula otherwise. SetRange and SetRangeUser mark a sub-range with the
 * kAxisRange bit, which GetFirst and GetLast consult. The member table drives writing and reading,
 * and CheckBinning validates what was read.
 */
#include "TAxis.h"

#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// Reads nbins + 1 edges. Neighbouring edges may be equal and only a drop throws, so {0, 1, 1, 2}
// passes while {0, 2, 1} fails at edge 2.
void CheckEdges(Int_t nbins, const Double_t* edges) {
  if (edges == nullptr) {
    throw std::invalid_argument("TAxis::Set: null array of bin edges");
  }
  for (Int_t i = 0; i <= nbins; ++i) {
    if (!std::isfinite(edges[i])) {
      throw std::invalid_argument("TAxis::Set: bin edge " + std::to_string(i) + " is not finite");
    }
    if (i > 0 && edges[i] < edges[i - 1]) {
      throw std::invalid_argument("TAxis::Set: bin edges must increase, edge " + std::to_string(i) +
                                  " (" + std::to_string(edges[i]) + ") is below edge " +
                                  std::to_string(i - 1) + " (" + std::to_string(edges[i - 1]) +
                                  ")");
    }
  }
}

void CheckBinCount(Int_t nbins) {
  // The upper bound leaves room for the underflow and overflow cells, so nbins + 2 still fits in
  // an Int_t.
  if (nbins < 1 || nbins > kMaxInt - 2) {
    throw std::invalid_argument("TAxis::Set: the number of bins must be in 1..2^31 - 3, got " +
                                std::to_string(nbins));
  }
}

} // namespace

TAxis::TAxis() {
  SetName("xaxis");
}

TAxis::TAxis(Int_t nbins, Double_t xmin, Double_t xmax) : TAxis() {
  Set(nbins, xmin, xmax);
}

TAxis::TAxis(Int_t nbins, const Double_t* edges) : TAxis() {
  Set(nbins, edges);
}

TAxis::~TAxis() = default;

TAxis::TAxis(const TAxis& other) = default;

TAxis& TAxis::operator=(const TAxis& other) = default;

void TAxis::Set(Int_t nbins, Double_t xmin, Double_t xmax) {
  CheckBinCount(nbins);
  if (!std::isfinite(xmin) || !std::isfinite(xmax)) {
    throw std::invalid_argument("TAxis::Set: the axis limits must be finite, got " +
                                std::to_string(xmin) + " and " + std::to_string(xmax));
  }
  fNbins = nbins;
  fXmin = xmin;
  fXmax = xmax;
  fXbins.clear();
  // Setting the binning drops any display range, which could otherwise point past the new bin
  // count.
  SetRange(0, 0);
}

void TAxis::Set(Int_t nbins, const Double_t* edges) {
  CheckBinCount(nbins);
  CheckEdges(nbins, edges);
  fNbins = nbins;
  fXbins.assign(edges, edges + nbins + 1);
  // The limits come from the first and last edge, so the underflow and overflow tests in
  // FindFixBin agree with the edge array.
  fXmin = fXbins.front();
  fXmax = fXbins.back();
  SetRange(0, 0);
}

void TAxis::Set(Int_t nbins, const Float_t* edges) {
  CheckBinCount(nbins);
  // The null check happens here because the conversion reads nbins + 1 values before the Double_t
  // overload could check.
  if (edges == nullptr) {
    throw std::invalid_argument("TAxis::Set: null array of bin edges");
  }
  const std::vector<Double_t> converted(edges, edges + nbins + 1);
  Set(nbins, converted.data());
}

// NaN fails both comparisons below and lands in the overflow bin nbins + 1. Uniform example: with
// 10 bins over [0, 1], x = 0.25 gives 1 + int(2.5) = 3.
Int_t TAxis::FindFixBin(Double_t x) const {
  if (x < fXmin) {
    return 0;
  }
  if (!(x < fXmax)) {
    return fNbins + 1;
  }
  if (!fXbins.empty()) {
    // The last edge <= x; x < fXmax guarantees a bin in 1..nbins.
    const auto after = std::upper_bound(fXbins.begin(), fXbins.end(), x);
    return static_cast<Int_t>(after - fXbins.begin());
  }
  // ROOT's formula, evaluated in ROOT's order so that edge cases land in the same bin. Rounding
  // can give nbins + 1 for an x just below fXmax: such an x stays in the last bin.
  const Int_t bin = 1 + static_cast<Int_t>(fNbins * (x - fXmin) / (fXmax - fXmin));
  return std::min(bin, fNbins);
}

Double_t TAxis::GetBinCenter(Int_t bin) const {
  // Bins outside 1..nbins use the average width even on variable axes. For example, bin 0 gets a
  // centre half a width below fXmin.
  if (fXbins.empty() || bin < 1 || bin > fNbins) {
    const Double_t width = (fXmax - fXmin) / fNbins;
    return fXmin + (bin - 1) * width + 0.5 * width;
  }
  const auto index = static_cast<std::size_t>(bin);
  return fXbins[index - 1] + 0.5 * (fXbins[index] - fXbins[index - 1]);
}

Double_t TAxis::GetBinLowEdge(Int_t bin) const {
  if (fXbins.empty() || bin < 1 || bin > fNbins + 1) {
    const Double_t width = (fXmax - fXmin) / fNbins;
    return fXmin + (bin - 1) * width;
  }
  return fXbins[static_cast<std::size_t>(bin - 1)];
}

Double_t TAxis::GetBinUpEdge(Int_t bin) const {
  if (fXbins.empty() || bin < 1 || bin > fNbins) {
    const Double_t width = (fXmax - fXmin) / fNbins;
    return fXmin + bin * width;
  }
  return fXbins[static_cast<std::size_t>(bin)];
}

Double_t TAxis::GetBinWidth(Int_t bin) const {
  if (fXbins.empty()) {
    return (fXmax - fXmin) / fNbins;
  }
  // Out-of-range bins take the width of the nearest real bin.
  const auto index = static_cast<std::size_t>(std::clamp(bin, 1, fNbins));
  return fXbins[index] - fXbins[index - 1];
}

void TAxis::GetLowEdge(Double_t* edges) const {
  for (Int_t bin = 1; bin <= fNbins; ++bin) {
    edges[bin - 1] = GetBinLowEdge(bin);
  }
}

Int_t TAxis::GetFirst() const {
  return TestBit(kAxisRange) ? fFirst : 1;
}

Int_t TAxis::GetLast() const {
  return TestBit(kAxisRange) ? fLast : fNbins;
}

// Example with 10 bins (cells = 11): (3, 20) keeps 3..11, (5, 2) and (0, 0) clear the range, and
// (-4, -1) clears it because both ends lie below 0.
void TAxis::SetRange(Int_t first, Int_t last) {
  const Int_t cells = fNbins + 1;
  if (last < first || (first < 0 && last < 0) || (first > cells && last > cells) ||
      (first == 0 && last == 0)) {
    fFirst = 0;
    fLast = 0;
    SetBit(kAxisRange, false);
  } else {
    fFirst = std::max(first, 0);
    fLast = std::min(last, cells);
    SetBit(kAxisRange, true);
  }
}

// Example with 10 uniform bins over [0, 10], low 2 and high 5: first stays 3 because its upper
// edge 3 exceeds 2. Last starts at 6 and drops to 5 because its low edge equals 5, which gives
// bins 3..5.
void TAxis::SetRangeUser(Double_t low, Double_t high) {
  Int_t first = FindFixBin(low);
  Int_t last = FindFixBin(high);
  if (GetBinUpEdge(first) <= low) {
    ++first;
  }
  if (GetBinLowEdge(last) >= high) {
    --last;
  }
  SetRange(first, last);
}

Bool_t TAxis::HasSameBinning(const TAxis& other) const {
  if (fNbins != other.fNbins || fXmin != other.fXmin || fXmax != other.fXmax) {
    return kFALSE;
  }
  if (fXbins.empty() && other.fXbins.empty()) {
    return kTRUE;
  }
  // A variable binning that happens to be uniform still matches on its edges.
  for (Int_t bin = 1; bin <= fNbins + 1; ++bin) {
    const Double_t a = GetBinLowEdge(bin);
    const Double_t b = other.GetBinLowEdge(bin);
    // Uses a relative tolerance of 1e-10; the 1.0 term gives an absolute floor for edges near
    // zero.
    if (std::abs(a - b) > 1e-10 * std::max({std::abs(a), std::abs(b), 1.0})) {
      return kFALSE;
    }
  }
  return kTRUE;
}

const root::MemberTable<TAxis>& TAxis::Members() {
  // Consumes the stored object reference so the following members stay aligned; nothing from it is
  // kept.
  const auto readAndDrop = [](TAxis&, root::ReadBuffer& in, const root::StreamerElement&) {
    in.ReadObjectPointer();
  };
  static const root::MemberTable<TAxis> table(
      root::MemberList<TAxis>("TAxis")
          .Base(TNamed::Members())
          .Base(TAttAxis::Members())
          .Number("fNbins", &TAxis::fNbins)
          .Number("fXmin", &TAxis::fXmin)
          .Number("fXmax", &TAxis::fXmax)
          .Array("fXbins", &TAxis::fXbins)
          .Number("fFirst", &TAxis::fFirst)
          .Number("fLast", &TAxis::fLast)
          .Number("fBits2", &TAxis::fBits2)
          .Number("fTimeDisplay", &TAxis::fTimeDisplay)
          .Text("fTimeFormat", &TAxis::fTimeFormat)
          .Absent("fLabels", readAndDrop) // bin labels are not kept
          .Absent("fModLabs", readAndDrop)
          .AfterRead([](TAxis& axis, root::ReadBuffer& in) { axis.CheckBinning(in); }));
  return table;
}

void TAxis::Streamer(root::WriteBuffer& buffer) const {
  Members().Write(*this, buffer);
}

void TAxis::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass("TAxis");
}

void TAxis::ReadAxis(root::ReadBuffer& buffer) {
  Members().Read(*this, buffer);
}

// Runs after every read through the member table. Equal neighbouring edges pass is_sorted, so only
// a decrease is reported.
void TAxis::CheckBinning(root::ReadBuffer& buffer) const {
  if (fNbins < 1 || fNbins > kMaxInt - 2) {
    buffer.Fail("TAxis '" + std::string(GetName()) + "' has " + std::to_string(fNbins) + " bins");
  }
  if (!std::isfinite(fXmin) || !std::isfinite(fXmax)) {
    buffer.Fail("TAxis '" + std::string(GetName()) + "' has non-finite limits");
  }
  if (!fXbins.empty()) {
    if (fXbins.size() != static_cast<std::size_t>(fNbins) + 1) {
      buffer.Fail("TAxis '" + std::string(GetName()) + "' has " + std::to_string(fNbins) +
                  " bins but " + std::to_string(fXbins.size()) + " edges");
    }
    if (!std::is_sorted(fXbins.begin(), fXbins.end())) {
      buffer.Fail("TAxis '" + std::string(GetName()) + "' has decreasing bin edges");
    }
  }
}

/*
 * Implements the shared core of a binned histogram: up to three axes, a flat array of cells that
 * includes underflow and overflow, optional per-cell sums of squared weights in fSumw2, and
 * running statistics sums (fTsumw, fTsumw2, fTsumwx, fTsumwx2). Cell values are always read and
 * written through RetrieveBinContent and UpdateBinContent, and 2-D cells are addressed by the
 * global index from GetBin. Fill keeps the running sums current. GetStats either returns those
 * sums or rebuilds them from the cells, and the mean, standard deviation and effective entries all
 * derive from it. Add and Scale combine contents, squared errors and statistics. Members,
 * ReadFunctions and CheckReadCells describe and check the persistent layout.
 */
#include "TH1.h"

#include "TCanvas.h"
#include "TDirectory.h"
#include "TList.h"
#include "TPaveStats.h"
#include "TString.h"
#include "TStyle.h"
#include "TVirtualPad.h"
#include "root/MemberTable.h"
#include "root/StreamerInfoSet.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

namespace {

// Process-wide switch shared by every histogram; AttachToCurrentDirectory and DirectoryAutoAdd
// read it each time they run.
Bool_t gAddDirectory = kTRUE;
// Read only in InitCells, so it affects just those histograms whose cells are set up after it
// changes.
Bool_t gDefaultSumw2 = kFALSE;
// Applies only to histograms whose own fStatOverflows is kNeutral; see StatOverflowsInStats.
Bool_t gStatOverflows = kFALSE;

// ROOT's default histogram attributes: line colour 602, fill colour 0 with style 1001.
constexpr Color_t kDefaultHistLineColor = 602;
constexpr Color_t kDefaultHistFillColor = 0;

// The list owns its entries, so Reset's Delete and the list's own destruction free the cloned
// functions it holds.
std::unique_ptr<TList> MakeFunctionList() {
  auto list = std::make_unique<TList>();
  list->SetOwner(true);
  return list;
}

// A count of zero or less becomes 1 with a warning, so an axis always has at least one bin. For
// example, nbins = -5 gives one bin and three cells.
Int_t CheckedBinCount(const char* name, Int_t nbins) {
  if (nbins <= 0) {
    std::fprintf(stderr,
                 "Warning in <TH1::TH1>: histogram '%s': nbins is <= 0 - set to nbins = 1\n",
                 name ? name : "");
    return 1;
  }
  return nbins;
}

} // namespace

void TH1::AddDirectory(Bool_t add) {
  gAddDirectory = add;
}
Bool_t TH1::AddDirectoryStatus() {
  return gAddDirectory;
}
void TH1::SetDefaultSumw2(Bool_t sumw2) {
  gDefaultSumw2 = sumw2;
}
Bool_t TH1::GetDefaultSumw2() {
  return gDefaultSumw2;
}
void TH1::StatOverflows(Bool_t flag) {
  gStatOverflows = flag;
}
Bool_t TH1::GetDefaultStatOverflows() {
  return gStatOverflows;
}

// InitCells sizes the cells from the x axis as it stands after default construction.
TH1::TH1()
    : TAttLine(kDefaultHistLineColor, 1, 1), TAttFill(kDefaultHistFillColor, 1001),
      TAttMarker(1, 1, 1), fFunctions(MakeFunctionList()) {
  fXaxis.SetName("xaxis");
  fYaxis.SetName("yaxis");
  fZaxis.SetName("zaxis");
  InitCells(1);
}

// Axes are named first, and the qualified TH1::SetTitle then splits the title. TNamed briefly
// holds the raw title, including any ";x;y" parts, until that call replaces it with the main part.
TH1::TH1(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup)
    : TNamed(name, title), TAttLine(kDefaultHistLineColor, 1, 1),
      TAttFill(kDefaultHistFillColor, 1001), TAttMarker(1, 1, 1), fFunctions(MakeFunctionList()) {
  fXaxis.SetName("xaxis");
  fYaxis.SetName("yaxis");
  fZaxis.SetName("zaxis");
  fXaxis.Set(CheckedBinCount(name, nbinsx), xlow, xup);
  InitCells(1);
  TH1::SetTitle(title);
}

// Same as the fixed-width constructor, except that the bin edges come from the caller's array.
TH1::TH1(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins)
    : TNamed(name, title), TAttLine(kDefaultHistLineColor, 1, 1),
      TAttFill(kDefaultHistFillColor, 1001), TAttMarker(1, 1, 1), fFunctions(MakeFunctionList()) {
  fXaxis.SetName("xaxis");
  fYaxis.SetName("yaxis");
  fZaxis.SetName("zaxis");
  fXaxis.Set(CheckedBinCount(name, nbinsx), xbins);
  InitCells(1);
  TH1::SetTitle(title);
}

// Single-precision variant of the variable-edge constructor.
TH1::TH1(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins)
    : TNamed(name, title), TAttLine(kDefaultHistLineColor, 1, 1),
      TAttFill(kDefaultHistFillColor, 1001), TAttMarker(1, 1, 1), fFunctions(MakeFunctionList()) {
  fXaxis.SetName("xaxis");
  fYaxis.SetName("yaxis");
  fZaxis.SetName("zaxis");
  fXaxis.Set(CheckedBinCount(name, nbinsx), xbins);
  InitCells(1);
  TH1::SetTitle(title);
}

// The copy gets its own empty function list before CopyFrom fills it with clones, so the two
// histograms never share function objects.
TH1::TH1(const TH1& other)
    : TNamed(other), TAttLine(other), TAttFill(other), TAttMarker(other),
      fFunctions(MakeFunctionList()) {
  CopyFrom(other);
}

TH1::~TH1() {
  // Detaching from pads and from the directory ensures that neither keeps a pointer to this object
  // after it is gone.
  TVirtualPad::RemoveFromAllPads(this);
  if (fDirectory != nullptr) {
    fDirectory->Remove(this);
    fDirectory = nullptr;
  }
}

// Copies only TH1's own members; cell contents are not touched here. The copy is always left
// outside any directory. Cloned functions are appended to whatever this list already holds.
void TH1::CopyFrom(const TH1& other) {
  fNcells = other.fNcells;
  fXaxis = other.fXaxis;
  fYaxis = other.fYaxis;
  fZaxis = other.fZaxis;
  fBarOffset = other.fBarOffset;
  fBarWidth = other.fBarWidth;
  fEntries = other.fEntries;
  fTsumw = other.fTsumw;
  fTsumw2 = other.fTsumw2;
  fTsumwx = other.fTsumwx;
  fTsumwx2 = other.fTsumwx2;
  fMaximum = other.fMaximum;
  fMinimum = other.fMinimum;
  fNormFactor = other.fNormFactor;
  fContour = other.fContour;
  fSumw2 = other.fSumw2;
  fOption = other.fOption;
  fBinStatErrOpt = other.fBinStatErrOpt;
  fStatOverflows = other.fStatOverflows;
  fDimension = other.fDimension;
  fDirectory = nullptr;
  for (TObject* function : *other.fFunctions) {
    // A function whose Clone returns null is skipped rather than added.
    if (TObject* copy = function->Clone()) {
      fFunctions->Add(copy);
    }
  }
}

// Cell count is (nx+2) for 1-D and (nx+2)*(ny+2) otherwise, with one underflow and one overflow
// cell per axis. It is computed in 64 bits so that an oversize histogram throws instead of
// wrapping. For example, 50000 x 50000 bins gives 50002^2, about 2.5e9 cells, which is above
// kMaxInt. An existing fSumw2 is left as it is when the default is off.
void TH1::InitCells(Int_t dimension) {
  fDimension = dimension;
  Long64_t cells = static_cast<Long64_t>(fXaxis.GetNbins()) + 2;
  if (dimension > 1) {
    cells *= static_cast<Long64_t>(fYaxis.GetNbins()) + 2;
  }
  if (cells > kMaxInt) {
    throw std::length_error(std::string("TH1 '") + GetName() + "': " + std::to_string(cells) +
                            " cells exceed the largest histogram (2^31 - 1 cells)");
  }
  fNcells = static_cast<Int_t>(cells);
  if (gDefaultSumw2) {
    fSumw2.assign(static_cast<std::size_t>(fNcells), 0.0);
  }
}

void TH1::SetTitle(const char* title) {
  // Split at the semicolons that "#" does not escape: main title, then the x, y and z axis
  // titles (the z part keeps any further semicolons).
  const std::string text = title != nullptr ? title : "";
  // Starts with one empty part so that a leading ';' yields an empty main title. For example, ";X"
  // gives main "" and x title "X".
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Once four parts exist, later separators are kept as text, so "T;x;y;z;w" gives z title
    // "z;w".
    if (text[i] == ';' && (i == 0 || text[i - 1] != '#') && parts.size() < 4) {
      parts.emplace_back();
    } else {
      parts.back() += text[i];
    }
  }
  TNamed::SetTitle(parts[0].c_str());
  TAxis* axes[3] = {&fXaxis, &fYaxis, &fZaxis};
  for (std::size_t i = 1; i < parts.size(); ++i) {
    TString axisTitle(parts[i]);
    // Only axis titles get "#;" turned into ";". The main title keeps the escape as written.
    axisTitle.ReplaceAll("#;", ";");
    axes[i - 1]->SetTitle(axisTitle.Data());
  }
}

// Does nothing when automatic adding is off or when there is no current directory. A different TH1
// with the same name is only detached, not deleted, which is why the warning is printed.
// fDirectory is assigned directly rather than through SetDirectory.
void TH1::AttachToCurrentDirectory(Bool_t replaceSameName) {
  TDirectory* current = TDirectory::CurrentDirectory();
  if (!gAddDirectory || current == nullptr) {
    return;
  }
  if (replaceSameName) {
    if (auto* previous = dynamic_cast<TH1*>(current->FindObject(GetName()));
        previous != nullptr && previous != this) {
      std::fprintf(stderr,
                   "Warning in <TH1::Build>: Replacing existing %s: %s (Potential memory leak).\n",
                   previous->ClassName(), GetName());
      previous->SetDirectory(nullptr);
    }
  }
  current->Append(this);
  fDirectory = current;
}

// kConsider always counts underflow and overflow, kNeutral defers to the global flag, and any
// other value excludes them.
Bool_t TH1::StatOverflowsInStats() const {
  return fStatOverflows == kConsider || (fStatOverflows == kNeutral && gStatOverflows);
}

// The entry count and the cell (including cell 0 or nbins+1) are always updated. The unit-weight
// statistics sums change only for in-range bins, or for flow bins when overflows count. For
// example, with 10 bins and x below the axis, bin 0 is filled and -1 is returned.
Int_t TH1::Fill(Double_t x) {
  if (fDimension != 1) {
    std::fprintf(stderr,
                 "Error in <TH1::Fill>: %s: a %d-D histogram needs Fill with %d coordinates\n",
                 GetName(), fDimension, fDimension);
    return -1;
  }
  const Int_t bin = fXaxis.FindFixBin(x);
  ++fEntries;
  AddBinContent(bin);
  if (!fSumw2.empty()) {
    fSumw2[static_cast<std::size_t>(bin)] += 1.0;
  }
  if ((bin == 0 || bin > fXaxis.GetNbins()) && !StatOverflowsInStats()) {
    return -1;
  }
  fTsumw += 1;
  fTsumw2 += 1;
  fTsumwx += x;
  fTsumwx2 += x * x;
  return bin;
}

// Unlike Fill(x), this has no dimension check. A non-unit weight turns on Sumw2 before the cell is
// updated. Because fEntries is already positive, Sumw2 seeds each cell's squared sum from its
// current content, and the new w*w is added afterwards. For example, w = 2 adds 2 to the cell and
// 4 to its squared sum.
Int_t TH1::Fill(Double_t x, Double_t w) {
  const Int_t bin = fXaxis.FindFixBin(x);
  ++fEntries;
  if (fSumw2.empty() && w != 1.0) {
    Sumw2();
  }
  if (!fSumw2.empty()) {
    fSumw2[static_cast<std::size_t>(bin)] += w * w;
  }
  AddBinContent(bin, w);
  if ((bin == 0 || bin > fXaxis.GetNbins()) && !StatOverflowsInStats()) {
    return -1;
  }
  fTsumw += w;
  fTsumw2 += w * w;
  fTsumwx += w * x;
  fTsumwx2 += w * x * x;
  return bin;
}

// n counts array elements, not fills. With n = 10 and stride = 2, x[0], x[2], ..., x[8] are
// filled, five fills in all. stride must be positive for the loop to advance.
void TH1::FillN(Int_t n, const Double_t* x, const Double_t* w, Int_t stride) {
  for (Int_t i = 0; i < n; i += stride) {
    if (w != nullptr) {
      Fill(x[i], w[i]);
    } else {
      Fill(x[i]);
    }
  }
}

// Indices are clamped into 0..nbins+1, so out-of-range indices address the flow cells. In 2-D the
// global index is binx + (nx+2)*biny. For example, with nx = 10, (3, 2) gives 3 + 12*2 = 27. binz
// is ignored.
Int_t TH1::GetBin(Int_t binx, Int_t biny, Int_t /*binz*/) const {
  const Int_t overflowX = fXaxis.GetNbins() + 1;
  binx = std::clamp(binx, 0, overflowX);
  if (fDimension == 1) {
    return binx;
  }
  const Int_t overflowY = fYaxis.GetNbins() + 1;
  biny = std::clamp(biny, 0, overflowY);
  return binx + (fXaxis.GetNbins() + 2) * biny;
}

// No axis is extended here, so FindBin gives the same result as FindFixBin.
Int_t TH1::FindBin(Double_t x, Double_t y, Double_t z) {
  return FindFixBin(x, y, z);
}

Int_t TH1::FindFixBin(Double_t x, Double_t y, Double_t /*z*/) const {
  const Int_t binx = fXaxis.FindFixBin(x);
  if (fDimension == 1) {
    return binx;
  }
  return GetBin(binx, fYaxis.FindFixBin(y));
}

// The index is clamped, so any value reads an existing cell. For example, -5 reads cell 0.
Double_t TH1::GetBinContent(Int_t bin) const {
  return RetrieveBinContent(std::clamp(bin, 0, fNcells - 1));
}

Double_t TH1::GetBinContent(Int_t binx, Int_t biny) const {
  return GetBinContent(GetBin(binx, biny));
}

// The entry count rises and fTsumw is zeroed even when the bin is rejected. The zero sum with a
// positive entry count makes GetStats rebuild its sums from the cells. Out-of-range bins are
// ignored here, while GetBinContent clamps them.
void TH1::SetBinContent(Int_t bin, Double_t content) {
  ++fEntries;
  fTsumw = 0;
  if (bin < 0 || bin >= fNcells) {
    return;
  }
  UpdateBinContent(bin, content);
}

void TH1::SetBinContent(Int_t binx, Int_t biny, Double_t content) {
  SetBinContent(GetBin(binx, biny), content);
}

// Out-of-range bins are silently ignored. Otherwise the cell gets its current value plus w.
void TH1::AddBinContent(Int_t bin, Double_t w) {
  if (bin < 0 || bin >= fNcells) {
    return;
  }
  UpdateBinContent(bin, RetrieveBinContent(bin) + w);
}

// Uses the stored squared sum when Sumw2 is on; otherwise the Poisson error sqrt(|content|). For
// example, a content of 9 or -9 gives 3.
Double_t TH1::GetBinError(Int_t bin) const {
  bin = std::clamp(bin, 0, fNcells - 1);
  if (!fSumw2.empty()) {
    return std::sqrt(fSumw2[static_cast<std::size_t>(bin)]);
  }
  return std::sqrt(std::abs(RetrieveBinContent(bin)));
}

Double_t TH1::GetBinError(Int_t binx, Int_t biny) const {
  return GetBinError(GetBin(binx, biny));
}

// Enabling Sumw2 first seeds every other cell from its content, so their errors stay as they were
// while this cell gets error^2.
void TH1::SetBinError(Int_t bin, Double_t error) {
  if (bin < 0 || bin >= fNcells) {
    return;
  }
  if (fSumw2.empty()) {
    Sumw2();
  }
  fSumw2[static_cast<std::size_t>(bin)] = error * error;
  fBinStatErrOpt = kNormal;
}

void TH1::SetBinError(Int_t binx, Int_t biny, Double_t error) {
  SetBinError(GetBin(binx, biny), error);
}

// Computes (sum w)^2 / sum w^2. Two fills of weight 2 give 16/8 = 2. Returns 0 when the squared
// sum is zero.
Double_t TH1::GetEffectiveEntries() const {
  Double_t stats[kNstat] = {};
  GetStats(stats);
  return stats[1] == 0 ? 0.0 : stats[0] * stats[0] / stats[1];
}

// Covers the in-range bins only, ignoring flow cells and any user axis range. In 1-D, GetBin
// ignores biny, so the single pass with biny = 1 sums the x bins.
Double_t TH1::GetSumOfWeights() const {
  Double_t sum = 0;
  const Int_t lastY = fDimension > 1 ? fYaxis.GetNbins() : 1;
  for (Int_t biny = 1; biny <= lastY; ++biny) {
    for (Int_t binx = 1; binx <= fXaxis.GetNbins(); ++binx) {
      sum += RetrieveBinContent(GetBin(binx, biny));
    }
  }
  return sum;
}

// Writes only the first four entries, so callers zero-initialise the whole kNstat array. The sums
// are rebuilt from the cells when SetBinContent has invalidated fTsumw or when an x range is set;
// squared bin errors then stand in for sum w^2. Flow cells join only when overflows count and no
// user range is set.
void TH1::GetStats(Double_t* stats) const {
  for (Int_t i = 0; i < 4; ++i) {
    stats[i] = 0;
  }
  if ((fTsumw == 0 && fEntries > 0) || fXaxis.TestBit(TAxis::kAxisRange)) {
    Int_t first = fXaxis.GetFirst();
    Int_t last = fXaxis.GetLast();
    if (StatOverflowsInStats() && !fXaxis.TestBit(TAxis::kAxisRange)) {
      if (first == 1) {
        first = 0;
      }
      if (last == fXaxis.GetNbins()) {
        last += 1;
      }
    }
    for (Int_t bin = first; bin <= last; ++bin) {
      const Double_t x = fXaxis.GetBinCenter(bin);
      const Double_t w = RetrieveBinContent(bin);
      const Double_t error = GetBinError(bin);
      stats[0] += w;
      stats[1] += error * error;
      stats[2] += w * x;
      stats[3] += w * x * x;
    }
  } else {
    stats[0] = fTsumw;
    stats[1] = fTsumw2;
    stats[2] = fTsumwx;
    stats[3] = fTsumwx2;
  }
}

// Inverse of the stored-sums branch of GetStats: loads the first four entries back into the
// running sums.
void TH1::PutStats(const Double_t* stats) {
  fTsumw = stats[0];
  fTsumw2 = stats[1];
  fTsumwx = stats[2];
  fTsumwx2 = stats[3];
}

// Rebuilds the sums from the cells, then sets the entries to |sum w|, or to the effective entries
// when squared sums exist. For example, two cells of 2, each with a squared sum of 4, give 16/8 =
// 2 entries.
void TH1::ResetStats() {
  Double_t stats[kNstat] = {};
  fTsumw = 0;
  fEntries = 1; // forces GetStats to recompute from the bin contents
  GetStats(stats);
  PutStats(stats);
  fEntries = std::abs(fTsumw);
  if (!fSumw2.empty() && fTsumw > 0 && stats[1] > 0) {
    fEntries = stats[0] * stats[0] / stats[1];
  }
}

namespace {
// Index of the sum of w*coordinate in the statistics array, for axis 1, 2, 3.
Int_t MomentIndex(Int_t axis) {
  // Each sum of w*coordinate is followed by its sum of w*coordinate squared, which GetStdDev reads
  // at index + 1.
  return axis == 1 ? 2 : (axis == 2 ? 4 : 7);
}
} // namespace

// Returns 0 for an axis outside 1..3 or when the sum of weights is zero.
Double_t TH1::GetMean(Int_t axis) const {
  if (axis < 1 || axis > 3) {
    return 0;
  }
  Double_t stats[kNstat] = {};
  GetStats(stats);
  return stats[0] == 0 ? 0.0 : stats[MomentIndex(axis)] / stats[0];
}

// Computes sqrt(|<x^2> - <x>^2|); the abs absorbs small negative rounding. One entry each at x = 1
// and x = 3 gives mean 2 and <x^2> = 5, so the result is sqrt(5 - 4) = 1.
Double_t TH1::GetStdDev(Int_t axis) const {
  if (axis < 1 || axis > 3) {
    return 0;
  }
  Double_t stats[kNstat] = {};
  GetStats(stats);
  if (stats[0] == 0) {
    return 0;
  }
  const Int_t index = MomentIndex(axis);
  const Double_t mean = stats[index] / stats[0];
  return std::sqrt(std::abs(stats[index + 1] / stats[0] - mean * mean));
}

// Standard deviation divided by sqrt of the effective entries, or 0 when there are none.
Double_t TH1::GetMeanError(Int_t axis) const {
  const Double_t effective = GetEffectiveEntries();
  return effective > 0 ? GetStdDev(axis) / std::sqrt(effective) : 0.0;
}

// Same as GetMeanError but divides by sqrt(2 * effective entries).
Double_t TH1::GetStdDevError(Int_t axis) const {
  const Double_t effective = GetEffectiveEntries();
  return effective > 0 ? GetStdDev(axis) / std::sqrt(2 * effective) : 0.0;
}

// -1111 marks that no maximum was set. The scan covers the current axis range and takes only
// values strictly below maxval. In 1-D the y loop runs once. -FLT_MAX is returned when no cell
// qualifies.
Double_t TH1::GetMaximum(Double_t maxval) const {
  if (fMaximum != -1111) {
    return fMaximum;
  }
  Double_t maximum = -FLT_MAX;
  const Int_t firstY = fDimension > 1 ? fYaxis.GetFirst() : 0;
  const Int_t lastY = fDimension > 1 ? fYaxis.GetLast() : 0;
  for (Int_t biny = firstY; biny <= lastY; ++biny) {
    for (Int_t binx = fXaxis.GetFirst(); binx <= fXaxis.GetLast(); ++binx) {
      const Double_t value = RetrieveBinContent(GetBin(binx, biny));
      if (value > maximum && value < maxval) {
        maximum = value;
      }
    }
  }
  return maximum;
}

// Mirror of GetMaximum: takes values strictly above minval and returns FLT_MAX when none qualify.
Double_t TH1::GetMinimum(Double_t minval) const {
  if (fMinimum != -1111) {
    return fMinimum;
  }
  Double_t minimum = FLT_MAX;
  const Int_t firstY = fDimension > 1 ? fYaxis.GetFirst() : 0;
  const Int_t lastY = fDimension > 1 ? fYaxis.GetLast() : 0;
  for (Int_t biny = firstY; biny <= lastY; ++biny) {
    for (Int_t binx = fXaxis.GetFirst(); binx <= fXaxis.GetLast(); ++binx) {
      const Double_t value = RetrieveBinContent(GetBin(binx, biny));
      if (value < minimum && value > minval) {
        minimum = value;
      }
    }
  }
  return minimum;
}

// Strict comparison keeps the first cell holding the maximum. The result is a global index, and 0
// when no cell exceeds -FLT_MAX.
Int_t TH1::GetMaximumBin() const {
  Double_t maximum = -FLT_MAX;
  Int_t location = 0;
  const Int_t firstY = fDimension > 1 ? fYaxis.GetFirst() : 0;
  const Int_t lastY = fDimension > 1 ? fYaxis.GetLast() : 0;
  for (Int_t biny = firstY; biny <= lastY; ++biny) {
    for (Int_t binx = fXaxis.GetFirst(); binx <= fXaxis.GetLast(); ++binx) {
      const Int_t bin = GetBin(binx, biny);
      const Double_t value = RetrieveBinContent(bin);
      if (value > maximum) {
        maximum = value;
        location = bin;
      }
    }
  }
  return location;
}

// Mirror of GetMaximumBin; 0 is returned when no cell is below FLT_MAX.
Int_t TH1::GetMinimumBin() const {
  Double_t minimum = FLT_MAX;
  Int_t location = 0;
  const Int_t firstY = fDimension > 1 ? fYaxis.GetFirst() : 0;
  const Int_t lastY = fDimension > 1 ? fYaxis.GetLast() : 0;
  for (Int_t biny = firstY; biny <= lastY; ++biny) {
    for (Int_t binx = fXaxis.GetFirst(); binx <= fXaxis.GetLast(); ++binx) {
      const Int_t bin = GetBin(binx, biny);
      const Double_t value = RetrieveBinContent(bin);
      if (value < minimum) {
        minimum = value;
        location = bin;
      }
    }
  }
  return location;
}

// Integrates over the current x axis range.
Double_t TH1::Integral(Option_t* option) const {
  return Integral(fXaxis.GetFirst(), fXaxis.GetLast(), option);
}

// The y range 0..-1 is widened to all cells in 2-D and forced to 0 in 1-D.
Double_t TH1::Integral(Int_t binx1, Int_t binx2, Option_t* option) const {
  return DoIntegral(binx1, binx2, 0, -1, nullptr, option);
}

Double_t TH1::IntegralAndError(Int_t binx1, Int_t binx2, Double_t& error, Option_t* option) const {
  return DoIntegral(binx1, binx2, 0, -1, &error, option);
}

// A binx2 beyond the axis or below binx1 becomes the overflow cell. With 10 bins, (3, -1) sums
// bins 3 to 11, overflow included. The "width" option weights each cell by its bin width, or by
// its area in 2-D. The error adds squared bin errors times volume squared.
Double_t TH1::DoIntegral(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2, Double_t* error,
                         Option_t* option) const {
  const Int_t nx = fXaxis.GetNbins() + 2;
  if (binx1 < 0) {
    binx1 = 0;
  }
  if (binx2 >= nx || binx2 < binx1) {
    binx2 = nx - 1;
  }
  if (fDimension > 1) {
    const Int_t ny = fYaxis.GetNbins() + 2;
    if (biny1 < 0) {
      biny1 = 0;
    }
    if (biny2 >= ny || biny2 < biny1) {
      biny2 = ny - 1;
    }
  } else {
    biny1 = 0;
    biny2 = 0;
  }
  TString opt(option);
  opt.ToLower();
  const bool width = opt.Contains("width");
  Double_t integral = 0;
  Double_t error2 = 0;
  for (Int_t binx = binx1; binx <= binx2; ++binx) {
    const Double_t dx = width ? fXaxis.GetBinWidth(binx) : 1.0;
    for (Int_t biny = biny1; biny <= biny2; ++biny) {
      const Double_t dy = width && fDimension > 1 ? fYaxis.GetBinWidth(biny) : 1.0;
      const Int_t bin = GetBin(binx, biny);
      const Double_t volume = dx * dy;
      integral += RetrieveBinContent(bin) * volume;
      if (error != nullptr) {
        const Double_t binError = GetBinError(bin);
        error2 += binError * binError * volume * volume;
      }
    }
  }
  if (error != nullptr) {
    *error = std::sqrt(error2);
  }
  return integral;
}

// Sumw2 is enabled first, unless "nosw2" is given, so that errors scale by c instead of being
// re-derived from the scaled contents. With "width" each cell is divided by its width or area,
// splitting the index as bin % nx and bin / nx; a zero width sets the cell to 0. All statistics
// entries scale by c, and sum w^2 by c^2.
void TH1::Scale(Double_t c, Option_t* option) {
  TString opt(option);
  opt.ToLower();
  if (!opt.Contains("nosw2") && fSumw2.empty()) {
    Sumw2();
  }
  const bool width = opt.Contains("width");
  for (Int_t bin = 0; bin < fNcells; ++bin) {
    Double_t factor = c;
    if (width) {
      const Int_t nx = fXaxis.GetNbins() + 2;
      Double_t volume = fXaxis.GetBinWidth(bin % nx);
      if (fDimension > 1) {
        volume *= fYaxis.GetBinWidth(bin / nx);
      }
      factor = volume != 0 ? c / volume : 0.0;
    }
    UpdateBinContent(bin, factor * RetrieveBinContent(bin));
    if (!fSumw2.empty()) {
      fSumw2[static_cast<std::size_t>(bin)] *= factor * factor;
    }
  }
  Double_t stats[kNstat] = {};
  GetStats(stats);
  for (Int_t i = 0; i < kNstat; ++i) {
    stats[i] *= i == 1 ? c * c : c;
  }
  PutStats(stats);
  SetMinimum();
  SetMaximum();
}

// Checks null input, dimension, and then bin count and binning for each of the first fDimension
// axes, printing an error for the first mismatch found.
Bool_t TH1::CheckCompatible(const TH1* other, const char* where) const {
  if (other == nullptr) {
    std::fprintf(stderr, "Error in <TH1::%s>: %s: attempt to add a non-existing histogram\n", where,
                 GetName());
    return kFALSE;
  }
  if (other->fDimension != fDimension) {
    std::fprintf(
        stderr,
        "Error in <TH1::%s>: %s: attempt to add the %d-D histogram %s to a %d-D histogram\n", where,
        GetName(), other->fDimension, other->GetName(), fDimension);
    return kFALSE;
  }
  const TAxis* mine[2] = {&fXaxis, &fYaxis};
  const TAxis* theirs[2] = {&other->fXaxis, &other->fYaxis};
  for (Int_t axis = 0; axis < fDimension; ++axis) {
    if (mine[axis]->GetNbins() != theirs[axis]->GetNbins()) {
      std::fprintf(
          stderr,
          "Error in <TH1::%s>: %s: attempt to add histograms with different number of bins: "
          "nbins h1 = %d, nbins h2 = %d (axis %d of %s)\n",
          where, GetName(), mine[axis]->GetNbins(), theirs[axis]->GetNbins(), axis + 1,
          other->GetName());
      return kFALSE;
    }
    if (!mine[axis]->HasSameBinning(*theirs[axis])) {
      std::fprintf(
          stderr,
          "Error in <TH1::%s>: %s: attempt to add histograms with different axis limits or bin "
          "edges (axis %d of %s)\n",
          where, GetName(), axis + 1, other->GetName());
      return kFALSE;
    }
  }
  return kTRUE;
}

// Entries and both statistics arrays are taken before any cell changes. A norm factor on the other
// histogram rescales its contents to that norm over its sum of weights. A negative c rebuilds the
// statistics from the cells instead. For example, 100 entries plus 0.5 times 40 gives 120.
Bool_t TH1::Add(const TH1* other, Double_t c) {
  if (!CheckCompatible(other, "Add")) {
    return kFALSE;
  }
  if (fSumw2.empty() && other->GetSumw2N() != 0) {
    Sumw2();
  }
  const Double_t entries = std::abs(GetEntries() + c * other->GetEntries());
  const bool resetStats = c < 0;
  Double_t mine[kNstat] = {};
  Double_t theirs[kNstat] = {};
  if (!resetStats) {
    GetStats(mine);
    other->GetStats(theirs);
  }
  SetMinimum();
  SetMaximum();
  Double_t factor = 1;
  if (other->GetNormFactor() != 0) {
    factor = other->GetNormFactor() / other->GetSumOfWeights();
  }
  for (Int_t bin = 0; bin < fNcells; ++bin) {
    const Double_t added = c * factor * other->RetrieveBinContent(bin);
    const Double_t addedError = factor * other->GetBinError(bin);
    UpdateBinContent(bin, RetrieveBinContent(bin) + added);
    if (!fSumw2.empty()) {
      fSumw2[static_cast<std::size_t>(bin)] += c * c * addedError * addedError;
    }
  }
  if (resetStats) {
    ResetStats();
  } else {
    for (Int_t i = 0; i < kNstat; ++i) {
      mine[i] += (i == 1 ? c * c : c) * theirs[i];
    }
    PutStats(mine);
    SetEntries(entries);
  }
  return kTRUE;
}

// Overwrites every cell with c1*h1 + c2*h2; no norm factors are applied. Each cell's inputs and
// errors are read before that cell is written. Any negative coefficient switches to ResetStats.
Bool_t TH1::Add(const TH1* h1, const TH1* h2, Double_t c1, Double_t c2) {
  if (!CheckCompatible(h1, "Add") || !CheckCompatible(h2, "Add")) {
    return kFALSE;
  }
  if (fSumw2.empty() && (h1->GetSumw2N() != 0 || h2->GetSumw2N() != 0)) {
    Sumw2();
  }
  const Double_t entries = std::abs(c1 * h1->GetEntries() + c2 * h2->GetEntries());
  const bool resetStats = c1 < 0 || c2 < 0;
  Double_t stats1[kNstat] = {};
  Double_t stats2[kNstat] = {};
  if (!resetStats) {
    h1->GetStats(stats1);
    h2->GetStats(stats2);
  }
  SetMinimum();
  SetMaximum();
  for (Int_t bin = 0; bin < fNcells; ++bin) {
    const Double_t content = c1 * h1->RetrieveBinContent(bin) + c2 * h2->RetrieveBinContent(bin);
    const Double_t e1 = h1->GetBinError(bin);
    const Double_t e2 = h2->GetBinError(bin);
    UpdateBinContent(bin, content);
    if (!fSumw2.empty()) {
      fSumw2[static_cast<std::size_t>(bin)] = c1 * c1 * e1 * e1 + c2 * c2 * e2 * e2;
    }
  }
  if (resetStats) {
    ResetStats();
  } else {
    Double_t stats[kNstat] = {};
    for (Int_t i = 0; i < kNstat; ++i) {
      stats[i] =
          i == 1 ? c1 * c1 * stats1[i] + c2 * c2 * stats2[i] : c1 * stats1[i] + c2 * stats2[i];
    }
    PutStats(stats);
    SetEntries(entries);
  }
  return kTRUE;
}

// Beyond the first or last bin centre, the edge content is returned. Otherwise the result is
// linear between neighbouring centres. For example, with two bins on [0, 2] holding 2 and 4, x =
// 1.0 gives lower = 1 and 2 + 0.5 * 2 = 3. NaN is returned early, since every comparison with it
// is false.
Double_t TH1::Interpolate(Double_t x) const {
  if (fDimension != 1) {
    std::fprintf(stderr, "Error in <TH1::Interpolate>: %s: Interpolate(x) needs a 1-D histogram\n",
                 GetName());
    return 0;
  }
  if (std::isnan(x)) {
    return std::numeric_limits<Double_t>::quiet_NaN();
  }
  const Int_t nbins = fXaxis.GetNbins();
  if (x <= fXaxis.GetBinCenter(1)) {
    return RetrieveBinContent(1);
  }
  if (x >= fXaxis.GetBinCenter(nbins)) {
    return RetrieveBinContent(nbins);
  }
  // Here centre(1) < x < centre(nbins), so x lies inside the axis and bin is in 1..nbins;
  // only an axis with non-finite limits could break that.
  const Int_t bin = fXaxis.FindFixBin(x);
  const Int_t lower = x <= fXaxis.GetBinCenter(bin) ? bin - 1 : bin;
  if (lower < 1 || lower + 1 > nbins) {
    return std::numeric_limits<Double_t>::quiet_NaN();
  }
  const Double_t x0 = fXaxis.GetBinCenter(lower);
  const Double_t x1 = fXaxis.GetBinCenter(lower + 1);
  const Double_t y0 = RetrieveBinContent(lower);
  const Double_t y1 = RetrieveBinContent(lower + 1);
  return y0 + (x - x0) * ((y1 - y0) / (x1 - x0));
}

// A histogram reaching this overload always gets an error message and 0.
Double_t TH1::Interpolate(Double_t /*x*/, Double_t /*y*/) const {
  std::fprintf(stderr, "Error in <TH1::Interpolate>: %s: Interpolate(x, y) needs a 2-D histogram\n",
               GetName());
  return 0;
}

// false drops the squared sums. Storage that already fits fNcells is kept unchanged. New storage
// is seeded with |content| when entries exist, so errors match the earlier Poisson ones; a content
// of -3 seeds 3.
void TH1::Sumw2(Bool_t flag) {
  if (!flag) {
    fSumw2.clear();
    return;
  }
  if (static_cast<Int_t>(fSumw2.size()) == fNcells) {
    return;
  }
  fSumw2.assign(static_cast<std::size_t>(fNcells), 0.0);
  if (fEntries > 0) {
    for (Int_t bin = 0; bin < fNcells; ++bin) {
      fSumw2[static_cast<std::size_t>(bin)] = std::abs(RetrieveBinContent(bin));
    }
  }
}

// Squared sums are zeroed but keep their size, statistics and entries are cleared, and functions
// are deleted. "M" also unsets the minimum and maximum. Cell contents are not changed by this
// method.
void TH1::Reset(Option_t* option) {
  TString opt(option);
  opt.ToUpper();
  std::fill(fSumw2.begin(), fSumw2.end(), 0.0);
  if (opt.Contains("M")) {
    SetMinimum();
    SetMaximum();
  }
  fTsumw = 0;
  fTsumw2 = 0;
  fTsumwx = 0;
  fTsumwx2 = 0;
  fEntries = 0;
  fFunctions->Delete();
  fContour.clear();
}

// Stats boxes are removed from pads only when stats are turned off.
void TH1::SetStats(Bool_t stats) {
  SetBit(kNoStats, !stats);
  if (!stats) {
    TVirtualPad::RemoveStatsOfAllPads(this);
  }
}

// Assigning the current directory again does nothing. Otherwise the histogram leaves the old
// directory before joining the new one; null only detaches.
void TH1::SetDirectory(TDirectory* directory) {
  if (fDirectory == directory) {
    return;
  }
  if (fDirectory != nullptr) {
    fDirectory->Remove(this);
  }
  fDirectory = directory;
  if (fDirectory != nullptr) {
    fDirectory->Append(this);
  }
}

// Moves the histogram only when automatic directory adding is on.
void TH1::DirectoryAutoAdd(TDirectory* directory) {
  if (gAddDirectory) {
    SetDirectory(directory);
  }
}

// "sames" also contains "same", so it keeps the pad while still adding a stats box. Without a
// current pad, a default canvas is created. The box's top-right corner sits at (StatX, StatY) in
// NDC with size StatW by StatH, and the pad owns it.
void TH1::Draw(Option_t* option) {
  TString opt(option);
  opt.ToLower();
  const bool same = opt.Contains("same");
  const bool sames = opt.Contains("sames");
  TVirtualPad* pad = gPad != nullptr ? gPad : TCanvas::MakeDefCanvas();
  if (!same) {
    pad->Clear();
  }
  pad->Add(this, option);
  if ((!same || sames) && !TestBit(kNoStats) && gStyle->GetOptStat() != 0) {
    auto stats = std::make_unique<TPaveStats>(gStyle->GetStatX() - gStyle->GetStatW(),
                                              gStyle->GetStatY() - gStyle->GetStatH(),
                                              gStyle->GetStatX(), gStyle->GetStatY(), "brNDC");
    stats->SetName("stats");
    stats->SetParent(this);
    stats->SetOptStat(gStyle->GetOptStat());
    pad->AddOwned(std::move(stats));
  }
  pad->Modified();
}

TObject* TH1::Clone(const char* newname) const {
  // The concrete classes override Clone; reaching here means a class without its own copy.
  return TNamed::Clone(newname);
}

// The last field is 1 when the histogram is attached to a directory.
void TH1::ls(Option_t* /*option*/) const {
  std::printf(" OBJ: %s\t%s\t%s : %d\n", ClassName(), GetName(), GetTitle(),
              fDirectory != nullptr ? 1 : 0);
}

// Entries are printed truncated to an integer. "all" lists every cell including flow cells, with x
// given only for 1-D.
void TH1::Print(Option_t* option) const {
  std::printf("TH1.Print Name  = %s, Entries= %d, Total sum= %g\n", GetName(),
              static_cast<Int_t>(fEntries), GetSumOfWeights());
  TString opt(option);
  opt.ToLower();
  if (!opt.Contains("all")) {
    return;
  }
  for (Int_t bin = 0; bin < fNcells; ++bin) {
    std::printf(" fSumw[%d]=%g, x=%g, error=%g\n", bin, RetrieveBinContent(bin),
                fDimension == 1 ? fXaxis.GetBinCenter(bin) : 0.0, GetBinError(bin));
  }
}

// Registers this class and then the classes of the attached functions.
void TH1::CollectStreamerInfos(root::StreamerInfoSet& infos) const {
  infos.AddClass(ClassName());
  fFunctions->CollectStreamerInfos(infos);
}

// Built once on first call; bases come first, then members in the listed order. fDimension is not
// listed, so a histogram that is read keeps the value its constructor set. fBufferSize is always
// written as 0.
const root::MemberTable<TH1>& TH1::Members() {
  using Element = root::StreamerElement;
  static const root::MemberTable<TH1> table(
      root::MemberList<TH1>("TH1")
          .Base(TNamed::Members())
          .Base(TAttLine::Members())
          .Base(TAttFill::Members())
          .Base(TAttMarker::Members())
          .Number("fNcells", &TH1::fNcells)
          .Object("fXaxis", &TH1::fXaxis, TAxis::Members())
          .Object("fYaxis", &TH1::fYaxis, TAxis::Members())
          .Object("fZaxis", &TH1::fZaxis, TAxis::Members())
          .Number("fBarOffset", &TH1::fBarOffset)
          .Number("fBarWidth", &TH1::fBarWidth)
          .Number("fEntries", &TH1::fEntries)
          .Number("fTsumw", &TH1::fTsumw)
          .Number("fTsumw2", &TH1::fTsumw2)
          .Number("fTsumwx", &TH1::fTsumwx)
          .Number("fTsumwx2", &TH1::fTsumwx2)
          .Number("fMaximum", &TH1::fMaximum)
          .Number("fMinimum", &TH1::fMinimum)
          .Number("fNormFactor", &TH1::fNormFactor)
          .Array("fContour", &TH1::fContour)
          .Array("fSumw2", &TH1::fSumw2)
          .Text("fOption", &TH1::fOption)
          .Custom(
              "fFunctions",
              [](const TH1& h, root::WriteBuffer& out) { h.fFunctions->Streamer(out); },
              [](TH1& h, root::ReadBuffer& in, const Element& element) {
                // The element is passed so that ReadFunctions can tell an inline list from a
                // pointer.
                h.ReadFunctions(in, element);
              })
          .Constant("fBufferSize", 0)
          .Absent("fBuffer") // entries buffered before filling are not replayed
          .Number("fBinStatErrOpt", &TH1::fBinStatErrOpt)
          .Number("fStatOverflows", &TH1::fStatOverflows));
  return table;
}

// Associated objects are kept whether the list is written inline or as a pointer.
void TH1::ReadFunctions(root::ReadBuffer& buffer, const root::StreamerElement& element) {
  // The old list is replaced first, so a null pointer leaves the histogram with an empty owned
  // list.
  fFunctions = MakeFunctionList();
  if (element.type != root::kObjectP) {
    fFunctions->ReadStreamer(buffer); // written inline ("->")
    return;
  }
  // Kept so that a failure is reported at the start of the pointer, not after it.
  const std::size_t start = buffer.Offset();
  root::ObjectRef ref = buffer.ReadObjectPointer();
  if (ref.object == nullptr)
    return;
  auto* list = dynamic_cast<TList*>(ref.object);
  // Only a TList that the reference owns is accepted. Anything else, including an unowned
  // reference, is reported through FailAt.
  if (list == nullptr || !ref.owned)
    buffer.FailAt(start,
                  "fFunctions of histogram '" + std::string(GetName()) + "' is a " + ref.className);
  // Ownership moves from the reference into fFunctions.
  ref.owned.release();
  fFunctions.reset(list);
}

// Expected cells are recomputed from the axes in 64 bits, as in InitCells. fNcells and the stored
// content count must both match, and fSumw2 must be empty or exactly fNcells long. Each mismatch
// is reported separately through Fail.
void TH1::CheckReadCells(root::ReadBuffer& buffer, std::size_t contentCells) const {
  Long64_t expected = static_cast<Long64_t>(fXaxis.GetNbins()) + 2;
  if (fDimension > 1) {
    expected *= static_cast<Long64_t>(fYaxis.GetNbins()) + 2;
  }
  const std::string name = GetName();
  if (fNcells != expected) {
    buffer.Fail("histogram '" + name + "' has fNcells " + std::to_string(fNcells) +
                " but its axes need " + std::to_string(expected));
  }
  if (contentCells != static_cast<std::size_t>(fNcells)) {
    buffer.Fail("histogram '" + name + "' stores " + std::to_string(contentCells) +
                " cells instead of " + std::to_string(fNcells));
  }
  if (!fSumw2.empty() && fSumw2.size() != static_cast<std::size_t>(fNcells)) {
    buffer.Fail("histogram '" + name + "' stores " + std::to_string(fSumw2.size()) +
                " squared-weight sums instead of " + std::to_string(fNcells));
  }
}

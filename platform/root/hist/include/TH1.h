#pragma once
// The common base of the histograms: binning, filling, statistics, arithmetic, persistence.

#include "TAttFill.h"
#include "TAttLine.h"
#include "TAttMarker.h"
#include "TAxis.h"
#include "TNamed.h"

#include <memory>
#include <string>
#include <vector>

class TDirectory;
class TList;

namespace root {
struct StreamerElement;
} // namespace root

/// ROOT's TH1 (class version 8): bins of one or two axes with under- and overflow cells,
/// sums of weights for the statistics, optional per-bin sums of squared weights (Sumw2), line,
/// fill and marker attributes. The bin contents live in the derived classes (TH1F, TH1D, TH1I,
/// TH2F, TH2D) in the precision of their type.
///
/// Ownership follows ROOT: a histogram made while a directory is current (gDirectory) attaches
/// to it and belongs to it (closing the file deletes it), unless TH1::AddDirectory(kFALSE) was
/// called; SetDirectory(nullptr) detaches it, and then its creator owns it. Clones and copies
/// attach to the current directory in the same way.
///
/// Sumw2: per-bin squared weights are kept once Sumw2() was called, TH1::SetDefaultSumw2 is on,
/// or the first fill with a weight other than 1 happened (as ROOT's Fill does); Scale and
/// SetBinError also turn them on.
class TH1 : public TNamed, public TAttLine, public TAttFill, public TAttMarker {
public:
  /// Whether fills outside the axes count in the statistics (ROOT's values; kNeutral follows
  /// the global TH1::StatOverflows setting, off by default).
  enum EStatOverflows { kIgnore = 0, kConsider = 1, kNeutral = 2 };
  /// How bin errors are computed (only kNormal, sqrt(sum of w^2), is implemented).
  enum EBinErrorOpt { kNormal = 0, kPoisson = 1, kPoisson2 = 2 };
  /// Status bits in the TObject part (ROOT's values).
  enum EStatusBits : UInt_t {
    kNoStats = 1u << 9,  ///< no statistics box when drawn
    kIsZoomed = 1u << 16 ///< a user range is set on an axis
  };
  /// Number of statistics values GetStats fills (ROOT's size).
  static constexpr Int_t kNstat = 13;

  ~TH1() override;
  TH1& operator=(const TH1&) = delete;

  /// Whether new histograms attach to the current directory (default on).
  static void AddDirectory(Bool_t add = kTRUE);
  static Bool_t AddDirectoryStatus();
  /// Whether new histograms start with Sumw2 on (default off).
  static void SetDefaultSumw2(Bool_t sumw2 = kTRUE);
  static Bool_t GetDefaultSumw2();
  /// Whether under/overflow fills count in the statistics of kNeutral histograms (default off).
  static void StatOverflows(Bool_t flag = kTRUE);
  static Bool_t GetDefaultStatOverflows();

  /// 1 for TH1x, 2 for TH2x.
  Int_t GetDimension() const { return fDimension; }
  /// Number of cells including under- and overflows: (nx+2) for 1-D, (nx+2)(ny+2) for 2-D.
  Int_t GetNcells() const { return fNcells; }
  Int_t GetNbinsX() const { return fXaxis.GetNbins(); }
  Int_t GetNbinsY() const { return fYaxis.GetNbins(); }
  Int_t GetNbinsZ() const { return fZaxis.GetNbins(); }
  TAxis* GetXaxis() { return &fXaxis; }
  TAxis* GetYaxis() { return &fYaxis; }
  TAxis* GetZaxis() { return &fZaxis; }
  const TAxis* GetXaxis() const { return &fXaxis; }
  const TAxis* GetYaxis() const { return &fYaxis; }
  const TAxis* GetZaxis() const { return &fZaxis; }
  /// Sets the title; "title;x title;y title;z title" also sets the axis titles, as ROOT does
  /// ("#;" stands for a semicolon that does not separate).
  void SetTitle(const char* title = "") override;
  /// Titles of the axes.
  void SetXTitle(const char* title) { fXaxis.SetTitle(title); }
  void SetYTitle(const char* title) { fYaxis.SetTitle(title); }
  void SetZTitle(const char* title) { fZaxis.SetTitle(title); }

  /// Fills x with weight 1; returns the bin, or -1 when it falls outside and overflows do not
  /// count in the statistics, or for a 2-D histogram (an error: it needs two coordinates).
  virtual Int_t Fill(Double_t x);
  /// Fills x with weight w (in a TH2: fills (x, y) with weight 1). A weight other than 1 turns
  /// Sumw2 on first. Returns the bin, or -1 when it falls outside and overflows do not count.
  virtual Int_t Fill(Double_t x, Double_t w);
  /// Fills `n` values (weights may be null for 1).
  virtual void FillN(Int_t n, const Double_t* x, const Double_t* w, Int_t stride = 1);

  /// Global bin number of (binx, biny, binz), each clamped to [0, nbins + 1].
  virtual Int_t GetBin(Int_t binx, Int_t biny = 0, Int_t binz = 0) const;
  /// Global bin holding (x, y, z).
  virtual Int_t FindBin(Double_t x, Double_t y = 0, Double_t z = 0);
  virtual Int_t FindFixBin(Double_t x, Double_t y = 0, Double_t z = 0) const;
  /// Content of global bin `bin` (clamped to [0, ncells - 1]).
  virtual Double_t GetBinContent(Int_t bin) const;
  /// Content of bin (binx, biny) (each clamped).
  virtual Double_t GetBinContent(Int_t binx, Int_t biny) const;
  /// Sets a bin's content; bins outside [0, ncells - 1] are ignored. Counts one entry and
  /// makes the statistics recomputed from the bin contents, as ROOT does.
  virtual void SetBinContent(Int_t bin, Double_t content);
  virtual void SetBinContent(Int_t binx, Int_t biny, Double_t content);
  /// Adds to a bin's content (no statistics update).
  virtual void AddBinContent(Int_t bin) { AddBinContent(bin, 1.0); }
  virtual void AddBinContent(Int_t bin, Double_t w);
  /// Error of a bin: sqrt(sum of w^2) with Sumw2, else sqrt(|content|); `bin` is clamped.
  virtual Double_t GetBinError(Int_t bin) const;
  virtual Double_t GetBinError(Int_t binx, Int_t biny) const;
  /// Sets a bin's error (turns Sumw2 on; bins outside [0, ncells - 1] are ignored).
  virtual void SetBinError(Int_t bin, Double_t error);
  virtual void SetBinError(Int_t binx, Int_t biny, Double_t error);
  /// Geometry of x bins.
  Double_t GetBinCenter(Int_t bin) const { return fXaxis.GetBinCenter(bin); }
  Double_t GetBinLowEdge(Int_t bin) const { return fXaxis.GetBinLowEdge(bin); }
  Double_t GetBinWidth(Int_t bin) const { return fXaxis.GetBinWidth(bin); }

  /// Number of fills (or the value set).
  Double_t GetEntries() const { return fEntries; }
  void SetEntries(Double_t entries) { fEntries = entries; }
  /// (sum w)^2 / sum w^2 of the statistics.
  Double_t GetEffectiveEntries() const;
  /// Sum of the contents of the bins 1..nbins of each axis.
  Double_t GetSumOfWeights() const;
  /// Statistics: [0] sum w, [1] sum w^2, [2] sum w x, [3] sum w x^2, and for 2-D [4] sum w y,
  /// [5] sum w y^2, [6] sum w x y. Recomputed from the bin contents (at bin centres) after
  /// SetBinContent or when an axis range is set, as ROOT does.
  virtual void GetStats(Double_t* stats) const;
  /// Replaces the statistics sums.
  virtual void PutStats(const Double_t* stats);
  /// Recomputes the statistics from the bin contents; entries become the effective entries.
  virtual void ResetStats();
  /// Mean along axis 1 (x) or 2 (y); 0 for an empty histogram.
  Double_t GetMean(Int_t axis = 1) const;
  /// Standard deviation along axis 1 or 2.
  Double_t GetStdDev(Int_t axis = 1) const;
  Double_t GetRMS(Int_t axis = 1) const { return GetStdDev(axis); }
  /// Statistical errors of mean and standard deviation.
  Double_t GetMeanError(Int_t axis = 1) const;
  Double_t GetStdDevError(Int_t axis = 1) const;

  /// Largest content below `maxval` within the axis ranges (or the value set by SetMaximum).
  virtual Double_t GetMaximum(Double_t maxval = 3.40282347e+38) const;
  /// Smallest content above `minval` within the axis ranges (or the value set by SetMinimum).
  virtual Double_t GetMinimum(Double_t minval = -3.40282347e+38) const;
  /// Global bin of the first largest / smallest content within the axis ranges.
  virtual Int_t GetMaximumBin() const;
  virtual Int_t GetMinimumBin() const;
  /// Fixes the plotted maximum/minimum (-1111 = automatic).
  virtual void SetMaximum(Double_t maximum = -1111) { fMaximum = maximum; }
  virtual void SetMinimum(Double_t minimum = -1111) { fMinimum = minimum; }
  Double_t GetMaximumStored() const { return fMaximum; }
  Double_t GetMinimumStored() const { return fMinimum; }
  Double_t GetNormFactor() const { return fNormFactor; }
  void SetNormFactor(Double_t factor = 1) { fNormFactor = factor; }

  /// Sum of the contents of the x bins in the axis range (1..nbins when none is set); option
  /// "width" multiplies each content by its bin width.
  virtual Double_t Integral(Option_t* option = "") const;
  /// Sum over x bins [binx1, binx2]: binx1 < 0 counts from 0; binx2 beyond the overflow or
  /// below binx1 counts to the overflow (ROOT's rules).
  virtual Double_t Integral(Int_t binx1, Int_t binx2, Option_t* option = "") const;
  /// Integral and its error sqrt(sum of squared bin errors).
  virtual Double_t IntegralAndError(Int_t binx1, Int_t binx2, Double_t& error,
                                    Option_t* option = "") const;
  /// Multiplies contents and errors by c (option "width": also divides by the bin width);
  /// turns Sumw2 on (unless option "nosw2"); the entries stay.
  virtual void Scale(Double_t c = 1, Option_t* option = "");
  /// Adds c times `other` bin by bin (under/overflows included). Refuses (prints an error,
  /// returns kFALSE, changes nothing) a null histogram, another dimension, or different
  /// binning (number of bins, limits or edges).
  virtual Bool_t Add(const TH1* other, Double_t c = 1);
  /// this = c1 h1 + c2 h2, with the same checks.
  virtual Bool_t Add(const TH1* h1, const TH1* h2, Double_t c1 = 1, Double_t c2 = 1);
  /// Linear interpolation between bin centres: the content of the first (last) bin below
  /// (above) the first (last) centre; NaN for NaN. For 2-D histograms it prints an error and
  /// returns 0 (use Interpolate(x, y)).
  virtual Double_t Interpolate(Double_t x) const;
  /// Bilinear interpolation of a 2-D histogram; error and 0 for 1-D.
  virtual Double_t Interpolate(Double_t x, Double_t y) const;

  /// Keeps per-bin sums of squared weights (initialised from |content| when there are
  /// entries); Sumw2(kFALSE) drops them.
  virtual void Sumw2(Bool_t flag = kTRUE);
  /// Number of stored squared-weight sums (0 or ncells).
  Int_t GetSumw2N() const { return static_cast<Int_t>(fSumw2.size()); }
  /// The per-bin squared-weight sums (empty without Sumw2).
  const std::vector<Double_t>& GetSumw2() const { return fSumw2; }
  /// Clears contents, errors, statistics and entries (binning and attributes stay).
  virtual void Reset(Option_t* option = "");

  /// Whether the statistics box is drawn.
  void SetStats(Bool_t stats = kTRUE);
  Bool_t GetStatOverflowsFlag() const { return fStatOverflows == kConsider; }
  void SetStatOverflows(EStatOverflows mode) { fStatOverflows = mode; }
  /// Default draw option.
  void SetOption(Option_t* option = "") { fOption = option ? option : ""; }
  Option_t* GetOption() const { return fOption.c_str(); }
  /// The list of associated objects (fits, statistics box from files); owned.
  TList* GetListOfFunctions() const { return fFunctions.get(); }

  /// The directory the histogram belongs to, or nullptr when its creator owns it.
  TDirectory* GetDirectory() const { return fDirectory; }
  /// Moves the histogram to `directory` (nullptr: detached, its creator owns it).
  void SetDirectory(TDirectory* directory);
  /// Attaches a histogram read from `directory`, unless TH1::AddDirectory(kFALSE).
  void DirectoryAutoAdd(TDirectory* directory) override;

  /// Draws into the current pad (making a canvas "c1" when there is none). Without "same" in
  /// the option the pad is cleared first; a statistics box named "stats" joins the pad unless
  /// the option has "same" (but not "sames"), SetStats(kFALSE) was called or gStyle's OptStat
  /// is 0.
  void Draw(Option_t* option = "") override;
  /// Copy (contents, errors, statistics, binning, attributes) named `newname` when given,
  /// attached to the current directory like a new histogram. The caller owns it when no
  /// directory is current.
  TObject* Clone(const char* newname = "") const override;
  void ls(Option_t* option = "") const override;
  /// Prints name, entries, mean and std deviation (option "all": every bin).
  virtual void Print(Option_t* option = "") const;

  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;

protected:
  TH1();
  /// 1-D histogram: nbins uniform bins (nbins <= 0 becomes 1 with a warning, as ROOT does; bad
  /// limits or edges throw std::invalid_argument, too many cells std::length_error).
  TH1(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup);
  /// 1-D histogram with variable bins given by nbins + 1 increasing edges.
  TH1(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins);
  TH1(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins);
  /// Copy (attaches to the current directory like a new histogram).
  TH1(const TH1& other);

  /// Storage access of the derived classes (bin = global bin in [0, ncells)).
  virtual Double_t RetrieveBinContent(Int_t bin) const = 0;
  virtual void UpdateBinContent(Int_t bin, Double_t content) = 0;
  /// Resizes the content storage to fNcells cells, all zero.
  virtual void ResizeContents() = 0;

  /// Attaches to the current directory when AddDirectory is on (replacing, with a warning, a
  /// histogram of the same name); called by the constructors of concrete classes.
  void AttachToCurrentDirectory(Bool_t replaceSameName);
  /// Sets up an axis-based histogram of `dimension`, fNcells and Sumw2 default.
  void InitCells(Int_t dimension);
  Bool_t StatOverflowsInStats() const;
  Bool_t CheckCompatible(const TH1* other, const char* where) const;
  /// Sum over a block of bins (x range, and y range for 2-D) of content (and of squared error).
  Double_t DoIntegral(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2, Double_t* error,
                      Option_t* option) const;

  /// How the class is stored (its attributes, axes, statistics, sums of squared weights and
  /// associated objects; the bin contents are stored by the derived classes).
  static const root::MemberTable<TH1>& Members();
  /// Checks after reading that the storage sizes agree with the axes.
  void CheckReadCells(root::ReadBuffer& buffer, std::size_t contentCells) const;

  Int_t fNcells = 0;                 ///< cells including under/overflows
  TAxis fXaxis;                      ///< x axis
  TAxis fYaxis;                      ///< y axis
  TAxis fZaxis;                      ///< z axis
  Short_t fBarOffset = 0;            ///< 1000 * bar offset
  Short_t fBarWidth = 1000;          ///< 1000 * bar width
  Double_t fEntries = 0;             ///< number of entries
  Double_t fTsumw = 0;               ///< sum of weights
  Double_t fTsumw2 = 0;              ///< sum of squared weights
  Double_t fTsumwx = 0;              ///< sum of weight * x
  Double_t fTsumwx2 = 0;             ///< sum of weight * x^2
  Double_t fMaximum = -1111;         ///< plotted maximum (-1111: automatic)
  Double_t fMinimum = -1111;         ///< plotted minimum (-1111: automatic)
  Double_t fNormFactor = 0;          ///< normalisation factor
  std::vector<Double_t> fContour;    ///< contour levels
  std::vector<Double_t> fSumw2;      ///< per-bin sums of squared weights, or empty
  std::string fOption;               ///< draw option
  std::unique_ptr<TList> fFunctions; ///< associated objects, owned
  Int_t fBinStatErrOpt = kNormal;    ///< bin error option
  Int_t fStatOverflows = kNeutral;   ///< use of under/overflows in statistics
  Int_t fDimension = 1;              ///< 1 or 2
  TDirectory* fDirectory = nullptr;  ///< owning directory, or nullptr

private:
  void ReadFunctions(root::ReadBuffer& buffer, const root::StreamerElement& element);
  void CopyFrom(const TH1& other);
};

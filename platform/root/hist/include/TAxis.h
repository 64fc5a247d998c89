#pragma once
// A histogram axis: binning (fixed or variable), range, title and drawing attributes.

#include "TAttAxis.h"
#include "TNamed.h"

#include <vector>

/// ROOT's TAxis (class version 10): `fNbins` bins over [fXmin, fXmax), uniform when `fXbins` is
/// empty, otherwise with the nbins + 1 increasing edges of `fXbins`. Bin 0 is the underflow and
/// bin nbins + 1 the overflow. A user range (SetRange/SetRangeUser) limits GetFirst/GetLast.
class TAxis : public TNamed, public TAttAxis {
public:
  /// Status bits stored in the TObject part, as ROOT numbers them.
  enum EStatusBits : UInt_t {
    kAxisRange = 1u << 11,   ///< a user range is set
    kCenterTitle = 1u << 12, ///< the title is centred
    kRotateTitle = 1u << 15, ///< the title is rotated
    kCenterLabels = 1u << 14 ///< labels are centred on bins
  };

  /// One bin over [0, 1].
  TAxis();
  /// `nbins` uniform bins over [xmin, xmax) (finite limits; throws std::invalid_argument).
  TAxis(Int_t nbins, Double_t xmin, Double_t xmax);
  /// `nbins` bins with the nbins + 1 finite edges `edges` (must not decrease; throws
  /// std::invalid_argument).
  TAxis(Int_t nbins, const Double_t* edges);
  ~TAxis() override;
  TAxis(const TAxis& other);
  TAxis& operator=(const TAxis& other);

  const char* ClassName() const override { return "TAxis"; }

  /// Re-bins: uniform bins, or variable bins from their edges (1 to 2^31 - 3 bins, finite
  /// limits, edges that do not decrease; throws std::invalid_argument otherwise). Resets the
  /// user range.
  void Set(Int_t nbins, Double_t xmin, Double_t xmax);
  void Set(Int_t nbins, const Double_t* edges);
  void Set(Int_t nbins, const Float_t* edges);

  /// Number of bins, limits.
  Int_t GetNbins() const { return fNbins; }
  Double_t GetXmin() const { return fXmin; }
  Double_t GetXmax() const { return fXmax; }
  /// The edges of variable bins (empty for uniform bins).
  const std::vector<Double_t>& GetXbins() const { return fXbins; }
  /// True when the bins are uniform.
  Bool_t IsVariableBinSize() const { return !fXbins.empty(); }

  /// Bin of x: 0 below fXmin, nbins + 1 at or above fXmax (and for NaN); inside, uniform bins
  /// use ROOT's formula 1 + int(nbins (x - xmin) / (xmax - xmin)) (so an x within rounding of an
  /// edge may land next to it, exactly as in ROOT) and variable bins the last edge <= x. The
  /// axis never extends, so FindBin equals FindFixBin.
  Int_t FindBin(Double_t x) const { return FindFixBin(x); }
  Int_t FindFixBin(Double_t x) const;
  /// Centre, low edge, upper edge and width of `bin` (under/overflow bins extrapolate the
  /// uniform width, as ROOT does).
  Double_t GetBinCenter(Int_t bin) const;
  Double_t GetBinLowEdge(Int_t bin) const;
  Double_t GetBinUpEdge(Int_t bin) const;
  Double_t GetBinWidth(Int_t bin) const;
  /// Copies the low edges of the bins 1..nbins into `edges`.
  void GetLowEdge(Double_t* edges) const;

  /// First and last bins of the user range (1 and nbins when none is set).
  Int_t GetFirst() const;
  Int_t GetLast() const;
  /// Sets the user range in bins (a reversed or empty range clears it, as ROOT does).
  void SetRange(Int_t first = 0, Int_t last = 0);
  /// Sets the user range to the bins holding [low, high], ROOT's edge corrections applied.
  void SetRangeUser(Double_t low, Double_t high);
  /// Clears the user range.
  void UnZoom() { SetRange(0, 0); }

  /// Title of the axis (shown along it).
  void SetTitle(const char* title = "") override { TNamed::SetTitle(title); }
  /// Centres the title along the axis.
  void CenterTitle(Bool_t center = kTRUE) { SetBit(kCenterTitle, center); }
  /// Rotates the title.
  void RotateTitle(Bool_t rotate = kTRUE) { SetBit(kRotateTitle, rotate); }
  /// Centres the labels on the bins.
  void CenterLabels(Bool_t center = kTRUE) { SetBit(kCenterLabels, center); }
  /// Time display of the labels.
  void SetTimeDisplay(Int_t value) { fTimeDisplay = value != 0; }
  Bool_t GetTimeDisplay() const { return fTimeDisplay; }
  void SetTimeFormat(const char* format = "") { fTimeFormat = format ? format : ""; }
  const char* GetTimeFormat() const { return fTimeFormat.c_str(); }

  /// True when both axes have the same number of bins, limits and edges.
  Bool_t HasSameBinning(const TAxis& other) const;

  /// Writes the TAxis record (version 10).
  void Streamer(root::WriteBuffer& buffer) const override;
  void CollectStreamerInfos(root::StreamerInfoSet& infos) const override;
  /// Reads an embedded TAxis record; throws root::IOError on bad data (a bin count below 1, edges
  /// that do not match it).
  void ReadAxis(root::ReadBuffer& buffer);
  /// How the class is stored (bin labels are not kept).
  static const root::MemberTable<TAxis>& Members();

private:
  void CheckBinning(root::ReadBuffer& buffer) const;

  Int_t fNbins = 1;             ///< number of bins
  Double_t fXmin = 0.0;         ///< low edge of the first bin
  Double_t fXmax = 1.0;         ///< upper edge of the last bin
  std::vector<Double_t> fXbins; ///< edges of variable bins, or empty
  Int_t fFirst = 0;             ///< first bin of the user range
  Int_t fLast = 0;              ///< last bin of the user range
  UShort_t fBits2 = 0;          ///< second status word
  Bool_t fTimeDisplay = kFALSE; ///< labels show times
  std::string fTimeFormat;      ///< time format of the labels
};

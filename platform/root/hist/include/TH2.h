#pragma once
// The common base of two-dimensional histograms.

#include "TH1.h"

/// ROOT's TH2 (class version 5): a TH1 over two axes with the extra statistics sums of y.
/// Global bin of (binx, biny) is binx + (nx + 2) * biny.
class TH2 : public TH1 {
public:
  ~TH2() override;

  using TH1::Fill;
  /// Fills (x, y) with weight 1. Returns the global bin, or -1 outside the axes when
  /// overflows do not count in the statistics.
  Int_t Fill(Double_t x, Double_t y) override;
  /// Fills (x, y) with weight w (a weight other than 1 turns Sumw2 on first).
  virtual Int_t Fill(Double_t x, Double_t y, Double_t w);

  /// Statistics: sums of w, w^2, w x, w x^2, w y, w y^2, w x y (see TH1::GetStats).
  void GetStats(Double_t* stats) const override;
  void PutStats(const Double_t* stats) override;
  /// Sum over the x and y ranges of the axes.
  Double_t Integral(Option_t* option = "") const override;
  using TH1::Integral;
  /// Sum over the block [binx1, binx2] x [biny1, biny2] (ROOT's range rules on each axis).
  virtual Double_t Integral(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2,
                            Option_t* option = "") const;
  virtual Double_t IntegralAndError(Int_t binx1, Int_t binx2, Int_t biny1, Int_t biny2,
                                    Double_t& error, Option_t* option = "") const;
  using TH1::IntegralAndError;
  /// Bilinear interpolation between the four nearest bin centres; coordinates beyond the
  /// outermost centres are clamped to them; NaN for NaN.
  Double_t Interpolate(Double_t x, Double_t y) const override;
  using TH1::Interpolate;
  void Reset(Option_t* option = "") override;
  Double_t GetScaleFactor() const { return fScalefactor; }

protected:
  TH2();
  TH2(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
      Double_t ylow, Double_t yup);
  TH2(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
      Double_t ylow, Double_t yup);
  TH2(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
      const Double_t* ybins);
  TH2(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
      const Double_t* ybins);
  TH2(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
      const Float_t* ybins);
  TH2(const TH2& other) = default;

  /// How the class is stored (the TH1 part and the sums of the y statistics).
  static const root::MemberTable<TH2>& Members();

  Double_t fScalefactor = 1; ///< scale factor
  Double_t fTsumwy = 0;      ///< sum of weight * y
  Double_t fTsumwy2 = 0;     ///< sum of weight * y^2
  Double_t fTsumwxy = 0;     ///< sum of weight * x * y
};

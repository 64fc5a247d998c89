#pragma once
// Drawing defaults, as far as the recorded graphics use them.

#include "Rtypes.h"
#include "TNamed.h"

/// The current style (never null).
#define gStyle (TStyle::Current())

/// ROOT's TStyle subset: which statistics a box shows and where the box goes (pad fractions:
/// the box's top-right corner at (StatX, StatY), size StatW x StatH), title display.
class TStyle : public TNamed {
public:
  TStyle();
  ~TStyle() override;

  const char* ClassName() const override { return "TStyle"; }
  /// The process-wide current style.
  static TStyle* Current();

  /// Statistics shown in boxes (ROOT's digit code; 0 = no box). Default 1111.
  Int_t GetOptStat() const { return fOptStat; }
  void SetOptStat(Int_t mode = 1) { fOptStat = mode; }
  Int_t GetOptFit() const { return fOptFit; }
  void SetOptFit(Int_t mode = 1) { fOptFit = mode; }
  Int_t GetOptTitle() const { return fOptTitle; }
  void SetOptTitle(Int_t title = 1) { fOptTitle = title; }
  Float_t GetStatX() const { return fStatX; }
  Float_t GetStatY() const { return fStatY; }
  Float_t GetStatW() const { return fStatW; }
  Float_t GetStatH() const { return fStatH; }
  void SetStatX(Float_t x = 0) { fStatX = x; }
  void SetStatY(Float_t y = 0) { fStatY = y; }
  void SetStatW(Float_t w = 0.19f) { fStatW = w; }
  void SetStatH(Float_t h = 0.1f) { fStatH = h; }
  /// Palette selection is recorded only.
  void SetPalette(Int_t palette = 1) { fPalette = palette; }
  Int_t GetPalette() const { return fPalette; }

private:
  Int_t fOptStat = 1111;
  Int_t fOptFit = 0;
  Int_t fOptTitle = 1;
  Float_t fStatX = 0.98f;
  Float_t fStatY = 0.935f;
  Float_t fStatW = 0.2f;
  Float_t fStatH = 0.16f;
  Int_t fPalette = 1;
};

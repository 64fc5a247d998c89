#pragma once
// The statistics box of a drawn histogram.

#include "Rtypes.h"
#include "TNamed.h"

#include <string>

/// ROOT's TPaveStats as far as it is recorded here: a box at pad fractions (x1, y1)-(x2, y2)
/// belonging to the histogram it describes, named "stats". Nothing is rendered.
class TPaveStats : public TNamed {
public:
  /// A box at (x1, y1)-(x2, y2) in pad fractions ("NDC" option) or user coordinates.
  TPaveStats(Double_t x1 = 0, Double_t y1 = 0, Double_t x2 = 0, Double_t y2 = 0,
             Option_t* option = "br");
  ~TPaveStats() override;

  const char* ClassName() const override { return "TPaveStats"; }

  Double_t GetX1NDC() const { return fX1NDC; }
  Double_t GetX2NDC() const { return fX2NDC; }
  Double_t GetY1NDC() const { return fY1NDC; }
  Double_t GetY2NDC() const { return fY2NDC; }
  void SetX1NDC(Double_t x1) { fX1NDC = x1; }
  void SetX2NDC(Double_t x2) { fX2NDC = x2; }
  void SetY1NDC(Double_t y1) { fY1NDC = y1; }
  void SetY2NDC(Double_t y2) { fY2NDC = y2; }
  /// Which statistics the box lists (ROOT's digit code, e.g. 1111).
  Int_t GetOptStat() const { return fOptStat; }
  void SetOptStat(Int_t mode = 1) { fOptStat = mode; }
  /// Fit information shown (ROOT's digit code).
  Int_t GetOptFit() const { return fOptFit; }
  void SetOptFit(Int_t mode = 1) { fOptFit = mode; }
  /// Text colour of the box.
  void SetTextColor(Color_t color) { fTextColor = color; }
  Color_t GetTextColor() const { return fTextColor; }
  /// The histogram the box describes.
  TObject* GetParent() const { return fParent; }
  void SetParent(TObject* parent) { fParent = parent; }
  /// The box option ("brNDC", ...).
  Option_t* GetOption() const { return fOption.c_str(); }

private:
  Double_t fX1NDC;
  Double_t fY1NDC;
  Double_t fX2NDC;
  Double_t fY2NDC;
  Int_t fOptStat = 1111;
  Int_t fOptFit = 0;
  Color_t fTextColor = 1;
  std::string fOption;
  TObject* fParent = nullptr;
};

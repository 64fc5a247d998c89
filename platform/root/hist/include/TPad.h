#pragma once
// A pad that records what is drawn in it.

#include "TVirtualPad.h"

#include <memory>
#include <string>
#include <vector>

/// ROOT's TPad: a rectangle of its mother pad (fractions xlow, ylow, xup, yup) that records
/// its primitives. Subpads made by Divide belong to the pad and are numbered from 1.
class TPad : public TVirtualPad {
public:
  /// A pad at the given fractions of the current pad; Draw() records it there.
  TPad(const char* name, const char* title, Double_t xlow, Double_t ylow, Double_t xup,
       Double_t yup, Color_t color = -1, Short_t bordersize = -1, Short_t bordermode = -2);
  ~TPad() override;
  TPad(const TPad&) = delete;
  TPad& operator=(const TPad&) = delete;

  const char* ClassName() const override { return "TPad"; }

  TVirtualPad* cd(Int_t subpad = 0) override;
  void Clear(Option_t* option = "") override;
  void Add(TObject* object, Option_t* option = "") override;
  TObject* AddOwned(std::unique_ptr<TObject> object, Option_t* option = "") override;
  void RecursiveRemove(TObject* object) override;
  void DeleteStatsOf(const TObject* histogram) override;
  TList* GetListOfPrimitives() const override { return fPrimitives.get(); }
  TObject* GetPrimitive(const char* name) const override;
  const char* GetPrimitiveOption(const TObject* object) const override;
  void Modified(Bool_t flag = kTRUE) override { fModified = flag; }
  Bool_t IsModified() const override { return fModified; }
  void Update() override;
  TCanvas* GetCanvas() const override { return fCanvas; }
  TVirtualPad* GetMother() const override { return fMother; }
  Int_t GetNumber() const override { return fNumber; }

  /// Records this pad in the current pad (it stays owned by its creator).
  void Draw(Option_t* option = "") override;
  /// Splits the pad into nx x ny subpads named "<name>_<n>", numbered 1..nx*ny row by row
  /// (previous primitives are cleared). Returns nothing; cd(n) selects a subpad.
  virtual void Divide(Int_t nx = 1, Int_t ny = 1, Float_t xmargin = 0.01f, Float_t ymargin = 0.01f,
                      Int_t color = 0);
  /// Position in the mother pad, as fractions.
  Double_t GetXlowNDC() const { return fXlowNDC; }
  Double_t GetYlowNDC() const { return fYlowNDC; }
  Double_t GetWNDC() const { return fWNDC; }
  Double_t GetHNDC() const { return fHNDC; }
  /// Axis scales and grids (recorded only).
  void SetLogx(Int_t value = 1) { fLogx = value; }
  void SetLogy(Int_t value = 1) { fLogy = value; }
  void SetLogz(Int_t value = 1) { fLogz = value; }
  Int_t GetLogx() const { return fLogx; }
  Int_t GetLogy() const { return fLogy; }
  Int_t GetLogz() const { return fLogz; }
  void SetGrid(Int_t valuex = 1, Int_t valuey = 1) {
    fGridx = valuex;
    fGridy = valuey;
  }
  void SetGridx(Int_t value = 1) { fGridx = value; }
  void SetGridy(Int_t value = 1) { fGridy = value; }
  Int_t GetGridx() const { return fGridx; }
  Int_t GetGridy() const { return fGridy; }
  /// Margins as fractions of the pad (recorded only).
  void SetLeftMargin(Float_t margin) { fLeftMargin = margin; }
  void SetRightMargin(Float_t margin) { fRightMargin = margin; }
  void SetTopMargin(Float_t margin) { fTopMargin = margin; }
  void SetBottomMargin(Float_t margin) { fBottomMargin = margin; }
  Float_t GetLeftMargin() const { return fLeftMargin; }
  Float_t GetRightMargin() const { return fRightMargin; }
  Float_t GetTopMargin() const { return fTopMargin; }
  Float_t GetBottomMargin() const { return fBottomMargin; }
  void SetFillColor(Color_t color) { fFillColor = color; }
  Color_t GetFillColor() const { return fFillColor; }

protected:
  /// A pad of `canvas` inside `mother` (nullptr for the canvas itself).
  TPad(const char* name, const char* title, TCanvas* canvas, TPad* mother, Double_t xlow,
       Double_t ylow, Double_t xup, Double_t yup);

private:
  struct Primitive {
    TObject* object;
    std::string option;
  };
  void Forget(TObject* object);
  bool ContainsPad(const TVirtualPad* pad) const;

  TCanvas* fCanvas;
  TPad* fMother;
  Int_t fNumber = 0;
  Double_t fXlowNDC;
  Double_t fYlowNDC;
  Double_t fWNDC;
  Double_t fHNDC;
  std::unique_ptr<TList> fPrimitives;
  std::vector<Primitive> fEntries;
  std::vector<std::unique_ptr<TObject>> fOwned;
  Bool_t fModified = kTRUE;
  Int_t fLogx = 0;
  Int_t fLogy = 0;
  Int_t fLogz = 0;
  Int_t fGridx = 0;
  Int_t fGridy = 0;
  Float_t fLeftMargin = 0.1f;
  Float_t fRightMargin = 0.1f;
  Float_t fTopMargin = 0.1f;
  Float_t fBottomMargin = 0.1f;
  Color_t fFillColor = 0;
};

#pragma once
// A top-level pad: the window that would be drawn.

#include "TPad.h"

#include <string>
#include <vector>

/// ROOT's TCanvas: a top-level pad of a given window size. Creating a canvas makes it the
/// current pad. Canvases made with new belong to their creator; the one Draw makes when no pad
/// exists ("c1") belongs to the process and lives until deleted or the program ends.
class TCanvas : public TPad {
public:
  /// A 700 x 500 canvas "c1".
  TCanvas();
  /// A canvas of the default size (`form` is accepted and ignored).
  TCanvas(const char* name, const char* title = "", Int_t form = 1);
  /// A canvas of ww x wh pixels.
  TCanvas(const char* name, const char* title, Int_t ww, Int_t wh);
  /// A canvas of ww x wh pixels at (wtopx, wtopy) on the screen.
  TCanvas(const char* name, const char* title, Int_t wtopx, Int_t wtopy, Int_t ww, Int_t wh);
  ~TCanvas() override;

  const char* ClassName() const override { return "TCanvas"; }

  /// The canvas "c1" made when something is drawn and no pad exists; it becomes gPad.
  static TCanvas* MakeDefCanvas();

  Int_t GetWw() const { return fWw; }
  Int_t GetWh() const { return fWh; }
  /// Nothing is displayed; recorded only.
  void SetWindowSize(UInt_t ww, UInt_t wh) {
    fWw = static_cast<Int_t>(ww);
    fWh = static_cast<Int_t>(wh);
  }
  /// "Saves" the canvas: no picture is written (nothing is rendered); the file name is
  /// recorded and an informational line is printed.
  void SaveAs(const char* filename = "", Option_t* option = "") const;
  void Print(const char* filename = "") const { SaveAs(filename); }
  /// The file names given to SaveAs/Print.
  const std::vector<std::string>& GetSavedNames() const { return fSavedNames; }

private:
  Int_t fWw = 700;
  Int_t fWh = 500;
  mutable std::vector<std::string> fSavedNames;
};

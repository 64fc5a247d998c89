#include "TCanvas.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Canvases made by MakeDefCanvas: owned here and deleted at the end of the program, unless
// their user deleted them first.
struct DefaultCanvases {
  std::vector<TCanvas*> canvases;
  ~DefaultCanvases() {
    while (!canvases.empty()) {
      delete canvases.back(); // the destructor removes it from the list
    }
  }
};

DefaultCanvases& Defaults() {
  static DefaultCanvases defaults;
  return defaults;
}

} // namespace

TCanvas::TCanvas() : TCanvas("c1", "c1", 700, 500) {}

TCanvas::TCanvas(const char* name, const char* title, Int_t /*form*/)
    : TCanvas(name, title, 700, 500) {}

TCanvas::TCanvas(const char* name, const char* title, Int_t ww, Int_t wh)
    : TPad(name, title, this, nullptr, 0.0, 0.0, 1.0, 1.0), fWw(ww), fWh(wh) {
  cd();
}

TCanvas::TCanvas(const char* name, const char* title, Int_t /*wtopx*/, Int_t /*wtopy*/, Int_t ww,
                 Int_t wh)
    : TCanvas(name, title, ww, wh) {}

TCanvas::~TCanvas() {
  auto& list = Defaults().canvases;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (gPad != nullptr && gPad->GetCanvas() == this) {
    gPad = nullptr;
  }
}

TCanvas* TCanvas::MakeDefCanvas() {
  auto* canvas = new TCanvas("c1", "c1", 700, 500);
  Defaults().canvases.push_back(canvas);
  return canvas;
}

void TCanvas::SaveAs(const char* filename, Option_t* /*option*/) const {
  const std::string name =
      filename != nullptr && *filename != '\0' ? filename : std::string(GetName()) + ".png";
  fSavedNames.push_back(name);
  std::printf(
      "Info in <TCanvas::SaveAs>: %s would be written (graphics are recorded, not rendered)\n",
      name.c_str());
}

/*
 * Holds a stats box named "stats" with NDC corners and an option. Its destructor removes it from
 * every live pad.
 */
#include "TPaveStats.h"

#include "TVirtualPad.h"

TPaveStats::TPaveStats(Double_t x1, Double_t y1, Double_t x2, Double_t y2, Option_t* option)
    : TNamed("stats", ""), fX1NDC(x1), fY1NDC(y1), fX2NDC(x2), fY2NDC(y2),
      fOption(option ? option : "") {}

TPaveStats::~TPaveStats() {
  TVirtualPad::RemoveFromAllPads(this);
}

#include "TStyle.h"

// Current returns one shared "Modern" style, created on first use.
TStyle::TStyle() : TNamed("Modern", "Modern Style") {}

TStyle::~TStyle() = default;

TStyle* TStyle::Current() {
  static TStyle style;
  return &style;
}

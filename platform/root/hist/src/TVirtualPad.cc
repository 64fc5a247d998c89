#include "TVirtualPad.h"

#include <algorithm>
#include <vector>

namespace {

// Every live pad, so that destroyed objects can be removed from all of them. Deliberately
// never destroyed: pads and histograms may die during static destruction.
std::vector<TVirtualPad*>& LivePads() {
  static auto* pads = new std::vector<TVirtualPad*>();
  return *pads;
}

} // namespace

TVirtualPad::TVirtualPad(const char* name, const char* title) : TNamed(name, title) {
  LivePads().push_back(this);
}

TVirtualPad::~TVirtualPad() {
  auto& pads = LivePads();
  pads.erase(std::remove(pads.begin(), pads.end(), this), pads.end());
  if (Pad() == this) {
    Pad() = nullptr;
  }
}

TVirtualPad*& TVirtualPad::Pad() {
  static TVirtualPad* current = nullptr;
  return current;
}

void TVirtualPad::RemoveFromAllPads(TObject* object) {
  const std::vector<TVirtualPad*> pads = LivePads();
  for (TVirtualPad* pad : pads) {
    if (std::find(LivePads().begin(), LivePads().end(), pad) != LivePads().end()) {
      pad->RecursiveRemove(object);
    }
  }
}

void TVirtualPad::RemoveStatsOfAllPads(const TObject* histogram) {
  const std::vector<TVirtualPad*> pads = LivePads();
  for (TVirtualPad* pad : pads) {
    if (std::find(LivePads().begin(), LivePads().end(), pad) != LivePads().end()) {
      pad->DeleteStatsOf(histogram);
    }
  }
}

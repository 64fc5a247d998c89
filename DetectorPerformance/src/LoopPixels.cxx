#include "DetectorPerformance/LoopPixels.h"

#include "TDirectory.h"
#include "TH1.h"
#include "TPaveStats.h"
#include "TVirtualPad.h"

#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

namespace {

/// "<pref><index, at least two digits><suffix>".
std::string SeriesName(const std::string& pref, unsigned int index, const std::string& suffix) {
  std::vector<char> text(pref.size() + suffix.size() + 16);
  std::snprintf(text.data(), text.size(), "%s%2.2u%s", pref.c_str(), index, suffix.c_str());
  return text.data();
}

/// The histogram `name` of the current directory, or nullptr (also when no directory is current).
TH1* FindInCurrentDirectory(const std::string& name) {
  TDirectory* directory = gDirectory;
  return directory == nullptr ? nullptr : directory->Get<TH1>(name.c_str());
}

/// Moves the current pad's statistics box aside and renames it, when there is one.
void MoveStatisticsBox() {
  if (gPad == nullptr)
    return;
  auto* stats = dynamic_cast<TPaveStats*>(gPad->GetPrimitive("stats"));
  if (stats == nullptr)
    return;
  stats->SetName("newstats");
  stats->SetX1NDC(0.8f);
  stats->SetX2NDC(0.9f);
  stats->SetY1NDC(0.6f);
  stats->SetY2NDC(0.75);
}

/// Draws the difference all − on-track (when `diff`) and overlays the on-track histogram.
void OverlayOnTrack(TH1& all, const std::string& pref, unsigned int index, bool diff) {
  TH1* onTrack = FindInCurrentDirectory(SeriesName(pref, index, "_OnTracks"));
  if (onTrack == nullptr)
    return;
  if (diff) {
    // The clone stays in the current directory, as ROOT's clones do.
    auto* noTrack = static_cast<TH1*>(all.Clone((std::string(all.GetName()) + "_NoTrack").c_str()));
    noTrack->Add(onTrack, -1.0);
    noTrack->Draw("");
  }
  onTrack->Draw("sames");
  onTrack->SetLineColor(632);
}

} // namespace

void LoopPixels(std::string pref, std::string suff, bool diff, unsigned int pi, unsigned int pf) {
  LoopPixels(std::move(pref), std::move(suff), diff, pi, pf, std::cin, std::cout);
}

void LoopPixels(std::string pref, std::string suff, bool diff, unsigned int pi, unsigned int pf,
                std::istream& answers, std::ostream& prompts) {
  const std::string suffix = suff.empty() ? "_All" : suff;
  constexpr unsigned int kLast = std::numeric_limits<unsigned int>::max();
  unsigned int p = pi;
  while (p <= pf) {
    TH1* histogram = FindInCurrentDirectory(SeriesName(pref, p, suffix));
    if (histogram == nullptr) {
      if (p == kLast)
        return; // going on would wrap around to 0
      ++p;
      continue;
    }
    histogram->Draw("");
    if (suff.empty()) {
      MoveStatisticsBox();
      OverlayOnTrack(*histogram, pref, p, diff);
    }
    if (gPad != nullptr) {
      gPad->Modified();
      gPad->Update();
    }
    prompts << "Hit <Enter> to continue, 'q' to quit, 'b' for Back" << std::endl;
    std::string answer;
    if (!std::getline(answers, answer)) {
      answer.clear();
      answers.clear(); // at the end of input every later prompt reads an empty answer too
    }
    if (answer == "q" || answer == "Q")
      return;
    if (answer == "b" || answer == "B") {
      if (p == 0)
        return; // going back from index 0 leaves the series
      --p;
    } else {
      if (p == kLast)
        return;
      ++p;
    }
  }
}

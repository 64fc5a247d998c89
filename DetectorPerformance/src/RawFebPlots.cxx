#include "DetectorPerformance/RawFebPlots.h"

#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"

#include "TH1D.h"
#include "TH1F.h"
#include "TH1I.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

/// printf-style formatting into a string.
template <class... Args> std::string Format(const char* format, Args const&... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::vector<char> text(static_cast<std::size_t>(size) + 1);
  std::snprintf(text.data(), text.size(), format, args...);
  return text.data();
}

} // namespace

namespace dprf {

RawFebPlots::RawFebPlots(std::string label, std::string suffix, bool detailed, fhicl::ParameterSet const&)
    : fLabel{std::move(label)}, fSuffix{std::move(suffix)}, fDetailed{detailed} {
  art::ServiceHandle<art::TFileService> files;
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip) {
    const std::string pix = ip < kBoard ? Format("_%2.2d", ip) : std::string("_F");
    const std::string pixelString = ip < kBoard ? Format(", px=%2.2d", ip) : std::string(" ");
    const std::string labelSuffix = Format("%s%s_%s", fLabel.c_str(), pix.c_str(), fSuffix.c_str());
    const std::string titleSuffix = Format("%s%s (%s)", fLabel.c_str(), pixelString.c_str(), fSuffix.c_str());
    const char* ls = labelSuffix.c_str();
    const char* ts = titleSuffix.c_str();
    hADC[ip] = files->make<TH1F>(Format("hADC_%s", ls).c_str(), Format("ADC Distribution for %s", ts).c_str(),
                                 100, -0.5, 4999.5);
    hADC_MZ[ip] = files->make<TH1F>(Format("hADC_MZ_%s", ls).c_str(),
                                    Format("ADC Distribution (Mid-Zoomed) for %s", ts).c_str(), 100, -0.5, 999.5);
    hADC_Z[ip] = files->make<TH1F>(Format("hADC_Z_%s", ls).c_str(),
                                   Format("ADC Distribution (Zoomed) for %s", ts).c_str(), 200, -0.5, 199.5);
    hDigitsPerEvent[ip] = files->make<TH1F>(Format("hDigitsPerEvent_%s", ls).c_str(),
                                            Format("Digits per event for %s", ts).c_str(), 100, -0.5, 99.5);
  }
  const std::string labelSuffix = Format("%s_%s", fLabel.c_str(), fSuffix.c_str());
  const std::string titleSuffix = Format("%s (%s)", fLabel.c_str(), fSuffix.c_str());
  const char* ls = labelSuffix.c_str();
  const char* ts = titleSuffix.c_str();
  hSumADC = files->make<TH1D>(Format("hSumADC_%s", ls).c_str(), Format("Sum of ADC vs. Pixel, %s", ts).c_str(),
                              33, -0.5, 32.5);
  hSumADC2 = files->make<TH1D>(Format("hSumADC2_%s", ls).c_str(), Format("Sum of ADC^2 vs. Pixel, %s", ts).c_str(),
                               33, -0.5, 32.5);
  hSumHits = files->make<TH1I>(Format("hSumHits_%s", ls).c_str(), Format("Sum of Hits vs. Pixel, %s", ts).c_str(),
                               33, -0.5, 32.5);
  Reset();
}

void RawFebPlots::FillSlot(float adc, unsigned int ip) {
  ++hitsPerEvent[ip];
  hADC[ip]->Fill(adc);
  hADC_MZ[ip]->Fill(adc);
  hADC_Z[ip]->Fill(adc);
}

void RawFebPlots::AddHit(float adc, unsigned int pixel) {
  // Slot 32 is the whole board: a pixel there would be counted twice, higher ones have no slot.
  if (pixel >= kBoard)
    throw std::out_of_range("RawFebPlots::AddHit of board \"" + fLabel + "\" (" + fSuffix + "): pixel " +
                            std::to_string(pixel) + " is outside 0..31");
  if (fDetailed) FillSlot(adc, pixel);
  FillSlot(adc, kBoard);
  const float adcSquared = adc * adc;
  hSumADC->Fill(pixel, adc);
  hSumADC2->Fill(pixel, adcSquared);
  hSumHits->Fill(pixel, 1.0);
  hSumADC->Fill(kBoard, adc);
  hSumADC2->Fill(kBoard, adcSquared);
  hSumHits->Fill(kBoard, 1.0);
}

void RawFebPlots::Reset() {
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip) hitsPerEvent[ip] = 0;
}

void RawFebPlots::FinishEvent() {
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip) hDigitsPerEvent[ip]->Fill(hitsPerEvent[ip]);
}

} // namespace dprf

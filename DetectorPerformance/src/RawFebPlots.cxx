/*
 * Books and fills ADC histograms for one front-end board through art's TFileService. Each slot
 * from FirstSlot() up to kSlots gets an ADC distribution at three ranges and a digits-per-event
 * count, and three per-pixel sums follow. The constructor first builds every name, refuses the
 * whole set if any name already exists in the module's directory, then makes the histograms in the
 * same order. AddHit fills per hit and counts hits per slot, FinishEvent books those counts, and
 * Reset zeroes them, so without Reset between events the counts carry over.
 */
#include "DetectorPerformance/RawFebPlots.h"

#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "art_root_io/TFileService.h"
#include "canvas/Utilities/Exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include "TH1D.h"
#include "TH1F.h"
#include "TH1I.h"

#include <cstdio>
#include <vector>

namespace {

/// printf-style formatting into a string.
template <class... Args> std::string Format(const char* format, Args const&... args) {
  // With a null buffer snprintf only returns the length needed, without the terminating NUL, hence
  // the + 1 below.
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::vector<char> text(static_cast<std::size_t>(size) + 1);
  std::snprintf(text.data(), text.size(), format, args...);
  return text.data();
}

/// Name, title and binning of one histogram.
struct Booking {
  std::string name, title;
  int bins;
  double low, high;
};

/// Makes the histogram of `booking` in the calling module's directory of `files`.
template <class Histogram> Histogram* Make(art::TFileService& files, const Booking& booking) {
  return files.make<Histogram>(booking.name.c_str(), booking.title.c_str(), booking.bins,
                               booking.low, booking.high);
}

} // namespace

namespace dprf {

RawFebPlots::RawFebPlots(std::string label, std::string suffix, bool detailed,
                         fhicl::ParameterSet const&)
    : fLabel{std::move(label)}, fSuffix{std::move(suffix)}, fDetailed{detailed} {
  art::ServiceHandle<art::TFileService> files;
  // Per slot hADC, hADC_MZ, hADC_Z and hDigitsPerEvent; then hSumADC, hSumADC2 and hSumHits.
  std::vector<Booking> bookings;
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip) {
    // Pixel slots get a two-digit suffix and the board slot gets "_F". For label "feb" and suffix
    // "3", slot 3 gives "hADC_feb_03_3" and the board gives "hADC_feb_F_3", whose title reads "feb
    // (3)" because of the blank pixel string.
    const std::string pix = ip < kBoard ? Format("_%2.2d", ip) : std::string("_F");
    const std::string pixelString = ip < kBoard ? Format(", px=%2.2d", ip) : std::string(" ");
    const std::string labelSuffix = Format("%s%s_%s", fLabel.c_str(), pix.c_str(), fSuffix.c_str());
    const std::string titleSuffix =
        Format("%s%s (%s)", fLabel.c_str(), pixelString.c_str(), fSuffix.c_str());
    const char* ls = labelSuffix.c_str();
    const char* ts = titleSuffix.c_str();
    bookings.push_back(
        {Format("hADC_%s", ls), Format("ADC Distribution for %s", ts), 100, -0.5, 4999.5});
    bookings.push_back({Format("hADC_MZ_%s", ls),
                        Format("ADC Distribution (Mid-Zoomed) for %s", ts), 100, -0.5, 999.5});
    bookings.push_back({Format("hADC_Z_%s", ls), Format("ADC Distribution (Zoomed) for %s", ts),
                        200, -0.5, 199.5});
    bookings.push_back(
        {Format("hDigitsPerEvent_%s", ls), Format("Digits per event for %s", ts), 100, -0.5, 99.5});
  }
  // The sums have 33 unit bins from -0.5, so pixel p lands in bin p + 1 and the board, filled at x
  // = kBoard, in bin 33.
  const std::string labelSuffix = Format("%s_%s", fLabel.c_str(), fSuffix.c_str());
  const std::string titleSuffix = Format("%s (%s)", fLabel.c_str(), fSuffix.c_str());
  const char* ls = labelSuffix.c_str();
  const char* ts = titleSuffix.c_str();
  bookings.push_back(
      {Format("hSumADC_%s", ls), Format("Sum of ADC vs. Pixel, %s", ts), 33, -0.5, 32.5});
  bookings.push_back(
      {Format("hSumADC2_%s", ls), Format("Sum of ADC^2 vs. Pixel, %s", ts), 33, -0.5, 32.5});
  bookings.push_back(
      {Format("hSumHits_%s", ls), Format("Sum of Hits vs. Pixel, %s", ts), 33, -0.5, 32.5});

  // A histogram made under a name the directory holds would replace that object there.
  TDirectory* directory = nullptr;
  {
    // The context restores the caller's current directory once cd() has moved into the module's
    // directory.
    const TDirectory::TContext keepCurrent;
    directory = files->cd();
  }
  for (const Booking& booking : bookings) {
    // Every name is checked before any histogram is made, so a refused set leaves nothing half
    // made.
    if (const TObject* existing = directory->FindObject(booking.name.c_str())) {
      throw art::Exception(art::errors::Configuration)
          << "RawFebPlots with label \"" << fLabel << "\" and suffix \"" << fSuffix
          << "\": " << existing->ClassName() << " \"" << booking.name << "\" already exists in "
          << directory->GetPath() << " (another plot set with the same label and suffix?)\n";
    }
  }

  // Consumes the bookings in the order they were pushed: four per slot, then the three sums.
  auto next = bookings.cbegin();
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip) {
    hADC[ip] = Make<TH1F>(*files, *next++);
    hADC_MZ[ip] = Make<TH1F>(*files, *next++);
    hADC_Z[ip] = Make<TH1F>(*files, *next++);
    hDigitsPerEvent[ip] = Make<TH1F>(*files, *next++);
  }
  hSumADC = Make<TH1D>(*files, *next++);
  hSumADC2 = Make<TH1D>(*files, *next++);
  hSumHits = Make<TH1I>(*files, *next);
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
  if (pixel >= kBoard) {
    // The post-increment makes only the first refused hit warn, while every refused hit is still
    // counted.
    if (fRefusedHits++ == 0) {
      mf::LogWarning("RawFebPlots")
          << "board \"" << fLabel << "\" (" << fSuffix << "): hit of pixel " << pixel
          << " refused: pixels are 0..31 (further refused hits are only counted)";
    }
    return;
  }
  if (fDetailed)
    FillSlot(adc, pixel);
  FillSlot(adc, kBoard);
  // Each accepted hit fills both its pixel bin and the board bin. ADC 10 at pixel 3 adds 10 to
  // bins 4 and 33 of hSumADC and 100 to those of hSumADC2.
  const float adcSquared = adc * adc;
  hSumADC->Fill(pixel, adc);
  hSumADC2->Fill(pixel, adcSquared);
  hSumHits->Fill(pixel, 1.0);
  hSumADC->Fill(kBoard, adc);
  hSumADC2->Fill(kBoard, adcSquared);
  hSumHits->Fill(kBoard, 1.0);
}

void RawFebPlots::Reset() {
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip)
    hitsPerEvent[ip] = 0;
}

// Fills each slot once per call with its count, so a count v lands in bin v + 1.
void RawFebPlots::FinishEvent() {
  for (unsigned int ip = FirstSlot(); ip < kSlots; ++ip)
    hDigitsPerEvent[ip]->Fill(hitsPerEvent[ip]);
}

} // namespace dprf

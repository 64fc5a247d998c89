#pragma once
// Histograms of one front-end board, made through the framework's file service.

#include <array>
#include <cstdint>
#include <string>

namespace fhicl {
class ParameterSet;
}

class TH1D;
class TH1F;
class TH1I;

namespace dprf {

/// ADC spectra per pixel (0..31) and for the whole board (index 32), digits per event, and
/// per-pixel sums of ADC, ADC squared and hits of one front-end board. The histograms are made
/// in the calling module's directory of art::TFileService, which owns and writes them.
class RawFebPlots {
public:
  /// Number of histogram slots: pixels 0..31 and the whole board.
  static constexpr unsigned int kSlots = 33;
  /// Slot of the whole board.
  static constexpr unsigned int kBoard = 32;

  /// Makes the histograms: the per-pixel ones only when `detailed`. `pset` is accepted and not
  /// read. Throws the framework's exception when the file service is not configured, and
  /// art::Exception (Configuration), making nothing, when the calling module's directory already
  /// holds an object named like one of the histograms (e.g. of another RawFebPlots with the same
  /// label and suffix), which would otherwise replace it.
  RawFebPlots(std::string label, std::string suffix, bool detailed,
              fhicl::ParameterSet const& pset);

  /// Counts and fills one hit of `pixel` (0..31) with pulse height `adc`. A pixel above 31 has
  /// no slot: its hit is refused, changing nothing but the count of refused hits; the first
  /// one of this plot set is reported with a warning (category "RawFebPlots").
  void AddHit(float adc, unsigned int pixel);
  /// Sets the hit counters to 0 (start of an event).
  void Reset();
  /// Fills the digits-per-event histograms with the hit counters (end of an event).
  void FinishEvent();

  /// The hits counted in slot `ip` since the last Reset.
  std::uint32_t HitsPerEvent(unsigned int ip) const { return hitsPerEvent.at(ip); }
  /// The histograms of slot `ip` (nullptr when the slot holds none).
  TH1F* ADC(unsigned int ip) const { return hADC.at(ip); }
  TH1F* ADCMidZoomed(unsigned int ip) const { return hADC_MZ.at(ip); }
  TH1F* ADCZoomed(unsigned int ip) const { return hADC_Z.at(ip); }
  TH1F* DigitsPerEvent(unsigned int ip) const { return hDigitsPerEvent.at(ip); }
  /// The per-pixel sums (x = pixel, 32 = whole board).
  TH1D* SumADC() const { return hSumADC; }
  TH1D* SumADC2() const { return hSumADC2; }
  TH1I* SumHits() const { return hSumHits; }
  bool Detailed() const { return fDetailed; }
  /// Hits refused by AddHit for a pixel above 31.
  std::uint64_t RefusedHits() const { return fRefusedHits; }

private:
  /// First slot that holds histograms: 0 when detailed, else the board slot.
  unsigned int FirstSlot() const { return fDetailed ? 0 : kBoard; }
  /// Counts the hit and fills the three ADC spectra of slot `ip`.
  void FillSlot(float adc, unsigned int ip);

  std::string fLabel;
  std::string fSuffix;
  std::array<std::uint32_t, kSlots> hitsPerEvent{};
  // The histograms belong to the file service's file.
  std::array<TH1F*, kSlots> hADC{};
  std::array<TH1F*, kSlots> hADC_MZ{};
  std::array<TH1F*, kSlots> hADC_Z{};
  std::array<TH1F*, kSlots> hDigitsPerEvent{};
  TH1D* hSumADC = nullptr;
  TH1D* hSumADC2 = nullptr;
  TH1I* hSumHits = nullptr;
  bool fDetailed;
  std::uint64_t fRefusedHits = 0;
};

} // namespace dprf

#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>
#include <ostream>
#include <vector>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace rawdata {

/// One channel's digitised pulse: FEB header bits, logical and DAQ channel, nano-slice version,
/// ADC samples, one TDC value and simulation bits (bit 31 marks a simulated digit).
class RawDigit {
public:
  /// FEB header bits at their defaults, no samples, one TDC value 0, channel and bits 0.
  RawDigit();
  /// A digit of the given channels, a copy of the samples and one TDC value; version 0.
  RawDigit(uint32_t channel, uint32_t daqchannel, std::vector<int16_t> adclist, int32_t tdc);
  RawDigit(const RawDigit&) = default;
  RawDigit& operator=(const RawDigit&) = default;
  virtual ~RawDigit() = default;

  /// Number of ADC samples.
  uint32_t NADC() const { return static_cast<uint32_t>(fADC.size()); }
  /// Sample i; an index out of range is reported on standard output and gives 0.
  int16_t ADC(uint32_t i) const;
  /// The pulse height by the nano-slice version's sample convention. Throws
  /// daqdataformats::DataFormatException for a version that is not allowed, for a sample count
  /// that differs from the version's and for versions without pre-triggered samples (4, 5).
  int16_t ADC() const;
  /// The digit's time in TDC counts (0 when the TDC list is empty).
  int32_t TDC() const;
  uint32_t Channel() const { return fChannel; }
  uint32_t DaqChannel() const { return fDaqChannel; }
  uint8_t Version() const { return fVersion; }

  void SetChannel(uint32_t channel) { fChannel = channel; }
  void SetDaqChannel(uint32_t daqchannel) { fDaqChannel = daqchannel; }
  void SetVersion(uint8_t version) { fVersion = version; }
  /// Sets sample i, first growing the samples with zeros to i+1 entries; never shrinks.
  void SetADC(uint32_t i, int16_t iADC);
  /// Makes the TDC list hold exactly the one value iTDC.
  void SetTDC(int32_t iTDC);
  /// Marks the digit as simulated (bit 31 of the simulation bits).
  void SetMC() { fMCBits |= kMCBit; }
  bool IsMC() const { return (fMCBits & kMCBit) != 0; }
  bool IsRealData() const { return !IsMC(); }

  uint8_t fFrameSequenceNumber = 1; ///< frame sequence number of the FEB header
  uint8_t fFEBStatus = 1;           ///< FEB status byte
  bool fDebugMode = false;          ///< FEB debug-mode flag
  bool fDataPresent = false;        ///< FEB data-present flag
  bool fLinkStatus = false;         ///< FEB link-status flag
  uint16_t fReserved = 1;           ///< reserved FEB header bits
  std::vector<int16_t> fADC;        ///< ADC samples in time order
  std::vector<int32_t> fTDC{0};     ///< exactly one value: the time in TDC counts
  uint8_t fVersion = 0;             ///< nano-slice version

private:
  friend struct ::DictionaryAccess<RawDigit>;

  static constexpr uint32_t kMCBit = 1u << 31;

  uint32_t fChannel = 0;    ///< logical (offline) channel
  uint32_t fDaqChannel = 0; ///< DAQ channel (diblock, DCM, FEB, pixel)
  uint32_t fMCBits = 0;     ///< simulation bits
};

/// Writes " Channel = " (real data only), " Version = " with the version byte as a character and
/// " NADC = ", each value right-aligned in width 5; leaves the stream fixed with precision 2.
std::ostream& operator<<(std::ostream& os, const RawDigit& digit);

} // namespace rawdata

ART_DECLARE_TYPE_NAME(rawdata::RawDigit);

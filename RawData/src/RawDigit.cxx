#include "RawData/RawDigit.h"
#include "DAQDataFormats/DataFormatException.h"
#include "DAQDataFormats/NanoSliceVersionConvention.h"

#include <cstdio>
#include <iomanip>
#include <string>
#include <utility>

namespace rawdata {

namespace {

/// Distance between the two samples of a double-correlated-sampling difference.
constexpr uint32_t kDCSDistance = 3;

/// The process-wide version table, built on first use.
const daqdataformats::NanoSliceVersionConvention& versionConvention() {
  static const daqdataformats::NanoSliceVersionConvention convention;
  return convention;
}

} // namespace

RawDigit::RawDigit() = default;

RawDigit::RawDigit(uint32_t channel, uint32_t daqchannel, std::vector<int16_t> adclist, int32_t tdc)
    : fADC(std::move(adclist)), fTDC{tdc}, fChannel(channel), fDaqChannel(daqchannel) {}

int16_t RawDigit::ADC(uint32_t i) const {
  if (i >= fADC.size()) {
    // Printed as unsigned: an index above 2^31 - 1 must not be shown as a negative number.
    std::printf("RawDigit::ADC(%u) out of range!\n", i);
    return 0;
  }
  return fADC[i];
}

int16_t RawDigit::ADC() const {
  // Simulated digits of version 0 may carry three samples; the first is the pulse height.
  if (IsMC() && fVersion == 0 && fADC.size() == 3) {
    return fADC[0];
  }
  const auto& convention = versionConvention();
  const uint32_t nSamples = convention.getNSamples(fVersion);
  const uint32_t nPretrig = convention.getNPretriggeredSamples(fVersion);
  const char* const function = __PRETTY_FUNCTION__; // made a string only when refusing
  const auto refuse = [&](const std::string& why) {
    return daqdataformats::DataFormatException(
        function, __FILE__, __LINE__,
        "NanoSlice Version " + std::to_string(fVersion) + " digit with " +
            std::to_string(fADC.size()) + " samples (channel " + std::to_string(fChannel) +
            ", DAQ channel " + std::to_string(fDaqChannel) + "): " + why,
        "", "");
  };
  if (fADC.size() != nSamples) {
    throw refuse("the version needs " + std::to_string(nSamples) + " samples");
  }
  if (fVersion == 0) {
    return fADC[0];
  }
  if (nPretrig < kDCSDistance || nSamples <= nPretrig) {
    throw refuse("the version has " + std::to_string(nPretrig) +
                 " pre-triggered samples, too few for a DCS pulse height");
  }
  // The DCS difference is taken in 16 bits and wraps like the hardware's.
  const auto peak = static_cast<uint16_t>(fADC[nPretrig]);
  const auto base = static_cast<uint16_t>(fADC[nPretrig - kDCSDistance]);
  return static_cast<int16_t>(static_cast<uint16_t>(peak - base));
}

int32_t RawDigit::TDC() const {
  return fTDC.empty() ? 0 : fTDC.front();
}

void RawDigit::SetADC(uint32_t i, int16_t iADC) {
  const size_t needed = static_cast<size_t>(i) + 1;
  if (fADC.size() < needed) {
    fADC.resize(needed, 0);
  }
  fADC[i] = iADC;
}

void RawDigit::SetTDC(int32_t iTDC) {
  fTDC.assign(1, iTDC);
}

std::ostream& operator<<(std::ostream& os, const RawDigit& digit) {
  os << std::fixed << std::setprecision(2);
  if (!digit.IsMC()) {
    os << " Channel = " << std::setw(5) << digit.Channel();
  }
  os << " Version = " << std::setw(5) << static_cast<char>(digit.Version());
  os << " NADC = " << std::setw(5) << digit.NADC();
  return os;
}

} // namespace rawdata

/*
 * Builds the raw-data products for event number n and compares products read back from a file
 * against them, field by field. The producer calls the Make functions to put the products, and the
 * checker calls them again with the event number it reads, so both sides agree whenever they see
 * the same n. DigitDifference names the first group of fields that differs, and SameTrigger
 * compares every trigger field it lists.
 */
#pragma once

// The raw-data products the round-trip test puts for event n, and their comparison through the
// classes' public interface (written without the class registry).

#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"

#include <string>
#include <vector>

namespace arttest {

inline std::vector<rawdata::RawDigit> MakeDigits(unsigned n) {
  std::vector<rawdata::RawDigit> digits;
  // Odd events get four digits and even events three, so the count itself tracks n; for example, n
  // = 5 gives i = 0 to 3.
  for (unsigned i = 0; i < 3 + n % 2; ++i) {
    // Worked example for n = 5, i = 1: the first argument is 5001, the second is 0x80000001, the
    // samples are {1, -7, 305} and the last argument is 321.
    rawdata::RawDigit digit(1000 * n + i, 0x80000000u + i,
                            {static_cast<short>(i), -7, static_cast<short>(300 + n)},
                            static_cast<int>(64 * n + i));
    // Version cycles 0, 1, 2, 0 over i, and odd i sets MC, so the digits within one event differ
    // in these bits.
    digit.SetVersion(static_cast<std::uint8_t>(i % 3));
    if (i % 2 == 1)
      digit.SetMC();
    digit.fDebugMode = i == 0;
    digit.fFEBStatus = static_cast<std::uint8_t>(i + 2);
    digit.fReserved = static_cast<std::uint16_t>(0xABC0 + n);
    digits.push_back(digit);
  }
  return digits;
}

inline std::vector<rawdata::RawTrigger> MakeTriggers(unsigned n) {
  rawdata::RawTrigger trigger;
  trigger.fTriggerHeader_Source = 3;
  trigger.fTriggerHeader_TriggerNumber = 0x0123456789ABCDEFull + n;
  // The high 32 bits are all set and n fills the low ones; for example, n = 3 gives
  // 0xFFFFFFFF00000003.
  trigger.fTriggerTimingMarker_TimeStart = 0xFFFFFFFF00000000ull | n;
  // The MC bit is set on even events only.
  trigger.fTriggerMask_MCBit = n % 2 == 0;
  trigger.fTriggerMask_Prescale = 17;
  return {trigger};
}

inline std::vector<rawdata::FlatDAQData> MakeFlat(unsigned n) {
  rawdata::FlatDAQData flat;
  for (unsigned i = 0; i < 40 + n; ++i)
    flat.fRawBuffer.push_back(static_cast<char>(i * 37));
  // The second entry is default-constructed, and the checker requires its buffer to be empty.
  return {flat, rawdata::FlatDAQData()};
}

inline rawdata::DAQHeader MakeHeader(unsigned n) {
  // The checker requires DetId() to be 2 and compares Status() with the Status() of this value.
  return rawdata::DAQHeader(2, 0xC0000000u | n);
}

/// Empty when equal, else what differs.
inline std::string DigitDifference(const rawdata::RawDigit& x, const rawdata::RawDigit& y) {
  // The checks run in a fixed order and the first mismatch returns, so only one group is named
  // even when several differ.
  if (x.Channel() != y.Channel())
    return "channel";
  if (x.DaqChannel() != y.DaqChannel())
    return "DAQ channel";
  if (x.IsMC() != y.IsMC())
    return "simulation bits";
  if (x.Version() != y.Version())
    return "version";
  if (x.fADC != y.fADC)
    return "ADC samples";
  if (x.fTDC != y.fTDC)
    return "TDC";
  // MakeDigits does not set fFrameSequenceNumber, fDataPresent or fLinkStatus, so these compare
  // whatever values the digits carry after construction.
  if (x.fFrameSequenceNumber != y.fFrameSequenceNumber || x.fFEBStatus != y.fFEBStatus ||
      x.fDebugMode != y.fDebugMode || x.fDataPresent != y.fDataPresent ||
      x.fLinkStatus != y.fLinkStatus || x.fReserved != y.fReserved) {
    return "FEB header bits";
  }
  return "";
}

inline bool SameTrigger(const rawdata::RawTrigger& x, const rawdata::RawTrigger& y) {
  // Fields that MakeTriggers leaves untouched are compared too, so they must also survive the
  // round trip unchanged.
  return x.fTriggerHeader_Source == y.fTriggerHeader_Source &&
         x.fTriggerHeader_SourceID == y.fTriggerHeader_SourceID &&
         x.fTriggerHeader_SourceSubID == y.fTriggerHeader_SourceSubID &&
         x.fTriggerHeader_TriggerNumber == y.fTriggerHeader_TriggerNumber &&
         x.fTriggerHeader_MasterTriggerNumber == y.fTriggerHeader_MasterTriggerNumber &&
         x.fTriggerTime_GenTime == y.fTriggerTime_GenTime &&
         x.fTriggerTime_ClockSource == y.fTriggerTime_ClockSource &&
         x.fTriggerTimingMarker_TimeStart == y.fTriggerTimingMarker_TimeStart &&
         x.fTriggerTimingMarker_ExtractionStart == y.fTriggerTimingMarker_ExtractionStart &&
         x.fTriggerRange_TriggerLength == y.fTriggerRange_TriggerLength &&
         x.fTriggerMask_MCBit == y.fTriggerMask_MCBit &&
         x.fTriggerMask_TMod == y.fTriggerMask_TMod &&
         x.fTriggerMask_TriggerType == y.fTriggerMask_TriggerType &&
         x.fTriggerMask_Prescale == y.fTriggerMask_Prescale;
}

} // namespace arttest

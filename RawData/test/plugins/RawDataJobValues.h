#pragma once

// The raw-data products the job test writes for event n (digits, triggers, DAQ headers as a list
// and alone, flat DAQ records), and their member-by-member comparisons (an empty result means
// equal). Every member takes values away from its default, at the ends of its type's range
// where a wrong type or sign would show.

#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace rawdatajob {

/// n + 1 headers: header k has detector -k - 1 and status 0x80000000 + 16 n + k, so the top bit
/// of the unsigned status and a negative detector both survive only if stored with their types.
inline std::vector<rawdata::DAQHeader> Headers(unsigned n) {
  std::vector<rawdata::DAQHeader> headers;
  for (unsigned k = 0; k <= n; ++k) {
    headers.emplace_back(-static_cast<int>(k) - 1, 0x80000000u + 16 * n + k);
  }
  return headers;
}

/// The header put on its own in event n: the smallest detector identity raised by n, the
/// largest status lowered by n.
inline rawdata::DAQHeader SingleHeader(unsigned n) {
  return rawdata::DAQHeader(-2147483647 - 1 + static_cast<int>(n), 0xFFFFFFFFu - n);
}

/// The first differing member, or an empty text.
inline std::string HeaderDifference(const rawdata::DAQHeader& a, const rawdata::DAQHeader& b) {
  if (a.Status() != b.Status())
    return "status";
  if (a.DetId() != b.DetId())
    return "detector";
  return {};
}

/// The members of one digit.
struct DigitRow {
  uint8_t frameSequenceNumber;
  uint8_t febStatus;
  bool debugMode;
  bool dataPresent;
  bool linkStatus;
  uint16_t reserved;
  std::vector<int16_t> adc;
  int32_t tdc;
  uint8_t version;
  uint32_t channel;
  uint32_t daqChannel;
  bool mc;
};

/// Samples at both ends of 16 bits and none at all, unsigned members with their top bit set.
inline const DigitRow kDigitRows[] = {
    {201,
     0x5A,
     true,
     true,
     true,
     0xBEEF,
     {-32768, 32767, -1, 0, 1234},
     -123456789,
     3,
     0xFFFFFFF0u,
     0x12345678u,
     true},
    {2, 0xA5, false, true, false, 0x8001, {7}, 2147483647, 0xC1, 2147483648u, 0x00ABCDEFu, false},
    {255, 0, true, false, true, 65535, {}, -1, 255, 7, 0xFFFFFF00u, true},
};
inline constexpr unsigned kDigitRowCount = sizeof(kDigitRows) / sizeof(kDigitRows[0]);

/// n + 2 digits: digit k has the members of row k % kDigitRowCount, its DAQ channel raised by n.
inline std::vector<rawdata::RawDigit> Digits(unsigned n) {
  std::vector<rawdata::RawDigit> digits;
  for (unsigned k = 0; k < n + 2; ++k) {
    const DigitRow& row = kDigitRows[k % kDigitRowCount];
    rawdata::RawDigit digit(row.channel, row.daqChannel + n, row.adc, row.tdc);
    digit.fFrameSequenceNumber = row.frameSequenceNumber;
    digit.fFEBStatus = row.febStatus;
    digit.fDebugMode = row.debugMode;
    digit.fDataPresent = row.dataPresent;
    digit.fLinkStatus = row.linkStatus;
    digit.fReserved = row.reserved;
    digit.SetVersion(row.version);
    if (row.mc)
      digit.SetMC();
    digits.push_back(digit);
  }
  return digits;
}

/// The first differing member, or an empty text.
inline std::string DigitDifference(const rawdata::RawDigit& a, const rawdata::RawDigit& b) {
  if (a.fFrameSequenceNumber != b.fFrameSequenceNumber)
    return "frame sequence number";
  if (a.fFEBStatus != b.fFEBStatus)
    return "FEB status";
  if (a.fDebugMode != b.fDebugMode)
    return "debug mode";
  if (a.fDataPresent != b.fDataPresent)
    return "data present";
  if (a.fLinkStatus != b.fLinkStatus)
    return "link status";
  if (a.fReserved != b.fReserved)
    return "reserved bits";
  if (a.fADC != b.fADC)
    return "ADC samples";
  if (a.fTDC != b.fTDC)
    return "TDC values";
  if (a.Version() != b.Version())
    return "version";
  if (a.Channel() != b.Channel())
    return "channel";
  if (a.DaqChannel() != b.DaqChannel())
    return "DAQ channel";
  if (a.IsMC() != b.IsMC())
    return "simulation bit";
  return {};
}

/// Two triggers with every member different; 64-bit members above 2^63 and at 2^64 - 1.
inline rawdata::RawTrigger TriggerRow(unsigned row) {
  rawdata::RawTrigger trigger;
  if (row == 0) {
    trigger.fTriggerHeader_Source = 0xF1;
    trigger.fTriggerHeader_SourceID = 0xFFFE;
    trigger.fTriggerHeader_SourceSubID = 0x80;
    trigger.fTriggerHeader_TriggerNumber = 0xFEDCBA9876543210ull;
    trigger.fTriggerHeader_MasterTriggerNumber = 1;
    trigger.fTriggerTime_GenTime = (1ull << 40) + 3;
    trigger.fTriggerTime_ClockSource = 250;
    trigger.fTriggerTimingMarker_TimeStart = 0x123456789ABCDEF0ull;
    trigger.fTriggerTimingMarker_ExtractionStart = 0x8000000000000001ull;
    trigger.fTriggerRange_TriggerLength = 4294967295u;
    trigger.fTriggerMask_MCBit = true;
    trigger.fTriggerMask_TMod = 0x7F;
    trigger.fTriggerMask_TriggerType = 0xC8;
    trigger.fTriggerMask_Prescale = 0x80000001u;
  } else {
    trigger.fTriggerHeader_Source = 1;
    trigger.fTriggerHeader_SourceID = 1;
    trigger.fTriggerHeader_SourceSubID = 255;
    trigger.fTriggerHeader_TriggerNumber = 2;
    trigger.fTriggerHeader_MasterTriggerNumber = 0xFFFFFFFFFFFFFFFFull;
    trigger.fTriggerTime_GenTime = 5;
    trigger.fTriggerTime_ClockSource = 1;
    trigger.fTriggerTimingMarker_TimeStart = 0x100000005ull;
    trigger.fTriggerTimingMarker_ExtractionStart = 9;
    trigger.fTriggerRange_TriggerLength = 550;
    trigger.fTriggerMask_MCBit = false;
    trigger.fTriggerMask_TMod = 3;
    trigger.fTriggerMask_TriggerType = 2;
    trigger.fTriggerMask_Prescale = 1;
  }
  return trigger;
}

/// n + 1 triggers: trigger k is row k % 2 with its trigger number raised by n.
inline std::vector<rawdata::RawTrigger> Triggers(unsigned n) {
  std::vector<rawdata::RawTrigger> triggers;
  for (unsigned k = 0; k <= n; ++k) {
    rawdata::RawTrigger trigger = TriggerRow(k % 2);
    trigger.fTriggerHeader_TriggerNumber += n;
    triggers.push_back(trigger);
  }
  return triggers;
}

/// The first differing member, or an empty text.
inline std::string TriggerDifference(const rawdata::RawTrigger& a, const rawdata::RawTrigger& b) {
  if (a.fTriggerHeader_Source != b.fTriggerHeader_Source)
    return "header source";
  if (a.fTriggerHeader_SourceID != b.fTriggerHeader_SourceID)
    return "header source identity";
  if (a.fTriggerHeader_SourceSubID != b.fTriggerHeader_SourceSubID)
    return "header source sub-identity";
  if (a.fTriggerHeader_TriggerNumber != b.fTriggerHeader_TriggerNumber)
    return "trigger number";
  if (a.fTriggerHeader_MasterTriggerNumber != b.fTriggerHeader_MasterTriggerNumber)
    return "master trigger number";
  if (a.fTriggerTime_GenTime != b.fTriggerTime_GenTime)
    return "generation time";
  if (a.fTriggerTime_ClockSource != b.fTriggerTime_ClockSource)
    return "clock source";
  if (a.fTriggerTimingMarker_TimeStart != b.fTriggerTimingMarker_TimeStart)
    return "timing marker start";
  if (a.fTriggerTimingMarker_ExtractionStart != b.fTriggerTimingMarker_ExtractionStart)
    return "timing marker extraction start";
  if (a.fTriggerRange_TriggerLength != b.fTriggerRange_TriggerLength)
    return "trigger length";
  if (a.fTriggerMask_MCBit != b.fTriggerMask_MCBit)
    return "mask simulation bit";
  if (a.fTriggerMask_TMod != b.fTriggerMask_TMod)
    return "mask trigger module";
  if (a.fTriggerMask_TriggerType != b.fTriggerMask_TriggerType)
    return "mask trigger type";
  if (a.fTriggerMask_Prescale != b.fTriggerMask_Prescale)
    return "mask prescale";
  return {};
}

/// A record holding the given byte values.
inline rawdata::FlatDAQData Record(std::initializer_list<unsigned char> bytes) {
  rawdata::FlatDAQData record;
  record.fRawBuffer.assign(bytes.begin(), bytes.end());
  return record;
}

/// Three records: bytes with the top bit set and zero bytes inside and at the end, ending in
/// n; an empty record; every byte value from 0 to 255 in turn.
inline std::vector<rawdata::FlatDAQData> Records(unsigned n) {
  std::vector<rawdata::FlatDAQData> records{
      Record({0x00, 0xFF, 0x80, 0x7F, 0x01, 'D', 'A', 'Q', 0x00, static_cast<unsigned char>(n)}),
      Record({}), Record({})};
  for (unsigned value = 0; value < 256; ++value) {
    records[2].fRawBuffer.push_back(static_cast<char>(value));
  }
  return records;
}

/// The first differing byte, or an empty text.
inline std::string RecordDifference(const rawdata::FlatDAQData& a, const rawdata::FlatDAQData& b) {
  if (a.fRawBuffer.size() != b.fRawBuffer.size())
    return "byte count";
  for (std::size_t i = 0; i < a.fRawBuffer.size(); ++i) {
    if (a.fRawBuffer[i] != b.fRawBuffer[i])
      return "byte " + std::to_string(i);
  }
  return {};
}

} // namespace rawdatajob

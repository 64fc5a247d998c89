// pennick: registers the raw-data classes, their containers and product wrappers with the class
// registry while the library is loaded.

#include "RawData/DAQHeader.h"
#include "RawData/FlatDAQData.h"
#include "RawData/RawDigit.h"
#include "RawData/RawTrigger.h"
#include "art_root_io/FrameworkDictionary.h"
#include "root/persist/Dictionary.h"

#include <vector>

/// Describes the raw-data classes with non-public members.
template <> struct DictionaryAccess<rawdata::RawDigit> {
  // Lists every RawDigit field in declaration order. The friend declaration in RawDigit lets this
  // specialisation take pointers to the three private fields, which are flagged kPrivate. The
  // static kMCBit is not a field and is left out.
  static root::persist::DictionaryEntry Describe() {
    using rawdata::RawDigit;
    constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
    // fADC and fTDC are named by the short and int vector types registered in AllDescriptions, so
    // their element types match those entries.
    return root::persist::Class<RawDigit>("rawdata::RawDigit", 15)
        .Member("fFrameSequenceNumber", &RawDigit::fFrameSequenceNumber)
        .Member("fFEBStatus", &RawDigit::fFEBStatus)
        .Member("fDebugMode", &RawDigit::fDebugMode)
        .Member("fDataPresent", &RawDigit::fDataPresent)
        .Member("fLinkStatus", &RawDigit::fLinkStatus)
        .Member("fReserved", &RawDigit::fReserved)
        .Member("fADC", &RawDigit::fADC, "std::vector<short>")
        .Member("fTDC", &RawDigit::fTDC, "std::vector<int>")
        .Member("fVersion", &RawDigit::fVersion)
        .Member("fChannel", &RawDigit::fChannel, {}, kPrivate)
        .Member("fDaqChannel", &RawDigit::fDaqChannel, {}, kPrivate)
        .Member("fMCBits", &RawDigit::fMCBits, {}, kPrivate)
        .Entry();
  }
};

// DAQHeader keeps both of its fields private, so it also needs the friend specialisation to be
// described.
template <> struct DictionaryAccess<rawdata::DAQHeader> {
  static root::persist::DictionaryEntry Describe() {
    using rawdata::DAQHeader;
    constexpr auto kPrivate = TDataMember::EAccess::kPrivate;
    return root::persist::Class<DAQHeader>("rawdata::DAQHeader", 11)
        .Member("fStatus", &DAQHeader::fStatus, {}, kPrivate)
        .Member("fDetId", &DAQHeader::fDetId, {}, kPrivate)
        .Entry();
  }
};

namespace rawdata {

namespace {

// RawTrigger and FlatDAQData have only public fields, so plain functions describe them without a
// DictionaryAccess specialisation.
root::persist::DictionaryEntry RawTriggerClass() {
  // The five 64-bit fields are named ULong64_t; the narrower fields are passed without a type
  // name.
  return root::persist::Class<RawTrigger>("rawdata::RawTrigger", 10)
      .Member("fTriggerHeader_Source", &RawTrigger::fTriggerHeader_Source)
      .Member("fTriggerHeader_SourceID", &RawTrigger::fTriggerHeader_SourceID)
      .Member("fTriggerHeader_SourceSubID", &RawTrigger::fTriggerHeader_SourceSubID)
      .Member("fTriggerHeader_TriggerNumber", &RawTrigger::fTriggerHeader_TriggerNumber,
              "ULong64_t")
      .Member("fTriggerHeader_MasterTriggerNumber", &RawTrigger::fTriggerHeader_MasterTriggerNumber,
              "ULong64_t")
      .Member("fTriggerTime_GenTime", &RawTrigger::fTriggerTime_GenTime, "ULong64_t")
      .Member("fTriggerTime_ClockSource", &RawTrigger::fTriggerTime_ClockSource)
      .Member("fTriggerTimingMarker_TimeStart", &RawTrigger::fTriggerTimingMarker_TimeStart,
              "ULong64_t")
      .Member("fTriggerTimingMarker_ExtractionStart",
              &RawTrigger::fTriggerTimingMarker_ExtractionStart, "ULong64_t")
      .Member("fTriggerRange_TriggerLength", &RawTrigger::fTriggerRange_TriggerLength)
      .Member("fTriggerMask_MCBit", &RawTrigger::fTriggerMask_MCBit)
      .Member("fTriggerMask_TMod", &RawTrigger::fTriggerMask_TMod)
      .Member("fTriggerMask_TriggerType", &RawTrigger::fTriggerMask_TriggerType)
      .Member("fTriggerMask_Prescale", &RawTrigger::fTriggerMask_Prescale)
      .Entry();
}

root::persist::DictionaryEntry FlatDAQDataClass() {
  // The byte buffer is named std::vector<char>, which AllDescriptions registers below.
  return root::persist::Class<FlatDAQData>("rawdata::FlatDAQData", 10)
      .Member("fRawBuffer", &FlatDAQData::fRawBuffer, "std::vector<char>")
      .Entry();
}

/// Every description of this dictionary, in registration order.
std::vector<root::persist::DictionaryEntry> AllDescriptions() {
  using root::persist::Vector;
  // The order is classes first, then the vectors that name them as elements, then the product
  // wrappers that name those vectors.
  std::vector<root::persist::DictionaryEntry> all;
  all.push_back(DictionaryAccess<RawDigit>::Describe());
  all.push_back(RawTriggerClass());
  all.push_back(DictionaryAccess<DAQHeader>::Describe());
  all.push_back(FlatDAQDataClass());
  all.push_back(
      Vector<std::vector<RawDigit>>("std::vector<rawdata::RawDigit>", "rawdata::RawDigit"));
  all.push_back(
      Vector<std::vector<RawTrigger>>("std::vector<rawdata::RawTrigger>", "rawdata::RawTrigger"));
  all.push_back(
      Vector<std::vector<DAQHeader>>("std::vector<rawdata::DAQHeader>", "rawdata::DAQHeader"));
  all.push_back(Vector<std::vector<FlatDAQData>>("std::vector<rawdata::FlatDAQData>",
                                                 "rawdata::FlatDAQData"));
  // The int and short vectors also answer to their fixed-width names through aliases, matching
  // RawDigit's int32_t and int16_t members.
  all.push_back(Vector<std::vector<int>>("std::vector<int>", "int", {"std::vector<int32_t>"}));
  all.push_back(
      Vector<std::vector<short>>("std::vector<short>", "short", {"std::vector<int16_t>"}));
  // Registered only as the member type of FlatDAQData; it gets no wrapper of its own.
  all.push_back(Vector<std::vector<char>>("std::vector<char>", "char"));

  using art::root_io::Wrapper;
  // Each wrapper takes just the registered name of its product type, and each of the four class
  // vectors gets one.
  all.push_back(Wrapper<std::vector<RawDigit>>("std::vector<rawdata::RawDigit>"));
  all.push_back(Wrapper<std::vector<RawTrigger>>("std::vector<rawdata::RawTrigger>"));
  all.push_back(Wrapper<std::vector<DAQHeader>>("std::vector<rawdata::DAQHeader>"));
  all.push_back(Wrapper<std::vector<FlatDAQData>>("std::vector<rawdata::FlatDAQData>"));
  // DAQHeader is the only class here that also gets a wrapper as a single object, not only inside
  // a vector.
  all.push_back(Wrapper<DAQHeader>("rawdata::DAQHeader"));
  return all;
}

// Built once when this file's statics are initialised; AllDescriptions returns its list by value
// into the constructor.
const root::persist::Dictionary registrations(AllDescriptions());

} // namespace

} // namespace rawdata

// Raw-data objects written member by member into a ROOT file through their dictionary, read
// back by our reader and by jsroot.
#include "DictionaryTestHelpers.h"
#include "RawData/DAQHeader.h"
#include "RawData/RawTrigger.h"
#include "TFile.h"
#include "TTree.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Fixture whose Library() returns DICTIONARY_LIBRARY. That macro is defined outside this file.
class StoredRawDataTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

/// The trigger of entry `entry`; every member distinct, values below 2^53 so that jsroot's
/// numbers hold them exactly.
rawdata::RawTrigger TriggerOf(int entry) {
  rawdata::RawTrigger trigger;
  trigger.fTriggerHeader_Source = static_cast<uint8_t>(1 + entry);
  trigger.fTriggerHeader_SourceID = static_cast<uint16_t>(40000 + entry);
  trigger.fTriggerHeader_SourceSubID = static_cast<uint8_t>(200 + entry);
  // 5000000000 needs more than 32 bits, so a member stored narrower would lose the top bits.
  trigger.fTriggerHeader_TriggerNumber = 5000000000ull + static_cast<uint64_t>(entry);
  trigger.fTriggerHeader_MasterTriggerNumber = 7ull * static_cast<uint64_t>(entry);
  trigger.fTriggerTime_GenTime = (1ull << 40) + static_cast<uint64_t>(entry);
  trigger.fTriggerTime_ClockSource = static_cast<uint8_t>(3 * entry);
  // Just above 2^32, so the stored TDCT0 of entry e would be 5 + e.
  trigger.fTriggerTimingMarker_TimeStart = (1ull << 32) + 5 + static_cast<uint64_t>(entry);
  trigger.fTriggerTimingMarker_ExtractionStart = 123456789ull + static_cast<uint64_t>(entry);
  // Above 2^31, so this value only survives if the member is stored unsigned.
  trigger.fTriggerRange_TriggerLength = 4000000000u + static_cast<uint32_t>(entry);
  // Alternates the flag: odd entries (1 and 3) are true, even ones false.
  trigger.fTriggerMask_MCBit = entry % 2 == 1;
  trigger.fTriggerMask_TMod = static_cast<uint8_t>(9 + entry);
  trigger.fTriggerMask_TriggerType = static_cast<uint8_t>(entry);
  trigger.fTriggerMask_Prescale = 100u * static_cast<uint32_t>(entry);
  return trigger;
}

void ExpectSameTrigger(const rawdata::RawTrigger& a, const rawdata::RawTrigger& b) {
  EXPECT_EQ(a.fTriggerHeader_Source, b.fTriggerHeader_Source);
  EXPECT_EQ(a.fTriggerHeader_SourceID, b.fTriggerHeader_SourceID);
  EXPECT_EQ(a.fTriggerHeader_SourceSubID, b.fTriggerHeader_SourceSubID);
  EXPECT_EQ(a.fTriggerHeader_TriggerNumber, b.fTriggerHeader_TriggerNumber);
  EXPECT_EQ(a.fTriggerHeader_MasterTriggerNumber, b.fTriggerHeader_MasterTriggerNumber);
  EXPECT_EQ(a.fTriggerTime_GenTime, b.fTriggerTime_GenTime);
  EXPECT_EQ(a.fTriggerTime_ClockSource, b.fTriggerTime_ClockSource);
  EXPECT_EQ(a.fTriggerTimingMarker_TimeStart, b.fTriggerTimingMarker_TimeStart);
  EXPECT_EQ(a.fTriggerTimingMarker_ExtractionStart, b.fTriggerTimingMarker_ExtractionStart);
  EXPECT_EQ(a.fTriggerRange_TriggerLength, b.fTriggerRange_TriggerLength);
  EXPECT_EQ(a.fTriggerMask_MCBit, b.fTriggerMask_MCBit);
  EXPECT_EQ(a.fTriggerMask_TMod, b.fTriggerMask_TMod);
  EXPECT_EQ(a.fTriggerMask_TriggerType, b.fTriggerMask_TriggerType);
  EXPECT_EQ(a.fTriggerMask_Prescale, b.fTriggerMask_Prescale);
}

TEST_F(StoredRawDataTest, TriggersAndHeadersSurviveAFile) {
  // Scratch file in the system temp directory. It is removed once both readers are done.
  const std::string path =
      (std::filesystem::temp_directory_path() / "stored_raw_data.root").string();
  constexpr int kEntries = 5;
  {
    TFile file(path.c_str(), "RECREATE");
    // ROOT attaches a tree made while a file is current to that file, and the file deletes it, so
    // the tree is not deleted here.
    auto* tree = new TTree("raw", "raw-data records");
    rawdata::RawTrigger trigger;
    rawdata::DAQHeader header;
    // Branch needs the address of a pointer to the object. These locals must stay alive through
    // every Fill.
    auto* triggerPointer = &trigger;
    auto* headerPointer = &header;
    // Buffer size 32000 and split level 99: each member gets its own sub-branch, which the jsroot
    // check below relies on.
    tree->Branch("trigger", "rawdata::RawTrigger", &triggerPointer, 32000, 99);
    tree->Branch("header", "rawdata::DAQHeader", &headerPointer, 32000, 99);
    for (int entry = 0; entry < kEntries; ++entry) {
      // Assigns into the same objects the branches point at, so each Fill stores this entry's
      // values.
      trigger = TriggerOf(entry);
      // 0xF0000000 + entry has the top bit set, so a signed status would show up as negative.
      header = rawdata::DAQHeader(2 + entry, 0xF0000000u + static_cast<unsigned>(entry));
      tree->Fill();
    }
    // Writes the tree to the file before closing it.
    file.Write();
    file.Close();
  }
  {
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie());
    auto* tree = file.Get<TTree>("raw");
    ASSERT_NE(tree, nullptr);
    // Null pointers let ROOT allocate the objects when the first entry is read. That is why they
    // are freed through TClass afterwards.
    rawdata::RawTrigger* trigger = nullptr;
    rawdata::DAQHeader* header = nullptr;
    // SetBranchAddress returns 0 on success.
    ASSERT_EQ(tree->SetBranchAddress("trigger", &trigger), 0);
    ASSERT_EQ(tree->SetBranchAddress("header", &header), 0);
    for (int entry = 0; entry < kEntries; ++entry) {
      SCOPED_TRACE(entry);
      // GetEntry returns the bytes read, which is 0 for a missing entry.
      ASSERT_GT(tree->GetEntry(entry), 0);
      ExpectSameTrigger(*trigger, TriggerOf(entry));
      EXPECT_EQ(header->DetId(), 2 + entry);
      EXPECT_EQ(header->Status(), 0xF0000000u + static_cast<unsigned>(entry));
    }
    // Frees the objects ROOT allocated, through their class's destructor.
    TClass::GetClass("rawdata::RawTrigger")->Destructor(trigger);
    TClass::GetClass("rawdata::DAQHeader")->Destructor(header);
    file.Close();
  }

  using root::testing::Json;
  // Reads the same file a second time through JsrootDump, limited to the tree "raw", and parses
  // the JSON it returns.
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"raw"}));
  const auto& rows = dump["objects"]["raw"]["rows"].Elements();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  for (int entry = 0; entry < kEntries; ++entry) {
    SCOPED_TRACE(entry);
    const Json& header = rows[static_cast<std::size_t>(entry)]["header"];
    EXPECT_EQ(header["fDetId"].Number(), 2 + entry);
    // 4026531840 is 0xF0000000. Every value checked here is below 2^53, so comparing as doubles is
    // exact.
    EXPECT_EQ(header["fStatus"].Number(), 4026531840.0 + entry);
    const Json& trigger = rows[static_cast<std::size_t>(entry)]["trigger"];
    EXPECT_EQ(trigger["fTriggerHeader_SourceID"].Number(), 40000 + entry);
    EXPECT_EQ(trigger["fTriggerHeader_TriggerNumber"].Number(), 5000000000.0 + entry);
    // 4294967301 is 2^32 + 5, matching the stored start of entry 0.
    EXPECT_EQ(trigger["fTriggerTimingMarker_TimeStart"].Number(), 4294967301.0 + entry);
    EXPECT_EQ(trigger["fTriggerRange_TriggerLength"].Number(), 4000000000.0 + entry);
    EXPECT_EQ(trigger["fTriggerMask_Prescale"].Number(), 100.0 * entry);
  }
  // Removed only when the test gets this far; an earlier failed ASSERT leaves the file behind.
  std::filesystem::remove(path);
}

} // namespace

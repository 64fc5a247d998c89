// Calibration records and profiles written member by member into a ROOT file through their
// dictionary, read back by our reader and by jsroot.
#include "CalibrationDataProducts/AttenProfiles.h"
#include "CalibrationDataProducts/DCMOffset.h"
#include "CalibrationDataProducts/MeanStruct.h"
#include "DictionaryTestHelpers.h"
#include "TFile.h"
#include "TTree.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The base fixture loads the library named by Library(). The branches and the Destructor calls
// below look up the calibration classes by name, so they depend on that dictionary being loaded.
class StoredCalibrationProductsTest : public dictionary_test::LoadedDictionary {
  const char* Library() const override { return DICTIONARY_LIBRARY; }
};

// Every field depends on the entry, so each tree entry is distinct. For example, entry 2 gives DCM
// 3, offset -5, stats 20 and start time 1002. The end time 4000000000 is above the largest signed
// 32-bit value, so this also checks unsigned storage.
caldp::DCMOffset OffsetOf(int entry) {
  caldp::DCMOffset offset;
  offset.SetDCM(entry + 1);
  offset.SetOffset(-2.5f * static_cast<float>(entry));
  offset.SetSigma(0.25f);
  offset.SetStats(10 * entry);
  offset.SetStartTime(1000u + static_cast<uint32_t>(entry));
  offset.SetEndTime(4000000000u);
  return offset;
}

/// Profiles over 0..400 with entry values 1.5 and entry + 2 at w = 4 * entry + 1 (bin entry) in
/// WPE and the value 3 at w = 399 (bin 99) in WPE_corr_xy_truth.
caldp::AttenProfiles ProfilesOf(int entry) {
  caldp::AttenProfiles profiles(0, 400);
  const float w = 4.0f * static_cast<float>(entry) + 1.0f;
  // Filling the same bin twice gives count 2, sum 3.5 + entry and squared sum 2.25 + (entry +
  // 2)^2. The JSON check at the end recomputes these values.
  profiles.WPE.Fill(w, 1.5f);
  profiles.WPE.Fill(w, static_cast<float>(entry) + 2.0f);
  profiles.WPE_corr_xy_truth.Fill(399.0f, 3.0f);
  return profiles;
}

TEST_F(StoredCalibrationProductsTest, OffsetsResponsesAndProfilesSurviveAFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "stored_calibration.root").string();
  constexpr int kEntries = 4;
  {
    // The inner scope destroys the writing TFile before the reading one opens. The tree is created
    // with new and attaches to this file, which owns it.
    TFile file(path.c_str(), "RECREATE");
    auto* tree = new TTree("calib", "calibration records");
    caldp::DCMOffset offset;
    caldp::MeanStruct response;
    caldp::AttenProfiles profiles;
    // Branch with a class name takes the address of a pointer to the object. These pointers must
    // stay alive and valid until every Fill, which is why they are locals of this scope. Split
    // level 99 stores each member in its own sub-branch.
    auto* offsetPointer = &offset;
    auto* responsePointer = &response;
    auto* profilesPointer = &profiles;
    tree->Branch("offset", "caldp::DCMOffset", &offsetPointer, 32000, 99);
    tree->Branch("response", "caldp::MeanStruct", &responsePointer, 32000, 99);
    tree->Branch("profiles", "caldp::AttenProfiles", &profilesPointer, 32000, 99);
    for (int entry = 0; entry < kEntries; ++entry) {
      // Values are assigned into the existing objects rather than new ones, so the addresses
      // registered with the branches stay valid.
      offset = OffsetOf(entry);
      response.SetResponse(entry + 0.5, 0.125, 2.0 * entry, 7 * entry);
      profiles = ProfilesOf(entry);
      tree->Fill();
    }
    file.Write();
    file.Close();
  }
  {
    TFile file(path.c_str());
    ASSERT_FALSE(file.IsZombie());
    auto* tree = file.Get<TTree>("calib");
    ASSERT_NE(tree, nullptr);
    caldp::DCMOffset* offset = nullptr;
    caldp::MeanStruct* response = nullptr;
    caldp::AttenProfiles* profiles = nullptr;
    ASSERT_EQ(tree->SetBranchAddress("offset", &offset), 0);
    ASSERT_EQ(tree->SetBranchAddress("response", &response), 0);
    ASSERT_EQ(tree->SetBranchAddress("profiles", &profiles), 0);
    for (int entry = 0; entry < kEntries; ++entry) {
      SCOPED_TRACE(entry);
      // GetEntry returns the number of bytes read, so 0 or less means the entry was not read.
      ASSERT_GT(tree->GetEntry(entry), 0);
      const caldp::DCMOffset want = OffsetOf(entry);
      EXPECT_EQ(offset->DCM(), want.DCM());
      EXPECT_EQ(offset->Offset(), want.Offset());
      EXPECT_EQ(offset->Sigma(), want.Sigma());
      EXPECT_EQ(offset->Stats(), 10 * entry);
      EXPECT_EQ(offset->StartTime(), want.StartTime());
      EXPECT_EQ(offset->EndTime(), 4000000000u);
      EXPECT_EQ(response->Mean(), entry + 0.5);
      EXPECT_EQ(response->MeanErr(), 0.125);
      EXPECT_EQ(response->RMS(), 2.0 * entry);
      EXPECT_EQ(response->NHits(), 7 * entry);
      const caldp::AttenProfiles wantProfiles = ProfilesOf(entry);
      // Profiles() pairs each name with a pointer to member. Applying ->* and .* to the read and
      // expected objects selects the same profile in both, so every listed profile is compared bin
      // by bin, empty ones included.
      for (const auto& named : caldp::AttenProfiles::Profiles()) {
        SCOPED_TRACE(named.name);
        const caldp::LiteProfile& got = profiles->*named.profile;
        const caldp::LiteProfile& expected = wantProfiles.*named.profile;
        EXPECT_EQ(got.MinW(), 0.0f);
        EXPECT_EQ(got.MaxW(), 400.0f);
        for (int bin = 0; bin < caldp::LiteProfile::kNumBins; ++bin) {
          ASSERT_EQ(got.Count(bin), expected.Count(bin)) << bin;
          ASSERT_EQ(got.Sum(bin), expected.Sum(bin)) << bin;
          ASSERT_EQ(got.SqSum(bin), expected.SqSum(bin)) << bin;
        }
      }
    }
    TClass::GetClass("caldp::DCMOffset")->Destructor(offset);
    TClass::GetClass("caldp::MeanStruct")->Destructor(response);
    TClass::GetClass("caldp::AttenProfiles")->Destructor(profiles);
    file.Close();
  }

  using root::testing::Json;
  // The jsroot dump gives one row per tree entry, with members keyed by their data-member names
  // such as dcm, eTime and fCount.
  const Json dump = Json::Parse(root::testing::JsrootDump(path, {"calib"}));
  const auto& rows = dump["objects"]["calib"]["rows"].Elements();
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries));
  for (int entry = 0; entry < kEntries; ++entry) {
    SCOPED_TRACE(entry);
    const Json& row = rows[static_cast<std::size_t>(entry)];
    EXPECT_EQ(row["offset"]["dcm"].Number(), entry + 1);
    EXPECT_EQ(row["offset"]["offset"].Number(), -2.5 * entry);
    EXPECT_EQ(row["offset"]["eTime"].Number(), 4000000000.0);
    EXPECT_EQ(row["response"]["nhits"].Number(), 7 * entry);
    const Json& wpe = row["profiles"]["WPE"];
    EXPECT_EQ(wpe["fMaxW"].Number(), 400.0);
    const auto counts = wpe["fCount"].Numbers();
    ASSERT_EQ(counts.size(), 100u);
    // The position 4 * entry + 1 lies in the 4-wide bin that starts at 4 * entry, so its index
    // equals the entry. For example, entry 3 fills w = 13, which is in bin 3 (12 to 16).
    EXPECT_EQ(counts[static_cast<std::size_t>(entry)], 2.0);
    EXPECT_EQ(wpe["fSum"].Numbers()[static_cast<std::size_t>(entry)], 3.5 + entry);
    // 1.5^2 + (entry + 2)^2
    EXPECT_EQ(wpe["fSqSum"].Numbers()[static_cast<std::size_t>(entry)],
              2.25 + (entry + 2.0) * (entry + 2.0));
    // Bin 99 covers 396 to 400, so the fill at w = 399 lands there.
    EXPECT_EQ(row["profiles"]["WPE_corr_xy_truth"]["fSum"].Numbers()[99], 3.0);
  }
  // This line is reached only if no ASSERT returned earlier, so a failed run leaves the file in
  // the temp directory.
  std::filesystem::remove(path);
}

} // namespace

// The shower likelihood-ID training analyzer in whole `vesk` jobs on the hand-described event of
// lidtraining_job.fcl: the trees it leaves in the file service's file are read back with jsroot,
// an independent reader, and compared with values worked out by hand from the hits, showers,
// likelihood records and truth of the event. Jobs that must fail are checked for their error.
#include "art/testing/RunJob.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include "TFile.h"
#include "TH1D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using root::testing::Json;

constexpr double kDeg = 57.29577951308232;

using art::testing::JobResult;

/// Runs vesk on lidtraining_job.fcl with `overrides`; the histogram file is `name`.root.
JobResult RunJob(std::string const& name, std::string const& overrides) {
  std::remove((name + ".root").c_str());
  return art::testing::RunJob(name, "#include \"" VESK_TEST_SOURCE_DIR
                                    "/test/lidtraining_job.fcl\"\n"
                                    "services.TFileService.fileName: \"" +
                                        name + ".root\"\n" + overrides + "\n");
}

/// The reweighting file of the jobs: ht_nue_rw has 4 bins over [0, 4] holding 0.1, 0.2, 0.4, 0.8.
class LIDTrainingJob : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TFile file("extrahist_fd.root", "RECREATE");
    TH1D nue("ht_nue_rw", "nue", 4, 0, 4);
    double const contents[4] = {0.1, 0.2, 0.4, 0.8};
    for (int bin = 1; bin <= 4; ++bin)
      nue.SetBinContent(bin, contents[bin - 1]);
    TH1D bkgNue("ht_bkg_nue_rw", "bkg nue", 4, 0, 4);
    TH1D bkgNumu("ht_bkg_numu_rw", "bkg numu", 4, 0, 4);
    // Detached: the test owns them, the file only stores them.
    for (TH1D* histogram : {&nue, &bkgNue, &bkgNumu}) {
      histogram->SetDirectory(nullptr);
      file.cd();
      histogram->Write();
    }
    file.Close();

    // A reweighting file without "ht_nue_rw".
    std::filesystem::create_directories("without_nue");
    TFile partial("without_nue/extrahist_fd.root", "RECREATE");
    bkgNue.Write();
    partial.Close();
  }
};

std::vector<std::string> const kEventBranches = {
    "evtTrueNuCCNC",   "evtTrueNuMode",   "evtTrueNuPdg",      "evtTrueNuEnergy",
    "evtTrueNuP4[4]",  "evtTrueNuVtx[3]", "evtRwRand[20]",     "evtRwProb[20]",
    "evtTotalRecoGeV", "evtPi0Mgg",       "evtPi0StartDist",   "evtPi0LineDist",
    "evtEtot",         "evtSh1Energy",    "evtSh1Length",      "evtSh1NueEnergy",
    "evtSh1SumPt",     "evtSh1Gap",       "evtSh1IsFid",       "evtSh1IsFidAna",
    "evtSh1P4[4]",     "evtSh1Start[3]",  "evtSh1DedxLLL[20]", "evtSh1DedxLLT[20]",
    "evtSh1NPlane",    "evtSh1NMIPPlane", "evtSh1VtxGeV",      "evtSh1Pi0Mgg",
    "evtSh1TrueDang",  "evtSh1TrueEDang", "evtSh1TruePdg",     "evtSh1CosTheta",
    "evtSh2Energy"};
std::vector<std::string> const kShowerBranches = {"showerId",
                                                  "showerRun",
                                                  "showerSubRun",
                                                  "showerEvent",
                                                  "showerSubEvent",
                                                  "showerTrueNuCCNC",
                                                  "showerTrueNuMode",
                                                  "showerTrueNuPdg",
                                                  "showerNPlane",
                                                  "showerStart[3]",
                                                  "showerStop[3]",
                                                  "showerDir[3]",
                                                  "showerEnergy",
                                                  "showerIsFid",
                                                  "showerIsFidAna",
                                                  "showerPlaneDedx[200]",
                                                  "showerTransCellDedx[20]",
                                                  "showerTrueDang",
                                                  "showerTruePdg",
                                                  "showerTrueP4[4]",
                                                  "showerEff",
                                                  "showerPur"};

/// The entries of "lidtrain/fEvent" or "lidtrain/fShower" of `file` as jsroot reads them; rows
/// are keyed by branch name without the bracketed length (jsroot looks branches up that way).
Json Tree(std::string const& file, std::string const& tree) {
  std::string request = "lidtrain/" + tree + ":";
  for (std::string const& branch : tree == "fEvent" ? kEventBranches : kShowerBranches)
    request += branch.substr(0, branch.find('[')) + ",";
  request.pop_back();
  Json dump = Json::Parse(root::testing::JsrootDump(file, {request}));
  return dump["objects"][request];
}

/// ROOT's basic generator, seeded with `seed`, first number: one step of its 31-bit linear
/// congruential recurrence.
double FirstUniform(std::uint32_t seed) {
  std::uint64_t const next = (1103515245ull * seed + 12345ull) & 0x7fffffffull;
  return static_cast<double>(next) * 4.6566128730774e-10;
}

void ExpectArray(Json const& values, std::vector<double> const& expected, double tolerance,
                 std::string const& what) {
  auto const numbers = values.Numbers();
  ASSERT_EQ(numbers.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(numbers[i], expected[i], tolerance) << what << "[" << i << "]";
}

/// `values` followed by `fill` up to `length` elements.
std::vector<double> Padded(std::vector<double> values, std::size_t length, double fill) {
  values.resize(length, fill);
  return values;
}

// Shower 0: 180 PE at 100 PE/GeV along +z from (0, 0, 10) to (0, 0, 45), planes 2 to 6; its
// records favour the muon (sums: electron -3, muon 6, CC quasi-elastic -2, others 0 or -100).
// Shower 1: 100 PE from (61, 5, 70) along (-0.6, 0, -0.8) to (46, 5, 50), planes 8 to 10; empty
// maps, so the electron hypothesis.
double const kMuonMass = 0.105658;
double const kElectronMass = 0.000511;
double const kP0 = std::sqrt(2 * 1.8 * kMuonMass + 1.8 * 1.8);
double const kP1 = std::sqrt(2 * 1.0 * kElectronMass + 1.0);
// Hits above 40 PE in slice 0 (100, 50, 60) at the middle of their X-view cells: 8000 PE per GeV
// at the readout, attenuated over 62.4 cm with 1200 cm.
double const kSliceGeV = 210.0 / 8000.0 * std::exp(62.4 / 1200.0);

TEST_F(LIDTrainingJob, EnergyMatchedEventIsWorkedOutByHand) {
  JobResult const job = RunJob("lid_energy", "");
  ASSERT_EQ(job.status, 0) << job.err;
  EXPECT_NE(job.out.find("LIDTraining::LIDTraining(fhicl::ParameterSet const& pset)"),
            std::string::npos);
  EXPECT_NE(job.out.find("Event 1 ==============================================="),
            std::string::npos);
  EXPECT_NE(job.out.find("Total number of events   1"), std::string::npos);

  // Slice 1 shares the neutrino with a smaller efficiency and slice 2 is noise: one entry.
  Json const events = Tree("lid_energy.root", "fEvent");
  ASSERT_EQ(events["entries"].Number(), 1);
  Json const& e = events["rows"][0];
  EXPECT_EQ(e["evtTrueNuCCNC"].Number(), 0);
  EXPECT_EQ(e["evtTrueNuMode"].Number(), 1);
  EXPECT_EQ(e["evtTrueNuPdg"].Number(), 12);
  EXPECT_DOUBLE_EQ(e["evtTrueNuEnergy"].Number(), 2.0);
  ExpectArray(e["evtTrueNuP4"], {0.1, 0.2, 1.9, 2.0}, 1e-12, "evtTrueNuP4");
  ExpectArray(e["evtTrueNuVtx"], {1, 2, 30}, 1e-12, "evtTrueNuVtx");
  // Run 1, subrun 0, event 1.
  ExpectArray(
      e["evtRwRand"],
      Padded({FirstUniform(1100000001u), FirstUniform(1200000001u), FirstUniform(1300000001u)}, 20,
             -1),
      1e-12, "evtRwRand");
  // 2 GeV lies halfway between the centres of bins 2 (0.2) and 3 (0.4).
  ExpectArray(e["evtRwProb"], Padded({0.3, 1, 1}, 20, -1), 1e-12, "evtRwProb");
  EXPECT_NEAR(e["evtTotalRecoGeV"].Number(), kSliceGeV, 1e-6 * kSliceGeV);
  EXPECT_EQ(e["evtPi0Mgg"].Number(), 0);
  // Starts (0, 0, 10) and (61, 5, 70); axes z and (-0.6, 0, -0.8) through them are 5 cm apart in y.
  EXPECT_NEAR(e["evtPi0StartDist"].Number(), std::sqrt(61.0 * 61 + 25 + 60 * 60), 1e-9);
  EXPECT_NEAR(e["evtPi0LineDist"].Number(), 5, 1e-9);
  EXPECT_NEAR(e["evtEtot"].Number(), 2.8, 1e-12);
  EXPECT_NEAR(e["evtSh1Energy"].Number(), 1.8, 1e-12);
  EXPECT_NEAR(e["evtSh1Length"].Number(), 35, 1e-12);
  EXPECT_NEAR(e["evtSh1NueEnergy"].Number(), 2.2, 1e-6);
  // Only shower 1 has momentum across the beam (z).
  EXPECT_NEAR(e["evtSh1SumPt"].Number(), 0.6 * kP1, 1e-9);
  EXPECT_NEAR(e["evtSh1Gap"].Number(), 4.5, 1e-6);
  EXPECT_EQ(e["evtSh1IsFid"].Number(), 1);
  EXPECT_EQ(e["evtSh1IsFidAna"].Number(), 1);
  ExpectArray(e["evtSh1P4"], {0, 0, kP0, 1.8 + kMuonMass}, 1e-9, "evtSh1P4");
  ExpectArray(e["evtSh1Start"], {0, 0, 10}, 1e-12, "evtSh1Start");
  // Element 0: the CC quasi-elastic electron (sum -2) beats the electron (-3) and the others
  // (-100).
  ExpectArray(e["evtSh1DedxLLL"], Padded({-1, 0, 5, 0, 0, 0, 0, -1, -50, -50, -50}, 20, -9999),
              1e-6, "evtSh1DedxLLL");
  ExpectArray(e["evtSh1DedxLLT"], Padded({-1, 0, 1, 0, 0, 0, 0, -1, -50, -50, -50}, 20, -9999),
              1e-6, "evtSh1DedxLLT");
  EXPECT_EQ(e["evtSh1NPlane"].Number(), 5);
  EXPECT_EQ(e["evtSh1NMIPPlane"].Number(), 3);
  EXPECT_NEAR(e["evtSh1VtxGeV"].Number(), 0.25, 1e-6);
  EXPECT_NEAR(e["evtSh1Pi0Mgg"].Number(), 0.13, 1e-6);
  // Energy matching leaves the true momentum null: angle 0.
  EXPECT_EQ(e["evtSh1TrueDang"].Number(), 0);
  // Against the primary electron (0, 0.6, 0.8): acos(0.8).
  EXPECT_NEAR(e["evtSh1TrueEDang"].Number(), std::acos(0.8) * kDeg, 1e-9);
  EXPECT_EQ(e["evtSh1TruePdg"].Number(), 11);
  EXPECT_NEAR(e["evtSh1CosTheta"].Number(), 0.9, 1e-6);
  EXPECT_NEAR(e["evtSh2Energy"].Number(), 1.0, 1e-12);

  Json const showers = Tree("lid_energy.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 2);
  Json const& s0 = showers["rows"][0];
  EXPECT_EQ(s0["showerId"].Number(), 0);
  EXPECT_EQ(s0["showerRun"].Number(), 1);
  EXPECT_EQ(s0["showerSubRun"].Number(), 0);
  EXPECT_EQ(s0["showerEvent"].Number(), 1);
  EXPECT_EQ(s0["showerSubEvent"].Number(), 0);
  EXPECT_EQ(s0["showerTrueNuCCNC"].Number(), 0);
  EXPECT_EQ(s0["showerTrueNuMode"].Number(), 1);
  EXPECT_EQ(s0["showerTrueNuPdg"].Number(), 12);
  EXPECT_EQ(s0["showerNPlane"].Number(), 5);
  ExpectArray(s0["showerStart"], {0, 0, 10}, 1e-12, "showerStart");
  ExpectArray(s0["showerStop"], {0, 0, 45}, 1e-12, "showerStop");
  ExpectArray(s0["showerDir"], {0, 0, 1}, 1e-12, "showerDir");
  EXPECT_NEAR(s0["showerEnergy"].Number(), 1.8, 1e-12);
  EXPECT_EQ(s0["showerIsFid"].Number(), 1);
  EXPECT_EQ(s0["showerIsFidAna"].Number(), 1);
  // Plane energies over the 6 cm cell depth; planes 3 and 5 hold nothing.
  ExpectArray(s0["showerPlaneDedx"], Padded({1.0 / 6, 0, 0.5 / 6, 0, 0.3 / 6}, 200, 0), 1e-12,
              "showerPlaneDedx");
  ExpectArray(s0["showerTransCellDedx"], Padded({1.8 / 3.9}, 20, 0), 1e-12, "showerTransCellDedx");
  // Its hits are mostly the electron's (0, 0.6, 0.8): acos(0.8) from +z.
  EXPECT_NEAR(s0["showerTrueDang"].Number(), std::acos(0.8) * kDeg, 1e-9);
  EXPECT_EQ(s0["showerTruePdg"].Number(), 11);
  ExpectArray(s0["showerTrueP4"], {0, 0, 0, 0}, 0, "showerTrueP4");
  // The electron is in all 3 hits of the shower and in 4 hits of the slice.
  EXPECT_DOUBLE_EQ(s0["showerPur"].Number(), 1.0);
  EXPECT_DOUBLE_EQ(s0["showerEff"].Number(), 0.75);

  Json const& s1 = showers["rows"][1];
  EXPECT_EQ(s1["showerId"].Number(), 1);
  EXPECT_EQ(s1["showerNPlane"].Number(), 3);
  EXPECT_NEAR(s1["showerEnergy"].Number(), 1.0, 1e-12);
  // x = 61 at the start fails |x| < 10; at plane 10 the axis is 1.925 cm from the wall, less than
  // twice the 1.95 cm radius of its one-cell hit.
  EXPECT_EQ(s1["showerIsFidAna"].Number(), 0);
  EXPECT_EQ(s1["showerIsFid"].Number(), 0);
  ExpectArray(s1["showerPlaneDedx"], Padded({0.6 / 6, 0, 0.4 / 6}, 200, 0), 1e-12,
              "showerPlaneDedx");
  ExpectArray(s1["showerTransCellDedx"], Padded({1.0 / 3.9}, 20, 0), 1e-12, "showerTransCellDedx");
  // The photon (-0.3, 0, -0.4) runs along the shower.
  EXPECT_NEAR(s1["showerTrueDang"].Number(), 0, 1e-6);
  EXPECT_EQ(s1["showerTruePdg"].Number(), 22);
  EXPECT_DOUBLE_EQ(s1["showerPur"].Number(), 1.0);
  EXPECT_DOUBLE_EQ(s1["showerEff"].Number(), 1.0);
}

TEST_F(LIDTrainingJob, TreesAreBookedWithTheirBranchesInOrder) {
  JobResult const job = RunJob("lid_empty", "source.maxEvents: 0");
  ASSERT_EQ(job.status, 0) << job.err;
  EXPECT_NE(job.out.find("Total number of events   0"), std::string::npos) << job.out;

  struct Expected {
    std::string tree;
    std::vector<std::string> branches;
    std::vector<std::string> intBranches;
  };
  std::vector<Expected> const trees = {
      {"lidtrain/fEvent",
       kEventBranches,
       {"evtTrueNuCCNC", "evtTrueNuMode", "evtTrueNuPdg", "evtSh1TruePdg"}},
      {"lidtrain/fShower",
       kShowerBranches,
       {"showerSubEvent", "showerTrueNuCCNC", "showerTrueNuMode", "showerTrueNuPdg", "showerNPlane",
        "showerTruePdg"}}};
  for (Expected const& expected : trees) {
    Json dump = Json::Parse(root::testing::JsrootDump("lid_empty.root", {expected.tree}));
    Json const& tree = dump["objects"][expected.tree];
    EXPECT_EQ(tree["entries"].Number(), 0) << expected.tree;
    auto const& branches = tree["branches"].Elements();
    ASSERT_EQ(branches.size(), expected.branches.size()) << expected.tree;
    for (std::size_t b = 0; b < branches.size(); ++b) {
      std::string const& name = expected.branches[b];
      EXPECT_EQ(branches[b]["name"].String(), name) << expected.tree << " branch " << b;
      bool const isInt = std::find(expected.intBranches.begin(), expected.intBranches.end(),
                                   name) != expected.intBranches.end();
      EXPECT_EQ(branches[b]["leaves"][0]["class"].String(), isInt ? "TLeafI" : "TLeafD") << name;
    }
  }
}

TEST_F(LIDTrainingJob, AngleMatchingTakesTheParticleClosestToTheAxisEitherWay) {
  JobResult const job = RunJob("lid_angle", "physics.analyzers.lidtrain.TruthMatchByEnergy: false");
  ASSERT_EQ(job.status, 0) << job.err;
  Json const showers = Tree("lid_angle.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 2);
  // Shower 0 runs along +z: the proton (0, 0, -0.5) runs exactly against it, which counts as 0.
  Json const& s0 = showers["rows"][0];
  EXPECT_EQ(s0["showerTruePdg"].Number(), 2212);
  EXPECT_NEAR(s0["showerTrueDang"].Number(), 0, 1e-12);
  ExpectArray(s0["showerTrueP4"], {0, 0, -0.5, 1.1}, 1e-12, "showerTrueP4");
  // The proton is in 1 of the shower's 3 hits and in 1 hit of the slice.
  EXPECT_NEAR(s0["showerPur"].Number(), 1.0 / 3, 1e-12);
  EXPECT_DOUBLE_EQ(s0["showerEff"].Number(), 1.0);
  Json const& s1 = showers["rows"][1];
  EXPECT_EQ(s1["showerTruePdg"].Number(), 22);
  EXPECT_NEAR(s1["showerTrueDang"].Number(), 0, 1e-6);
  ExpectArray(s1["showerTrueP4"], {-0.3, 0, -0.4, 0.5}, 1e-12, "showerTrueP4");

  Json const events = Tree("lid_angle.root", "fEvent");
  ASSERT_EQ(events["entries"].Number(), 1);
  // The leading shower's momentum (+z) against the proton's (-z).
  EXPECT_NEAR(events["rows"][0]["evtSh1TrueDang"].Number(), 180, 1e-9);
  EXPECT_EQ(events["rows"][0]["evtSh1TruePdg"].Number(), 2212);
}

TEST_F(LIDTrainingJob, WithoutTruthEverySliceIsKeptWithDefaultTruth) {
  JobResult const job = RunJob("lid_nomc", "physics.analyzers.lidtrain.RecordMC: false");
  ASSERT_EQ(job.status, 0) << job.err;
  Json const events = Tree("lid_nomc.root", "fEvent");
  // Slices 0 and 1; the noise slice stays out.
  ASSERT_EQ(events["entries"].Number(), 2);
  for (int i = 0; i < 2; ++i) {
    Json const& e = events["rows"][static_cast<std::size_t>(i)];
    EXPECT_EQ(e["evtTrueNuCCNC"].Number(), -1);
    EXPECT_EQ(e["evtTrueNuMode"].Number(), -1);
    EXPECT_EQ(e["evtTrueNuPdg"].Number(), 0);
    ExpectArray(e["evtTrueNuVtx"], {0, 0, -100}, 0, "evtTrueNuVtx");
    // The histogram at energy 0: the first bin.
    ExpectArray(e["evtRwProb"], Padded({0.1, 1, 1}, 20, -1), 1e-12, "evtRwProb");
    // The same numbers for every slice of the event.
    EXPECT_NEAR(e["evtRwRand"].Numbers()[0], FirstUniform(1100000001u), 1e-12);
  }
  // Slice 1: no showers, one hit of 20 PE below the 40 PE threshold.
  Json const& bare = events["rows"][1];
  EXPECT_EQ(bare["evtTotalRecoGeV"].Number(), 0);
  EXPECT_EQ(bare["evtEtot"].Number(), 0);
  EXPECT_EQ(bare["evtSh1Energy"].Number(), 0);
  EXPECT_EQ(bare["evtSh2Energy"].Number(), 0);
  EXPECT_EQ(bare["evtPi0StartDist"].Number(), 9999);
  EXPECT_EQ(bare["evtPi0LineDist"].Number(), 9999);
  ExpectArray(bare["evtSh1DedxLLL"], Padded({}, 20, -9999), 0, "evtSh1DedxLLL");
  EXPECT_EQ(bare["evtSh1IsFidAna"].Number(), 0);

  Json const showers = Tree("lid_nomc.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 2);
  for (int k = 0; k < 2; ++k) {
    Json const& s = showers["rows"][static_cast<std::size_t>(k)];
    EXPECT_NEAR(s["showerTrueDang"].Number(), 200 * kDeg, 1e-9);
    EXPECT_EQ(s["showerTruePdg"].Number(), 0);
    // Nothing was matched.
    EXPECT_EQ(s["showerPur"].Number(), -1);
    EXPECT_EQ(s["showerEff"].Number(), -1);
    EXPECT_EQ(s["showerTrueNuCCNC"].Number(), -1);
  }
}

TEST_F(LIDTrainingJob, VetoedSlicesAreSkippedOnlyWhenFilterListsAreRespected) {
  struct Case {
    std::string name;
    bool respect;
    std::vector<double> subEventsOfEntries; // evtTotalRecoGeV tells the slices apart
  };
  for (Case const& c :
       {Case{"lid_veto_on", true, {0}}, Case{"lid_veto_off", false, {kSliceGeV, 0}}}) {
    JobResult const job = RunJob(c.name, std::string("physics.analyzers.lidtrain.RecordMC: false\n"
                                                     "physics.producers.scene.Vetoed: [0]\n"
                                                     "physics.analyzers.lidtrain.RespectFilter: ") +
                                             (c.respect ? "true" : "false"));
    ASSERT_EQ(job.status, 0) << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), static_cast<double>(c.subEventsOfEntries.size()))
        << c.name;
    for (std::size_t i = 0; i < c.subEventsOfEntries.size(); ++i)
      EXPECT_NEAR(events["rows"][i]["evtTotalRecoGeV"].Number(), c.subEventsOfEntries[i], 1e-6)
          << c.name;
    Json const showers = Tree(c.name + ".root", "fShower");
    EXPECT_EQ(showers["entries"].Number(), c.respect ? 0 : 2) << c.name;
  }
}

TEST_F(LIDTrainingJob, EachNeutrinoKeepsOnlyItsFavouriteSlice) {
  // Slice 0 is told from slice 1 by its calibrated energy (slice 1's one hit is below threshold).
  struct Case {
    std::string name;
    std::string overrides;
    std::vector<double> sliceEnergies;
  };
  std::vector<Case> const cases = {
      {"lid_fave_second",
       "physics.producers.scene.Deposits: [[2, 10, 1, 0.003], [12, 5, 3, 0.007]]",
       {0}},
      {"lid_fave_tie",
       "physics.producers.scene.Deposits: [[2, 10, 1, 0.005], [12, 5, 3, 0.005]]",
       {kSliceGeV}},
      {"lid_fave_alone", "physics.producers.scene.Deposits: [[2, 10, 1, 0.005]]", {kSliceGeV}},
      // Equal efficiencies that are not exact in binary: 0.003 of 0.010 GeV each (the rest in a
      // hit of no slice), 0.2999999953 from the float deposits. The lower index still wins.
      {"lid_fave_tie_inexact",
       "physics.producers.scene.Hits: [[2, 10, 0, 100], [4, 10, 0, 50], [6, 11, 0, 30], "
       "[8, 20, 0, 60], [10, 20, 0, 40], [12, 5, 0, 20], [4, 3, 0, 10], [14, 7, 0, 5]]\n"
       "physics.producers.scene.Deposits: [[2, 10, 1, 0.003], [12, 5, 3, 0.003], "
       "[14, 7, 1, 0.004]]",
       {kSliceGeV}},
      // Against an empty hit list every efficiency is 0: no slice is better, the first is kept.
      {"lid_fave_nobest", "physics.analyzers.lidtrain.HitLabel: \"scene:empty\"", {kSliceGeV}},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, c.overrides);
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), static_cast<double>(c.sliceEnergies.size())) << c.name;
    for (std::size_t i = 0; i < c.sliceEnergies.size(); ++i)
      EXPECT_NEAR(events["rows"][i]["evtTotalRecoGeV"].Number(), c.sliceEnergies[i], 1e-6)
          << c.name;
  }
}

TEST_F(LIDTrainingJob, InteractionWithoutNeutrinoRecordKeepsDefaultNeutrinoTruth) {
  JobResult const job = RunJob(
      "lid_nonu", "physics.producers.scene.Truths: [[0, 0, 1, 12, 0.1, 0.2, 1.9, 2.0, 1, 2, 30]]");
  ASSERT_EQ(job.status, 0) << job.err;
  Json const events = Tree("lid_nonu.root", "fEvent");
  // The back-tracker lists only interactions with a neutrino record, so the favourite rule has
  // nothing to share out: both slices of the interaction keep their entries.
  ASSERT_EQ(events["entries"].Number(), 2);
  Json const& e = events["rows"][0];
  EXPECT_EQ(e["evtTrueNuCCNC"].Number(), -1);
  EXPECT_EQ(e["evtTrueNuMode"].Number(), -1);
  EXPECT_EQ(e["evtTrueNuPdg"].Number(), 0);
  EXPECT_EQ(e["evtTrueNuEnergy"].Number(), 0);
  ExpectArray(e["evtTrueNuVtx"], {0, 0, -100}, 0, "evtTrueNuVtx");
  // The interaction's particles are still there: the primary electron and the shower matches.
  EXPECT_NEAR(e["evtSh1TrueEDang"].Number(), std::acos(0.8) * kDeg, 1e-9);
  EXPECT_EQ(e["evtSh1TruePdg"].Number(), 11);
}

TEST_F(LIDTrainingJob, SeedsWrapInThirtyTwoBitsAndZeroIsReplaced) {
  // Seeds S x 1000000 + R x 1100000000 + E, S x 100000 + R x 1200000000 + E and
  // S x 1000000 + R x 1300000000 + E modulo 2^32; a seed of 0 is replaced by 65539.
  struct Case {
    std::string name;
    unsigned run;
    unsigned subRun;
    unsigned event;
    std::vector<std::uint32_t> seeds;
  };
  std::vector<Case> const cases = {
      // 5 x 1100000000 and the others exceed 2^32.
      {"lid_wrap", 5, 3, 7, {1208032711u, 1705332711u, 2208032711u}},
      // 23 x 1000000 + 707 x 1300000000 + 1344 = 214 x 2^32: seed 2 wraps to 0.
      {"lid_seed_zero", 707, 23, 1344, {333920768u, 2293744032u, 65539u}},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, "source.firstRun: " + std::to_string(c.run) +
                                             "\nsource.firstSubRun: " + std::to_string(c.subRun) +
                                             "\nsource.firstEvent: " + std::to_string(c.event) +
                                             "\nphysics.analyzers.lidtrain.RecordMC: false");
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), 2) << c.name;
    std::vector<double> const expected = Padded(
        {FirstUniform(c.seeds[0]), FirstUniform(c.seeds[1]), FirstUniform(c.seeds[2])}, 20, -1);
    // Both slices of the event get the same numbers.
    for (std::size_t i = 0; i < 2; ++i)
      ExpectArray(events["rows"][i]["evtRwRand"], expected, 1e-12, c.name + " evtRwRand");
    Json const showers = Tree(c.name + ".root", "fShower");
    ASSERT_EQ(showers["entries"].Number(), 2) << c.name;
    EXPECT_EQ(showers["rows"][0]["showerRun"].Number(), c.run) << c.name;
    EXPECT_EQ(showers["rows"][0]["showerSubRun"].Number(), c.subRun) << c.name;
    EXPECT_EQ(showers["rows"][0]["showerEvent"].Number(), c.event) << c.name;
  }
}

TEST_F(LIDTrainingJob, AnEmptyReweightDirIsTheWorkingFolder) {
  JobResult const job = RunJob("lid_rw_here", "physics.analyzers.lidtrain.ReweightDir: \"\"");
  ASSERT_EQ(job.status, 0) << job.err;
  // The histogram of the working folder's file: 0.3 at 2 GeV.
  Json const events = Tree("lid_rw_here.root", "fEvent");
  ASSERT_EQ(events["entries"].Number(), 1);
  EXPECT_NEAR(events["rows"][0]["evtRwProb"].Numbers().at(0), 0.3, 1e-12);
}

TEST_F(LIDTrainingJob, ShowerPairDistancesFollowTheAxesFromStartToStop) {
  // Shower 1 (hits 3 and 4) placed anew; shower 0 keeps its axis z through (0, 0, 10).
  struct Case {
    std::string name;
    std::string shower1; // start, direction, stop
    double startDistance;
    double lineDistance;
  };
  double const offAxis = std::sqrt(61.0 * 61 + 5 * 5);
  std::vector<Case> const cases = {
      // Crossing axes in the plane y = 0.
      {"lid_pair_cross", "61, 0, 70, -0.6, 0, -0.8, 46, 0, 50", std::sqrt(61.0 * 61 + 60 * 60), 0},
      // Parallel axes: the distance between the two lines.
      {"lid_pair_parallel", "61, 5, 70, 0, 0, 1, 61, 5, 95", std::sqrt(61.0 * 61 + 25 + 60 * 60),
       offAxis},
      // The axis runs from start to stop whatever the direction says.
      {"lid_pair_axis", "61, 5, 70, -0.6, 0, -0.8, 61, 5, 95", std::sqrt(61.0 * 61 + 25 + 60 * 60),
       offAxis},
      // A shower whose stop is its start: the distance of that point from the other axis.
      {"lid_pair_point", "61, 5, 70, -0.6, 0, -0.8, 61, 5, 70", std::sqrt(61.0 * 61 + 25 + 60 * 60),
       offAxis},
  };
  for (Case const& c : cases) {
    JobResult const job =
        RunJob(c.name,
               "physics.producers.scene.Showers: [[0, 0, 0, 10, 0, 0, 1, 0, 0, 45, 0, 1, 2], [0, " +
                   c.shower1 + ", 3, 4]]");
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), 1) << c.name;
    EXPECT_NEAR(events["rows"][0]["evtPi0StartDist"].Number(), c.startDistance, 1e-9) << c.name;
    EXPECT_NEAR(events["rows"][0]["evtPi0LineDist"].Number(), c.lineDistance, 1e-9) << c.name;
  }
}

TEST_F(LIDTrainingJob, AnalysisBoxBoundsAreStrict) {
  // Shower 1 starts at x = 61 and stops at x = 46, y = 5, z from 70 down to 50.
  struct Case {
    std::string name;
    std::string overrides;
    double inBox;
  };
  std::vector<Case> const cases = {
      {"lid_box_x_edge", "physics.analyzers.lidtrain.XThresh: 61", 0},
      {"lid_box_x_in", "physics.analyzers.lidtrain.XThresh: 61.5", 1},
      {"lid_box_y_edge",
       "physics.analyzers.lidtrain.XThresh: 100\nphysics.analyzers.lidtrain.YThresh: 5", 0},
      {"lid_box_zmin_edge",
       "physics.analyzers.lidtrain.XThresh: 100\nphysics.analyzers.lidtrain.ZMin: 50", 0},
      {"lid_box_zmax_edge",
       "physics.analyzers.lidtrain.XThresh: 100\nphysics.analyzers.lidtrain.ZMax: 70", 0},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, c.overrides);
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const showers = Tree(c.name + ".root", "fShower");
    ASSERT_EQ(showers["entries"].Number(), 2) << c.name;
    EXPECT_EQ(showers["rows"][1]["showerIsFidAna"].Number(), c.inBox) << c.name;
  }
}

TEST_F(LIDTrainingJob, ShowersWithoutHitsOrKnownParticlesGetDefinedValues) {
  // Shower 1's hits hold only energy of track 9, which no particle record names; a third shower
  // without hits has its own shower-LID record.
  JobResult const job = RunJob(
      "lid_unmatched",
      "physics.producers.scene.Deposits: [[2, 10, 1, 0.010], [4, 10, 1, 0.005], [6, 11, 1, "
      "0.003],\n"
      "  [8, 20, 9, 0.006], [10, 20, 9, 0.004], [12, 5, 3, 0.002]]\n"
      "physics.producers.scene.Showers: [[0, 0, 0, 10, 0, 0, 1, 0, 0, 45, 0, 1, 2],\n"
      "  [0, 61, 5, 70, -0.6, 0, -0.8, 46, 5, 50, 3, 4], [0, 0, 0, 20, 0, 0, 1, 0, 0, 30]]\n"
      "physics.producers.scene.ShowerLIDs: [[0, 0, 0.25, 0.13, 4.5, 3, 2.2, 0.9],\n"
      "  [0, 1, 0.5, 0.0, 1.0, 1, 1.1, 0.5], [0, 2, 0, 0, 0, 0, 0, 0]]\n"
      "physics.producers.scene.LongLL: [[0, -3, 2, 5, 7, -1, 8, -50, 9, -50, 10, -50], [], []]\n"
      "physics.producers.scene.TransLL: [[0, 0, 2, 1, 7, -1, 8, -50, 9, -50, 10, -50], [], []]");
  ASSERT_EQ(job.status, 0) << job.err;
  Json const showers = Tree("lid_unmatched.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 3);
  // The electron still matches shower 0, in 3 of the slice's 3 hits that hold its energy.
  EXPECT_EQ(showers["rows"][0]["showerTruePdg"].Number(), 11);
  EXPECT_DOUBLE_EQ(showers["rows"][0]["showerEff"].Number(), 1.0);
  for (std::size_t k : {1u, 2u}) {
    Json const& s = showers["rows"][k];
    EXPECT_EQ(s["showerTruePdg"].Number(), -1) << k;
    EXPECT_NEAR(s["showerTrueDang"].Number(), 200 * kDeg, 1e-9) << k;
    // No match: purity and efficiency -1, not the previous shower's values.
    EXPECT_EQ(s["showerPur"].Number(), -1) << k;
    EXPECT_EQ(s["showerEff"].Number(), -1) << k;
  }
  // The shower without hits spans no plane, has no energy and no profile, and no plane of it
  // comes near a detector face.
  Json const& bare = showers["rows"][2];
  EXPECT_EQ(bare["showerNPlane"].Number(), 0);
  EXPECT_EQ(bare["showerEnergy"].Number(), 0);
  EXPECT_EQ(bare["showerIsFid"].Number(), 1);
  EXPECT_EQ(bare["showerIsFidAna"].Number(), 1);
  ExpectArray(bare["showerPlaneDedx"], Padded({}, 200, 0), 0, "showerPlaneDedx");
  ExpectArray(bare["showerTransCellDedx"], Padded({}, 20, 0), 0, "showerTransCellDedx");

  Json const events = Tree("lid_unmatched.root", "fEvent");
  ASSERT_EQ(events["entries"].Number(), 1);
  EXPECT_NEAR(events["rows"][0]["evtEtot"].Number(), 2.8, 1e-12);
  EXPECT_NEAR(events["rows"][0]["evtSh1Energy"].Number(), 1.8, 1e-12);
  EXPECT_NEAR(events["rows"][0]["evtSh2Energy"].Number(), 1.0, 1e-12);
}

TEST_F(LIDTrainingJob, AngleMatchingSkipsNeutrinosAndParticlesWithoutMomentum) {
  // Track 1 (a neutrino) holds the deposits; track 2, an electron along +z, has a momentum of
  // only 1e-7 GeV: nothing qualifies.
  JobResult const job =
      RunJob("lid_angle_none", "physics.analyzers.lidtrain.TruthMatchByEnergy: false\n"
                               "physics.producers.scene.Particles: [[1, 12, 0, 0, 0, 0, 1, 1], "
                               "[2, 11, 1, 0, 0, 0, 1e-7, 0.000511]]\n"
                               "physics.producers.scene.Deposits: [[2, 10, 1, 0.010]]");
  ASSERT_EQ(job.status, 0) << job.err;
  EXPECT_NE(job.out.find("Pdg code from angle -1"), std::string::npos) << job.out;
  Json const showers = Tree("lid_angle_none.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 2);
  for (std::size_t k : {0u, 1u}) {
    Json const& s = showers["rows"][k];
    EXPECT_EQ(s["showerTruePdg"].Number(), 0) << k;
    EXPECT_NEAR(s["showerTrueDang"].Number(), 200 * kDeg, 1e-9) << k;
    ExpectArray(s["showerTrueP4"], {0, 0, 0, 0}, 0, "showerTrueP4");
    EXPECT_EQ(s["showerPur"].Number(), -1) << k;
    EXPECT_EQ(s["showerEff"].Number(), -1) << k;
  }
}

TEST_F(LIDTrainingJob, AMatchedParticleWithoutDepositsHasPurityAndEfficiencyZero) {
  // Angle matching: the proton runs against shower 0 and the photon along shower 1, but only
  // the electron deposited energy: both showers are matched, with nothing of their particle.
  JobResult const job =
      RunJob("lid_angle_no_deposits", "physics.analyzers.lidtrain.TruthMatchByEnergy: false\n"
                                      "physics.producers.scene.Deposits: [[2, 10, 1, 0.010]]");
  ASSERT_EQ(job.status, 0) << job.err;
  Json const showers = Tree("lid_angle_no_deposits.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 2);
  std::vector<double> const codes = {2212, 22};
  for (std::size_t k : {0u, 1u}) {
    Json const& s = showers["rows"][k];
    EXPECT_EQ(s["showerTruePdg"].Number(), codes[k]) << k;
    EXPECT_EQ(s["showerPur"].Number(), 0) << k;
    EXPECT_EQ(s["showerEff"].Number(), 0) << k;
  }
}

TEST_F(LIDTrainingJob, EveryRunGetsFreshAlgorithms) {
  JobResult const job = RunJob("lid_runs", "source.maxEvents: 2\nsource.numberEventsInRun: 1");
  ASSERT_EQ(job.status, 0) << job.err;
  EXPECT_NE(job.out.find("Total number of events   2"), std::string::npos) << job.out;
  Json const showers = Tree("lid_runs.root", "fShower");
  ASSERT_EQ(showers["entries"].Number(), 4);
  std::vector<double> const runs = {1, 1, 2, 2};
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(showers["rows"][k]["showerRun"].Number(), runs[k]) << k;
    EXPECT_NEAR(showers["rows"][k]["showerEnergy"].Number(), k % 2 == 0 ? 1.8 : 1.0, 1e-12) << k;
  }
}

TEST_F(LIDTrainingJob, TwoInstancesShareTheEventCounter) {
  JobResult const job =
      RunJob("lid_two", "physics.analyzers.other: @local::physics.analyzers.lidtrain\n"
                        "physics.ana: [ lidtrain, other ]");
  ASSERT_EQ(job.status, 0) << job.err;
  std::string const line = "Total number of events   2";
  std::size_t const first = job.out.find(line);
  ASSERT_NE(first, std::string::npos) << job.out;
  EXPECT_NE(job.out.find(line, first + 1), std::string::npos) << job.out;
}

TEST_F(LIDTrainingJob, BrokenInputsFailTheJob) {
  struct Case {
    std::string name;
    std::string overrides;
    std::string message;
  };
  std::vector<Case> const cases = {
      {"lid_no_rwfile", "physics.analyzers.lidtrain.ReweightDir: \"no/such/folder\"",
       "extrahist_fd.root"},
      {"lid_no_nue_rw", "physics.analyzers.lidtrain.ReweightDir: \"without_nue\"", "ht_nue_rw"},
      {"lid_no_key", "physics.analyzers.lidtrain.CutPlane: @erase", "CutPlane"},
      {"lid_bad_key", "physics.analyzers.lidtrain.RecordMC: \"maybe\"", "RecordMC"},
      {"lid_no_lid_shower", "physics.producers.scene.PutShowerLIDShowerAssns: false",
       "association was not found"},
      {"lid_lid_without_shower",
       "physics.producers.scene.ShowerLIDs: [[0, 0, 0.25, 0.13, 4.5, 3, 2.2, 0.9], [0, -1, 0.5, 0, "
       "1, 1, 1.1, 0.5]]",
       "shower-LID record 1 of slice 0 has no shower"},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, c.overrides);
    EXPECT_NE(job.status, 0) << c.name;
    EXPECT_NE(job.err.find(c.message), std::string::npos) << c.name << ": " << job.err;
  }
}

/// Every value of every entry of `tree` ("fEvent" or "fShower") of `file`, branch by branch.
std::vector<double> AllValues(std::string const& file, std::string const& tree) {
  Json const entries = Tree(file, tree);
  std::vector<double> values;
  for (Json const& row : entries["rows"].Elements())
    for (std::string const& branch : tree == "fEvent" ? kEventBranches : kShowerBranches) {
      std::string const name = branch.substr(0, branch.find('['));
      if (name.size() == branch.size()) {
        values.push_back(row[name].Number());
      } else {
        auto const numbers = row[name].Numbers();
        values.insert(values.end(), numbers.begin(), numbers.end());
      }
    }
  return values;
}

TEST_F(LIDTrainingJob, KeysWithoutEffectTakeAnyValue) {
  JobResult const reference = RunJob("lid_keys_reference", "");
  ASSERT_EQ(reference.status, 0) << reference.err;
  // Negative numbers for the two track counts, which are integers kept without sign.
  JobResult const job = RunJob("lid_keys_any", "physics.analyzers.lidtrain.MinTrack: -3\n"
                                               "physics.analyzers.lidtrain.MaxTrack: -1\n"
                                               "physics.analyzers.lidtrain.CutPlane: -20\n"
                                               "physics.analyzers.lidtrain.ProngLabel: \"\"\n"
                                               "physics.analyzers.lidtrain.InstLabel: \"none\"\n"
                                               "physics.analyzers.lidtrain.VertexLabel: \"none\"\n"
                                               "physics.analyzers.lidtrain.PotLabel: \"none\"");
  ASSERT_EQ(job.status, 0) << job.err;
  for (std::string const tree : {"fEvent", "fShower"}) {
    std::vector<double> const expected = AllValues("lid_keys_reference.root", tree);
    EXPECT_FALSE(expected.empty()) << tree;
    EXPECT_EQ(AllValues("lid_keys_any.root", tree), expected) << tree;
  }
}

TEST_F(LIDTrainingJob, LeadingShowerMassAndElectronLikelihoodsFollowTheRecord) {
  // Shower 0 (1.8 GeV along +z) leads; its record's maps are replaced. The four-momentum takes
  // the mass of the type with the largest summed log-likelihood above -9999 (types 7 to 10 and
  // none: the electron's); element 0 of the likelihood arrays takes the electron-like type
  // (0, 7, 8, 9, 10) with the largest sum, the first of equals.
  struct Case {
    std::string name;
    std::string longLL;
    std::string transLL;
    double mass;
    double longLL0;
    double transLL0;
  };
  std::vector<Case> const cases = {
      // Photon 5, everything else 0: massless; the electron (sum 0) is the first electron-like.
      {"lid_mass_photon", "1, 5", "", 0, 0, 0},
      // Every sum is -9999: no type is chosen, so the electron mass and -9999 in element 0.
      {"lid_mass_none",
       "0, -9999, 1, -9999, 2, -9999, 3, -9999, 4, -9999, 5, -9999, 6, -9999, "
       "7, -9999, 8, -9999, 9, -9999, 10, -9999",
       "", kElectronMass, -9999, -9999},
      {"lid_mass_pion", "6, 2", "", 0.13957, 0, 0},
      // CC deep-inelastic electron (sum 4) beats the rest; its mass is the electron's.
      {"lid_mass_ccdis", "0, -1, 9, 3", "9, 1", kElectronMass, 3, 1},
      // CC quasi-elastic (-1, -1) and CC resonant (-2, 0) electrons both sum to -2: the first
      // wins; types 1 to 6 (sum 0) beat them all, the photon first.
      {"lid_mass_electron_tie", "0, -3, 7, -1, 8, -2, 9, -50, 10, -50", "7, -1, 8, 0, 9, 0, 10, 0",
       0, -1, -1},
  };
  for (Case const& c : cases) {
    JobResult const job =
        RunJob(c.name, "physics.producers.scene.LongLL: [[" + c.longLL +
                           "], []]\nphysics.producers.scene.TransLL: [[" + c.transLL + "], []]");
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), 1) << c.name;
    Json const& e = events["rows"][0];
    double const momentum = std::sqrt(2 * 1.8 * c.mass + 1.8 * 1.8);
    ExpectArray(e["evtSh1P4"], {0, 0, momentum, 1.8 + c.mass}, 1e-9, c.name + " evtSh1P4");
    EXPECT_NEAR(e["evtSh1DedxLLL"].Numbers().at(0), c.longLL0, 1e-6) << c.name;
    EXPECT_NEAR(e["evtSh1DedxLLT"].Numbers().at(0), c.transLL0, 1e-6) << c.name;
  }
  // Without any type above -9999 the other elements are the record's own values: -9999 along,
  // 0 across (absent), and -9999 beyond type 10.
  Json const none = Tree("lid_mass_none.root", "fEvent");
  ExpectArray(none["rows"][0]["evtSh1DedxLLL"], Padded({}, 20, -9999), 0, "evtSh1DedxLLL");
  ExpectArray(none["rows"][0]["evtSh1DedxLLT"], Padded(Padded({-9999}, 11, 0), 20, -9999), 0,
              "evtSh1DedxLLT");
}

TEST_F(LIDTrainingJob, LeadingAndSecondShowerNeedPositiveEnergy) {
  // Hits 0-2 are shower 0's (100, 50, 30 PE), hits 3 and 4 shower 1's; 100 PE per GeV.
  std::string const hits = "physics.producers.scene.Hits: [[2, 10, 0, %0], [4, 10, 0, %1], "
                           "[6, 11, 0, %2], [8, 20, 0, %3], [10, 20, 0, %4], [12, 5, 0, 20], "
                           "[4, 3, 0, 10]]";
  auto const withPE = [&hits](std::vector<int> const& pe) {
    std::string text = hits;
    for (std::size_t i = 0; i < pe.size(); ++i)
      text.replace(text.find("%" + std::to_string(i)), 2, std::to_string(pe[i]));
    return text;
  };
  struct Case {
    std::string name;
    std::vector<int> pe;
    double sh1Energy;
    double sh2Energy;
    double startZ; // of the leading shower; 0 without one
    double startDistance;
    double etot;
  };
  double const apart = std::sqrt(61.0 * 61 + 25 + 60 * 60);
  std::vector<Case> const cases = {
      // Equal energies: the first shower leads, the other is second.
      {"lid_lead_tie", {100, 50, 30, 100, 80}, 1.8, 1.8, 10, apart, 3.6},
      // Shower 1 without light: no second shower.
      {"lid_lead_alone", {100, 50, 30, 0, 0}, 1.8, 0, 10, 9999, 1.8},
      // No light at all: neither.
      {"lid_lead_none", {0, 0, 0, 0, 0}, 0, 0, 0, 9999, 0},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, withPE(c.pe));
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), 1) << c.name;
    Json const& e = events["rows"][0];
    EXPECT_NEAR(e["evtSh1Energy"].Number(), c.sh1Energy, 1e-12) << c.name;
    EXPECT_NEAR(e["evtSh2Energy"].Number(), c.sh2Energy, 1e-12) << c.name;
    EXPECT_EQ(e["evtSh1Start"].Numbers().at(2), c.startZ) << c.name;
    EXPECT_NEAR(e["evtPi0StartDist"].Number(), c.startDistance, 1e-9) << c.name;
    EXPECT_NEAR(e["evtEtot"].Number(), c.etot, 1e-12) << c.name;
    if (c.sh2Energy == 0) {
      EXPECT_EQ(e["evtPi0LineDist"].Number(), 9999) << c.name;
    }
    if (c.sh1Energy == 0) {
      ExpectArray(e["evtSh1DedxLLL"], Padded({}, 20, -9999), 0, c.name + " evtSh1DedxLLL");
    }
    // Both showers are written whatever their energies.
    EXPECT_EQ(Tree(c.name + ".root", "fShower")["entries"].Number(), 2) << c.name;
  }
}

TEST_F(LIDTrainingJob, MissingSliceAssociationsAreNoError) {
  // Without slice-to-record associations the slice has no records: reset values, no shower
  // entries. Without slice-to-shower associations the records still name their showers.
  struct Case {
    std::string name;
    std::string overrides;
    double showerEntries;
    double sh1Energy;
    double etot;
  };
  std::vector<Case> const cases = {
      {"lid_no_slice_lids", "physics.analyzers.lidtrain.ShowerLIDLabel: \"nowhere\"", 0, 0, 0},
      {"lid_no_slice_showers", "physics.analyzers.lidtrain.ShowerLabel: \"nowhere\"", 2, 1.8, 2.8},
  };
  for (Case const& c : cases) {
    JobResult const job = RunJob(c.name, c.overrides);
    ASSERT_EQ(job.status, 0) << c.name << ": " << job.err;
    Json const events = Tree(c.name + ".root", "fEvent");
    ASSERT_EQ(events["entries"].Number(), 1) << c.name;
    EXPECT_NEAR(events["rows"][0]["evtSh1Energy"].Number(), c.sh1Energy, 1e-12) << c.name;
    EXPECT_NEAR(events["rows"][0]["evtEtot"].Number(), c.etot, 1e-12) << c.name;
    EXPECT_NEAR(events["rows"][0]["evtTotalRecoGeV"].Number(), kSliceGeV, 1e-6) << c.name;
    EXPECT_EQ(Tree(c.name + ".root", "fShower")["entries"].Number(), c.showerEntries) << c.name;
  }
}

} // namespace

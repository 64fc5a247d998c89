// Writes the toy simulation's output, reconstruction-like products made from it and the
// Kalman-filter tracks of its slices to an event file with RootOutput, reads it back with
// RootInput in a second job that makes the same products afresh, and compares the two field by
// field (ToyStoredProductsCheck). jsroot, an independent reader, decodes every branch.
#include "art/testing/RunJob.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using art::testing::JobResult;
using art::testing::RunJob;

bool Has(std::string const& text, std::string const& part) {
  return text.find(part) != std::string::npos;
}

/// ToyDetSim with every kind of activity, truth clusters and scattering.
std::string Simulation(std::string const& label, unsigned int seed) {
  return label + ": { module_type: ToyDetSim Seed: " + std::to_string(seed) +
         " NBeamMuons: 2 NCosmicMuons: 1 NElectronShowers: 1 NHadronicBlobs: 1 NNoiseHits: 6"
         " Scatter: true TruthClusters: true POTPerSpill: 3e13 }";
}

/// The track finder's defaults (a prologue, so first in a document).
std::string const kTrackFinderDefaults = "#include \"kalmantrack.fcl\"\n";
std::string const kServices = "services: { Geometry: { Detector: \"nd\" } BadChanList: {} }\n";

/// The Kalman-filter track finder `label` on the slices of `simulation` (a line after the physics
/// table).
std::string TrackFinderInput(std::string const& label, std::string const& simulation) {
  return "physics.producers." + label + ".ClusterInput: " + simulation + "\n";
}

/// Five events in subruns of two, written to toysim_stored.root.
std::string WriteJob() {
  return kTrackFinderDefaults + "process_name: simulate\n" + kServices +
         "source: { module_type: EmptyEvent maxEvents: 5 numberEventsInSubRun: 2 }\n"
         "physics: {\n"
         "  producers: { " +
         Simulation("toysim", 2718) +
         " reco: { module_type: ToyRecoProducts SimLabel: toysim }"
         " kalmantrack: @local::kalmantrack }\n"
         "  p: [ toysim, reco, kalmantrack ]\n  e: [ out ]\n}\n" +
         TrackFinderInput("kalmantrack", "toysim") +
         "outputs: { out: { module_type: RootOutput fileName: \"toysim_stored.root\" } }\n";
}

/// Reads toysim_stored.root and compares it with the products made again from `seed`.
std::string CompareJob(unsigned int seed) {
  return kTrackFinderDefaults + "process_name: compare\n" + kServices +
         "source: { module_type: RootInput fileNames: [ \"toysim_stored.root\" ] }\n"
         "physics: {\n"
         "  producers: { " +
         Simulation("again", seed) +
         " recoagain: { module_type: ToyRecoProducts SimLabel: again }"
         " kalmanagain: @local::kalmantrack }\n"
         "  analyzers: { check: { module_type: ToyStoredProductsCheck StoredSim: toysim"
         " FreshSim: again StoredReco: reco FreshReco: recoagain POTPerSpill: 3e13"
         " StoredTracks: [ kalmantrack ] FreshTracks: [ kalmanagain ] } }\n"
         "  p: [ again, recoagain, kalmanagain ]\n  e: [ check ]\n}\n" +
         TrackFinderInput("kalmanagain", "again");
}

class StoredToySim : public ::testing::Test {
protected:
  static void SetUpTestSuite() { written = RunJob("toysim_write", WriteJob()); }
  static JobResult written;
};
JobResult StoredToySim::written;

TEST_F(StoredToySim, EveryProductReadsBackAsMadeAfresh) {
  ASSERT_EQ(written.status, 0) << written.err << written.out;
  JobResult const compared = RunJob("toysim_compare", CompareJob(2718));
  ASSERT_EQ(compared.status, 0) << compared.err << compared.out;
  EXPECT_TRUE(Has(compared.out, "ToyStoredProductsCheck: 5 events, ")) << compared.out;
  EXPECT_TRUE(Has(compared.out, " values, 0 differences")) << compared.out;
}

TEST_F(StoredToySim, ComparisonSeesOtherEvents) {
  // Made afresh from another seed, the products differ: the comparison is able to fail.
  ASSERT_EQ(written.status, 0) << written.err << written.out;
  JobResult const compared = RunJob("toysim_compare_other", CompareJob(2719));
  EXPECT_NE(compared.status, 0) << compared.out;
  EXPECT_TRUE(Has(compared.out, "ToyStoredProductsCheck: 5 events, ")) << compared.out;
  EXPECT_FALSE(Has(compared.out, " values, 0 differences")) << compared.out;
}

TEST_F(StoredToySim, IndependentReaderDecodesEveryBranch) {
  ASSERT_EQ(written.status, 0) << written.err << written.out;
  // jsroot reads every entry of every branch (it fails on bytes it cannot decode).
  std::string dump = root::testing::JsrootDump("toysim_stored.root", {"Events", "SubRuns"});
  std::erase_if(dump, [](char c) { return c == ' ' || c == '\n'; });
  for (char const* branch :
       {"rbCellHits_toysim__simulate.", "rbClusters_toysim__simulate.",
        "rbClusters_toysim_truth_simulate.",
        "rbClusterrbCellHitvoidart::Assns_toysim_truth_simulate.", "simbMCTruths_toysim__simulate.",
        "simParticles_toysim__simulate.", "simFLSHits_toysim__simulate.",
        "rbCellHits_reco__simulate.", "rbProngs_reco__simulate.", "rbShowers_reco__simulate.",
        "rbTracks_reco__simulate.", "rbVertexs_reco__simulate.", "rbPIDs_reco__simulate.",
        "rbClusterrb::FilterList_reco__simulate.", "rbTrackrbClustervoidart::Assns_reco__simulate.",
        "rbProngrbCellHitvoidart::Assns_reco__simulate.", "sumdataPOTSum_toysim__simulate.",
        "rbTracks_kalmantrack__simulate.", "rbTrackrbClustervoidart::Assns_kalmantrack__simulate."})
    EXPECT_TRUE(Has(dump, "\"name\":\"" + std::string(branch) + "\"")) << branch;
  // ToyRecoProducts makes, for slice 1 (the first after the noise slice), the vertex
  // (1, -2, 3 + 0.5, 10 + 0.25) and the result (13 + 1, 0.125 + 0.5); the first subrun of two
  // events at 3e13 protons per spill has 6e13 protons on target, the last (one event) 3e13.
  for (char const* value :
       {"\"_typename\":\"rb::Vertex\",\"fX\":1,\"fY\":-2,\"fZ\":3.5,\"fT\":10.25}",
        "\"_typename\":\"rb::PID\",\"fPdg\":14,\"fVal\":0.625}", "\"totpot\":60000000000000,",
        "\"totpot\":30000000000000,", "\"totspills\":2,", "\"_typename\":\"TLorentzVector\"",
        "\"fProcess\":\"primary\""})
    EXPECT_TRUE(Has(dump, value)) << value;
}

} // namespace

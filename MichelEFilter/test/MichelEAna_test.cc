// The Michel-electron analyzer in whole `vesk` jobs on a hand-described event (see
// michelana_job.fcl): the tree it leaves in the file service's file is read back with jsroot, an
// independent reader, and compared with values worked out by hand from the deposits, hits and
// particles of the event; jobs that must fail are checked for their error.
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using root::testing::Json;

struct JobResult {
  int status;
  std::string err;
};

/// Runs vesk on the job document `text`, written to `name`.fcl in the working folder.
JobResult RunDocument(std::string const& name, std::string const& text) {
  std::ofstream{name + ".fcl"} << text << "\n";
  std::string const command = "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:" VESK_TEST_SOURCE_DIR
                              "/test:. " VESK_PROGRAM " -c " +
                              name + ".fcl >" + name + ".out 2>" + name + ".err";
  int const raw = std::system(command.c_str());
  std::ifstream err{name + ".err"};
  std::ostringstream errText;
  errText << err.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, errText.str()};
}

/// Runs vesk on michelana_job.fcl with `overrides`, its histogram file `name`.root.
JobResult RunJob(std::string const& name, std::string const& overrides) {
  std::remove((name + ".root").c_str());
  return RunDocument(name, "#include \"michelana_job.fcl\"\nservices.TFileService.fileName: \"" +
                               name + ".root\"\n" + overrides);
}

/// Energy (GeV) of a hit of `pe` photo-electrons in the middle of an X-view cell of the test
/// stand when the cluster has no Y-view hits to place it along the cell: the light model's
/// 8000 PE per GeV at the readout, attenuated over half the cell (32 cells of 3.9 cm: 62.4 cm)
/// with an attenuation length of 1200 cm.
double XHitEnergy(double pe) {
  return pe / 8000.0 * std::exp(62.4 / 1200.0);
}

/// One entry of "fMichelTree".
struct Entry {
  double trueE;
  double trueVisE;
  int trueVisNCell;
  double recoE;
  double reocVisE;
  int recoNCell;
  double recoDeltaT;
  double recoDeltaDist;
  bool iscap;
  float eff;
  float pur;
  float event;
  float run;
  float subrun;
};

/// The entry of the Michel cluster of hits 3 and 4 (50 and 80 PE), reconstructed values only.
Entry Unmatched() {
  return {-5, -5, -5, -5, XHitEnergy(130), 2, 1500, 4.5, false, 0, 0, 1, 1, 0};
}

/// The same cluster matched with the decay electron (track 2, daughter photon 4): of the set
/// {2, 4}, 0.010 + 0.006 GeV lie in the cluster's hits, 0.003 (photon) + 0.004 (noise slice)
/// more in the other hits of the slices, in 4 cells; the cluster's hits hold 0.018 GeV.
Entry Matched() {
  Entry entry = Unmatched();
  entry.trueE = 0.035;
  entry.trueVisE = 0.023;
  entry.trueVisNCell = 4;
  entry.eff = static_cast<float>(0.016 / 0.023);
  entry.pur = static_cast<float>(0.016 / 0.018);
  return entry;
}

/// A bool leaf as jsroot gives it (true/false, or 1/0).
bool Flag(Json const& value) {
  try {
    return value.Bool();
  } catch (std::runtime_error const&) {
    return value.Number() != 0;
  }
}

/// Reads "michelana/fMichelTree" of `file` with jsroot and compares every entry.
void ExpectEntries(std::string const& file, std::vector<Entry> const& expected) {
  Json const dump = Json::Parse(root::testing::JsrootDump(file, {"michelana/fMichelTree"}));
  Json const& tree = dump["objects"]["michelana/fMichelTree"];
  ASSERT_EQ(tree["entries"].Number(), static_cast<double>(expected.size())) << file;
  auto const& rows = tree["rows"].Elements();
  ASSERT_EQ(rows.size(), expected.size());
  // Values from float deposits are compared to float precision.
  double const tolerance = 1e-6;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Json const& row = rows[i];
    Entry const& e = expected[i];
    std::string const where = file + " entry " + std::to_string(i);
    EXPECT_NEAR(row["trueE"].Number(), e.trueE, tolerance) << where;
    EXPECT_NEAR(row["trueVisE"].Number(), e.trueVisE, tolerance) << where;
    EXPECT_EQ(row["trueVisNCell"].Number(), e.trueVisNCell) << where;
    EXPECT_EQ(row["recoE"].Number(), e.recoE) << where;
    EXPECT_NEAR(row["reocVisE"].Number(), e.reocVisE, 1e-9) << where;
    EXPECT_EQ(row["recoNCell"].Number(), e.recoNCell) << where;
    EXPECT_EQ(row["recoDeltaT"].Number(), e.recoDeltaT) << where;
    EXPECT_EQ(row["recoDeltaDist"].Number(), e.recoDeltaDist) << where;
    EXPECT_EQ(Flag(row["iscap"]), e.iscap) << where;
    EXPECT_NEAR(row["eff"].Number(), e.eff, tolerance) << where;
    EXPECT_NEAR(row["pur"].Number(), e.pur, tolerance) << where;
    EXPECT_EQ(row["event"].Number(), e.event) << where;
    EXPECT_EQ(row["run"].Number(), e.run) << where;
    EXPECT_EQ(row["Subrun"].Number(), e.subrun) << where;
  }
}

TEST(MichelEAnaJob, TreeHasItsFourteenBranchesInOrderWithTheirLeafTypes) {
  JobResult const result = RunJob("michelana_layout", "");
  ASSERT_EQ(result.status, 0) << result.err;
  Json const dump =
      Json::Parse(root::testing::JsrootDump("michelana_layout.root", {"michelana/fMichelTree"}));
  Json const& tree = dump["objects"]["michelana/fMichelTree"];
  EXPECT_EQ(tree["name"].String(), "fMichelTree");
  EXPECT_EQ(tree["title"].String(), "fMichelTree");
  std::vector<std::pair<std::string, std::string>> const expected = {
      {"trueE", "TLeafD"},      {"trueVisE", "TLeafD"},      {"trueVisNCell", "TLeafI"},
      {"recoE", "TLeafD"},      {"reocVisE", "TLeafD"},      {"recoNCell", "TLeafI"},
      {"recoDeltaT", "TLeafD"}, {"recoDeltaDist", "TLeafD"}, {"iscap", "TLeafO"},
      {"eff", "TLeafF"},        {"pur", "TLeafF"},           {"event", "TLeafF"},
      {"run", "TLeafF"},        {"Subrun", "TLeafF"}};
  auto const& branches = tree["branches"].Elements();
  ASSERT_EQ(branches.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(branches[i]["name"].String(), expected[i].first) << i;
    auto const& leaves = branches[i]["leaves"].Elements();
    ASSERT_EQ(leaves.size(), 1u) << expected[i].first;
    EXPECT_EQ(leaves[0]["class"].String(), expected[i].second) << expected[i].first;
  }
}

/// A job variant: overrides of michelana_job.fcl and the entries it must give.
struct Case {
  std::string name;
  std::string overrides;
  std::vector<Entry> expected;
};

/// Names the case in test messages.
void PrintTo(Case const& c, std::ostream* out) {
  *out << c.name;
}

Case Captured(Case c) {
  for (Entry& e : c.expected)
    e.iscap = true;
  return c;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // The noise slice's track and Michel cluster are not examined, but its hit counts in the
  // electron's visible energy and cells.
  cases.push_back({"decay_electron", "", {Matched()}});
  cases.push_back({"no_truth", "physics.producers.scene.PutTruth: false", {Unmatched()}});
  cases.push_back({"positron_of_antimuon",
                   "physics.producers.scene.Particles: [[1, -13, 0, 0.3, 2], [2, -11, 1, 0.035, "
                   "4], [4, 22, 2, 0.005]]",
                   {Matched()}});
  cases.push_back(Captured({"capture_at_rest",
                            "physics.producers.scene.Processes: [\"primary\", "
                            "\"muMinusCaptureAtRest\", \"eBrem\"]",
                            {Matched()}}));
  cases.push_back({"mother_is_a_pion",
                   "physics.producers.scene.Particles: [[1, 211, 0, 0.3, 2], [2, 11, 1, 0.035, "
                   "4], [4, 22, 2, 0.005]]",
                   {Unmatched()}});
  cases.push_back({"other_process",
                   "physics.producers.scene.Processes: [\"primary\", \"muIoni\", \"eBrem\"]",
                   {Unmatched()}});
  cases.push_back({"primary_electron",
                   "physics.producers.scene.Particles: [[1, 13, 0, 0.3], [2, 11, 0, 0.035, 4], "
                   "[4, 22, 2, 0.005]]",
                   {Unmatched()}});
  {
    // A second cluster of the same track (hit 7, the muon's alone) has no match of its own: it
    // starts from the reset values, not from the first cluster's truth and capture flag.
    Entry first = Matched();
    first.iscap = true;
    Entry second = Unmatched();
    second.reocVisE = XHitEnergy(60);
    second.recoNCell = 1;
    second.recoDeltaT = 700;
    second.recoDeltaDist = 8;
    cases.push_back({"second_cluster_starts_from_the_defaults",
                     "physics.producers.scene.Michels: [[0, 1500, 4.5, 3, 4], [1, 900, "
                     "2.0, 6], [0, 700, 8.0, 7]]\n"
                     "physics.producers.scene.Processes: [\"primary\", "
                     "\"muMinusCaptureAtRest\", \"eBrem\"]",
                     {first, second}});
  }
  {
    // The same cluster on a second track of the slice starts from the reset values.
    Entry second = Unmatched();
    second.reocVisE = XHitEnergy(60);
    second.recoNCell = 1;
    second.recoDeltaT = 700;
    second.recoDeltaDist = 8;
    cases.push_back({"second_track_is_reset",
                     "physics.producers.scene.Tracks: [[1, 0, 1, 2], [0, 6], [1, 7]]\n"
                     "physics.producers.scene.Michels: [[0, 1500, 4.5, 3, 4], [1, 900, 2.0, 6], "
                     "[2, 700, 8.0, 7]]",
                     {Matched(), second}});
  }
  {
    // A capture electron (track 5) depositing 0.001 GeV in hit 3 comes after the decay electron
    // (0.016) and the muon (0.002) in the back-tracker's order, so its values are the last
    // written: all of its energy (0.001 GeV in 1 cell) lies in the cluster, whose hits hold
    // 0.019 GeV; the capture flag stays.
    Entry last = Matched();
    last.trueE = 0.02;
    last.trueVisE = 0.001;
    last.trueVisNCell = 1;
    last.eff = 1.0f;
    last.pur = static_cast<float>(0.001 / 0.019);
    last.iscap = true;
    cases.push_back({"last_matching_particle_wins",
                     "physics.producers.scene.Particles: [[1, 13, 0, 0.3, 2, 5], [2, 11, 1, "
                     "0.035, 4], [4, 22, 2, 0.005], [5, 11, 1, 0.02]]\n"
                     "physics.producers.scene.Processes: [\"primary\", \"Decay\", \"eBrem\", "
                     "\"muMinusCaptureAtRest\"]\n"
                     "physics.producers.scene.Deposits: [[0, 5, 1, 0.002], [1, 5, 1, 0.002], [2, "
                     "5, 1, 0.002], [4, 6, 2, 0.010], [6, 6, 2, 0.006], [6, 6, 1, 0.002], [5, 7, "
                     "4, 0.003], [8, 10, 2, 0.004], [10, 3, 1, 0.005], [4, 6, 5, 0.001]]",
                     {last}});
  }
  {
    // An electron recorded without trajectory points has no first energy: trueE stays at -5.
    Entry entry = Matched();
    entry.trueE = -5;
    cases.push_back({"electron_without_trajectory",
                     "physics.producers.scene.Particles: [[1, 13, 0, 0.3, 2], [2, 11, 1, -1, 4], "
                     "[4, 22, 2, 0.005]]",
                     {entry}});
  }
  {
    Entry first = Matched();
    first.event = 42;
    first.run = 7;
    first.subrun = 3;
    Entry second = first;
    second.event = 43;
    cases.push_back({"event_run_and_subrun",
                     "source.maxEvents: 2\nsource.firstRun: 7\nsource.firstSubRun: 3\n"
                     "source.firstEvent: 42",
                     {first, second}});
  }
  cases.push_back({"no_slices",
                   "physics.producers.scene.Slices: []\nphysics.producers.scene.Tracks: []\n"
                   "physics.producers.scene.Michels: []",
                   {}});
  cases.push_back({"only_noise_slices",
                   "physics.producers.scene.Slices: [[1, 6], [1, 0, 1, 2, 3, 4, 5, 7]]",
                   {}});
  cases.push_back(
      {"no_tracks", "physics.producers.scene.Tracks: []\nphysics.producers.scene.Michels: []", {}});
  cases.push_back({"no_michel_clusters", "physics.producers.scene.Michels: []", {}});
  cases.push_back(
      {"no_slice_track_association", "physics.producers.scene.PutTrackAssns: false", {}});
  return cases;
}

class MichelEAnaCases : public ::testing::TestWithParam<Case> {};

TEST_P(MichelEAnaCases, EntriesAsWorkedOutByHand) {
  Case const& c = GetParam();
  std::string const name = "michelana_" + c.name;
  JobResult const result = RunJob(name, c.overrides);
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectEntries(name + ".root", c.expected);
}

INSTANTIATE_TEST_SUITE_P(Jobs, MichelEAnaCases, ::testing::ValuesIn(Cases()),
                         [](::testing::TestParamInfo<Case> const& test) {
                           return test.param.name;
                         });

TEST(MichelEAnaJob, MissingMichelAssociationFailsAtTheFirstTrack) {
  JobResult const result =
      RunJob("michelana_no_michel_assns", "physics.producers.scene.PutMichelAssns: false");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("LogicError"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("MichelEAna/michelana"), std::string::npos) << result.err;
}

TEST(MichelEAnaJob, MissingSlicesAreProductNotFound) {
  JobResult const result =
      RunJob("michelana_no_slices_product", "physics.analyzers.michelana.SliceLabel: nothing");
  EXPECT_EQ(result.status, 6) << result.err;
  EXPECT_NE(result.err.find("MichelEAna/michelana"), std::string::npos) << result.err;
}

TEST(MichelEAnaJob, AJobWithoutTheGeometryServiceFailsWhenTheModuleIsBuilt) {
  JobResult const result = RunJob("michelana_no_geometry", R"(services: {
  BackTracker:  { SimLabel: "scene" }
  TFileService: { fileName: "michelana_no_geometry.root" }
})");
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("constructing module MichelEAna/michelana"), std::string::npos)
      << result.err;
}

TEST(MichelEAnaJob, EveryKeyIsRequired) {
  for (std::string const key : {"MCTruthLabel", "TrackLabel", "SliceLabel", "MichelELabel"}) {
    std::string text = "physics.analyzers.michelana: { module_type: MichelEAna";
    for (std::string const other : {"MCTruthLabel", "TrackLabel", "SliceLabel", "MichelELabel"})
      if (other != key)
        text += " " + other + ": scene";
    text += " }";
    JobResult const result = RunJob("michelana_without_" + key, text);
    EXPECT_NE(result.status, 0) << key;
    EXPECT_NE(result.err.find(key), std::string::npos) << key << ": " << result.err;
  }
}

TEST(MichelEAnaJob, ClustersAndTruthReadFromAnEventFileGiveTheSameEntry) {
  // The first job writes the hand-described event (hits, slices, tracks, Michel clusters, their
  // associations and the truth) to an event file; the second reads it back and analyses it.
  std::remove("michelana_events.root");
  JobResult const write = RunJob("michelana_write", R"(
outputs.out: { module_type: RootOutput fileName: "michelana_events.root" }
physics.stream: [ out ]
physics.end_paths: [ ana, stream ])");
  ASSERT_EQ(write.status, 0) << write.err;
  std::remove("michelana_read.root");
  JobResult const read = RunDocument("michelana_read", R"(#include "michelana.fcl"
process_name: MichelEAnaRead
services: {
  Geometry:     { Detector: "molvtest" }
  BackTracker:  { SimLabel: "scene" }
  TFileService: { fileName: "michelana_read.root" }
}
source: { module_type: RootInput fileNames: [ "michelana_events.root" ] }
physics: {
  analyzers: { michelana: @local::michelana }
  analyzers.michelana.TrackLabel: scene
  analyzers.michelana.SliceLabel: scene
  analyzers.michelana.MichelELabel: scene
  analyzers.michelana.MCTruthLabel: scene
  ana: [ michelana ]
  end_paths: [ ana ]
})");
  ASSERT_EQ(read.status, 0) << read.err;
  ExpectEntries("michelana_read.root", {Matched()});
}

TEST(MichelEAnaJob, ToySimulatedDecayElectronsMatchTheirOwnClusters) {
  // Every stopping muon of the toy simulation decays; the cheating finder gives each electron's
  // truth cluster (the hits where it deposited most energy) to its muon's track. So each entry
  // is matched with that electron: it holds some of its energy, no more hits than the electron
  // touched, a first energy of 10 to 53 MeV kinetic plus the electron mass, and a visible
  // energy that cannot exceed the kinetic energy.
  JobResult const result = RunDocument("michelana_toysim_run", R"(#include "michelana_toysim.fcl"
services.TFileService.fileName: "michelana_toysim_run.root")");
  ASSERT_EQ(result.status, 0) << result.err;
  Json const dump = Json::Parse(
      root::testing::JsrootDump("michelana_toysim_run.root", {"michelana/fMichelTree"}));
  auto const& rows = dump["objects"]["michelana/fMichelTree"]["rows"].Elements();
  ASSERT_GE(rows.size(), 5u) << "40 events with two muons each should give several decays";
  double const electronMass = 0.000511;
  double lastEvent = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Json const& row = rows[i];
    std::string const where = "entry " + std::to_string(i);
    double const trueE = row["trueE"].Number();
    EXPECT_GE(trueE, 0.010 + electronMass - 1e-9) << where;
    EXPECT_LE(trueE, 0.053 + electronMass + 1e-9) << where;
    EXPECT_GT(row["trueVisE"].Number(), 0) << where;
    EXPECT_LE(row["trueVisE"].Number(), trueE - electronMass + 1e-6) << where;
    EXPECT_GE(row["recoNCell"].Number(), 1) << where;
    EXPECT_GE(row["trueVisNCell"].Number(), row["recoNCell"].Number()) << where;
    EXPECT_GT(row["eff"].Number(), 0) << where;
    EXPECT_LE(row["eff"].Number(), 1 + 1e-6) << where;
    EXPECT_GT(row["pur"].Number(), 0) << where;
    EXPECT_LE(row["pur"].Number(), 1 + 1e-6) << where;
    EXPECT_FALSE(Flag(row["iscap"])) << where;
    EXPECT_EQ(row["recoE"].Number(), -5) << where;
    EXPECT_GT(row["recoDeltaT"].Number(), 0) << where;
    EXPECT_EQ(row["recoDeltaDist"].Number(), 0) << where;
    EXPECT_GT(row["reocVisE"].Number(), 0) << where;
    double const event = row["event"].Number();
    EXPECT_GE(event, std::max(lastEvent, 1.0)) << where;
    EXPECT_LE(event, 40) << where;
    lastEvent = event;
    EXPECT_EQ(row["run"].Number(), 1) << where;
    EXPECT_EQ(row["Subrun"].Number(), 0) << where;
  }
}

} // namespace

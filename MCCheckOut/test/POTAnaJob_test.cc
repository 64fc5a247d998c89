// The analyzer in whole jobs run by `vesk`: the five histograms it leaves in the file service's
// file, read back by jsroot (an independent reader) and by our own reader (y-axis titles and
// offsets, which jsroot's summary leaves out), and how a job fails without an exposure.
#include "TAxis.h"
#include "TFile.h"
#include "TH1.h"
#include "root/testing/Json.h"
#include "root/testing/JsrootDump.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using root::testing::Json;

struct JobResult {
  int status;
  std::string err;
};

/// Runs vesk on the job document `name`.fcl written into the working folder, which includes
/// potana_job.fcl from the test's source folder and may override its keys.
JobResult RunJob(std::string const& name, std::string const& overrides) {
  std::ofstream{name + ".fcl"} << "#include \"potana_job.fcl\"\n"
                               << "services.TFileService.fileName: \"" << name << ".root\"\n"
                               << overrides << "\n";
  std::remove((name + ".root").c_str());
  std::string const command = "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:" VESK_TEST_SOURCE_DIR
                              "/test"
                              ":. " VESK_PROGRAM " -c " +
                              name + ".fcl >" + name + ".out 2>" + name + ".err";
  int const raw = std::system(command.c_str());
  std::ifstream err{name + ".err"};
  std::ostringstream text;
  text << err.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

/// What one histogram should hold; contents include the underflow and overflow bins.
struct Expected {
  std::string name;
  std::string title;
  int bins;
  double low;
  double high;
  double entries;
  std::vector<double> contents;
  std::string xTitle;
  std::string yTitle;
  float yTitleOffset;
};

void ExpectSameValues(std::vector<double> const& seen, std::vector<double> const& expected,
                      std::string const& what) {
  ASSERT_EQ(seen.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Contents are stored as float.
    EXPECT_NEAR(seen[i], expected[i], 1e-6 * std::abs(expected[i])) << what << " bin " << i;
  }
}

/// Checks the histograms of directory `module` of `file` with jsroot and with our reader, and
/// that the directory holds exactly them, in the order given.
void ExpectHistograms(std::string const& file, std::string const& module,
                      std::vector<Expected> const& expected) {
  std::vector<std::string> paths;
  for (Expected const& e : expected)
    paths.push_back(module + "/" + e.name);
  Json const dump = Json::Parse(root::testing::JsrootDump(file, paths));

  Json const* directory = nullptr;
  for (Json const& key : dump["keys"].Elements())
    if (key["name"].String() == module)
      directory = &key;
  ASSERT_NE(directory, nullptr) << "no directory " << module << " in " << file;
  std::vector<std::string> names;
  for (Json const& key : (*directory)["keys"].Elements()) {
    names.push_back(key["name"].String());
    EXPECT_EQ(key["class"].String(), "TH1F") << names.back();
  }
  std::vector<std::string> expectedNames;
  for (Expected const& e : expected)
    expectedNames.push_back(e.name);
  EXPECT_EQ(names, expectedNames) << module;

  TFile ours{file.c_str()};
  ASSERT_FALSE(ours.IsZombie()) << file;
  for (Expected const& e : expected) {
    std::string const path = module + "/" + e.name;
    Json const& h = dump["objects"][path];
    EXPECT_EQ(h["class"].String(), "TH1F") << path;
    EXPECT_EQ(h["title"].String(), e.title) << path;
    EXPECT_EQ(h["xaxis"]["nbins"].Number(), e.bins) << path;
    EXPECT_DOUBLE_EQ(h["xaxis"]["xmin"].Number(), e.low) << path;
    EXPECT_DOUBLE_EQ(h["xaxis"]["xmax"].Number(), e.high) << path;
    EXPECT_EQ(h["xaxis"]["title"].String(), e.xTitle) << path;
    EXPECT_EQ(h["entries"].Number(), e.entries) << path;
    ExpectSameValues(h["contents"].Numbers(), e.contents, path);

    auto* histogram = ours.Get<TH1>(path.c_str());
    ASSERT_NE(histogram, nullptr) << path;
    EXPECT_STREQ(histogram->GetYaxis()->GetTitle(), e.yTitle.c_str()) << path;
    EXPECT_FLOAT_EQ(histogram->GetYaxis()->GetTitleOffset(), e.yTitleOffset) << path;
  }
}

/// The per-subrun histograms of `subruns` subruns with the given per-subrun values (x = 0, 1...),
/// and "fNevents" holding `events`.
std::vector<Expected> Histograms(std::vector<double> const& eventsPerPOT,
                                 std::vector<double> const& pot,
                                 std::vector<double> const& potPerSpill,
                                 std::vector<double> const& events, double totalEvents) {
  int const n = static_cast<int>(events.size());
  auto const bins = [n](std::vector<double> const& values) {
    std::vector<double> contents(n + 3, 0.0); // underflow, n + 1 bins, overflow
    for (int i = 0; i < n; ++i)
      contents[i + 1] = values[i];
    return contents;
  };
  double const high = n + 0.5;
  return {
      {"fNeventsPOTSubrun", "Total number of events", n + 1, -0.5, high, double(n),
       bins(eventsPerPOT), "Run number", "Events per POT", 1.0f},
      {"pot_subrun", "POT", n + 1, -0.5, high, double(n), bins(pot), "Run number", "POT", 1.2f},
      {"pot_spill_subrun", "POT per spill", n + 1, -0.5, high, double(n), bins(potPerSpill),
       "Run number", "POT per spill", 1.2f},
      {"nevents_subrun", "Total number of events", n + 1, -0.5, high, double(n), bins(events),
       "Run number", "Events", 1.0f},
      {"fNevents",
       "Total number of events",
       1,
       -0.5,
       0.5,
       1.0,
       {0.0, totalEvents, 0.0},
       "",
       "",
       1.0f},
  };
}

TEST(POTAnaJob, TwoSubrunsGiveOneBinEachAndASpareBin) {
  JobResult const result = RunJob("potana_two_subruns", "");
  ASSERT_EQ(result.status, 0) << result.err;
  // Subrun 0: 3 events, 1e13 POT in 2 spills: 3e-13 events per POT, 5e12 POT per spill.
  // Subrun 1: 5 events, 2e13 POT in 4 spills: 2.5e-13 events per POT, 5e12 POT per spill.
  ExpectHistograms("potana_two_subruns.root", "potana",
                   Histograms({3.0e-13, 2.5e-13}, {1.0e13, 2.0e13}, {5.0e12, 5.0e12}, {3, 5}, 8));
}

TEST(POTAnaJob, AJobWithoutSubrunsHasOneEmptyBinPerHistogram) {
  JobResult const result = RunJob("potana_no_subruns", "source.maxEvents: 0");
  ASSERT_EQ(result.status, 0) << result.err;
  ExpectHistograms("potana_no_subruns.root", "potana", Histograms({}, {}, {}, {}, 0));
}

TEST(POTAnaJob, TwoInstancesEachCountTheirOwnEvents) {
  // Both analyzers see the 3 and 5 events of the two subruns and each records them as they are.
  JobResult const result = RunJob("potana_two_instances", R"(
physics.analyzers.second: @local::potana
physics.analyzers.second.PotLabel: exposure
physics.analyzers.second.SelectEvents: [ beam ]
physics.ana: [ potana, second ])");
  ASSERT_EQ(result.status, 0) << result.err;
  for (std::string const module : {"potana", "second"})
    ExpectHistograms("potana_two_instances.root", module,
                     Histograms({3.0e-13, 2.5e-13}, {1.0e13, 2.0e13}, {5.0e12, 5.0e12}, {3, 5}, 8));
}

TEST(POTAnaJob, ASubrunWithoutExposureRecordsZeroRatiosWithAWarning) {
  // Two events over 0 POT in 0 spills: neither events per POT nor POT per spill exists, so both
  // are recorded as 0 and the histograms' sums stay finite.
  JobResult const result = RunJob("potana_zero_exposure", R"(
source.maxEvents: 5
physics.filters.exposure.Exposures: [[0, 0, 0, 0]]
physics.filters.exposure.PassedEvents: [2])");
  ASSERT_EQ(result.status, 0) << result.err;
  Json const dump = Json::Parse(root::testing::JsrootDump(
      "potana_zero_exposure.root", {"potana/fNeventsPOTSubrun", "potana/pot_spill_subrun",
                                    "potana/pot_subrun", "potana/nevents_subrun"}));
  Json const& objects = dump["objects"];
  for (std::string const name : {"potana/fNeventsPOTSubrun", "potana/pot_spill_subrun"}) {
    EXPECT_EQ(objects[name]["contents"][1].Number(), 0.0) << name;
    EXPECT_EQ(objects[name]["entries"].Number(), 1.0) << name;
  }
  EXPECT_EQ(objects["potana/pot_subrun"]["contents"][1].Number(), 0.0);
  EXPECT_EQ(objects["potana/nevents_subrun"]["contents"][1].Number(), 2.0);
  EXPECT_NE(result.err.find("events per POT recorded as 0: no POT in run 1, subrun 0"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("POT per spill recorded as 0: no spills in run 1, subrun 0"),
            std::string::npos)
      << result.err;
}

/// Runs vesk on `document`, written to `name`.fcl in the working folder.
JobResult RunDocument(std::string const& name, std::string const& document) {
  std::ofstream{name + ".fcl"} << document;
  std::string const command = "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:. " VESK_PROGRAM " -c " +
                              name + ".fcl >" + name + ".out 2>" + name + ".err";
  int const raw = std::system(command.c_str());
  std::ifstream err{name + ".err"};
  std::ostringstream text;
  text << err.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

TEST(POTAnaJob, ReadsTheToySimulationsExposureWithTheDefaultSettings) {
  // The toy simulation puts its exposure at the end of each subrun, so the analyzer reads it
  // from the simulation's event file, with the prolog's defaults. Five events in subruns of 2, 2
  // and 1 at 3e13 POT per spill (one spill per event): 6e13, 6e13 and 3e13 POT, 3e13 POT per
  // spill, and 2/6e13 = 1/3e13 = 3.33e-14 events per POT in each subrun.
  std::remove("potana_toysim.root");
  JobResult const simulated = RunDocument("potana_toysim_write", R"(
process_name: simulate
services: { Geometry: { Detector: "nd" } }
source: { module_type: EmptyEvent maxEvents: 5 numberEventsInSubRun: 2 }
physics: {
  producers: { toysim: { module_type: ToyDetSim Seed: 7 POTPerSpill: 3e13 } }
  p: [ toysim ]
  e: [ out ]
}
outputs: { out: { module_type: RootOutput fileName: "potana_toysim.root" } }
)");
  ASSERT_EQ(simulated.status, 0) << simulated.err;
  JobResult const analysed = RunDocument("potana_toysim_read", R"(
#include "potana.fcl"
process_name: account
services: { TFileService: { fileName: "potana_toysim_hist.root" } }
source: { module_type: RootInput fileNames: [ "potana_toysim.root" ] }
physics: {
  analyzers: { potana: @local::potana }
  e: [ potana ]
}
)");
  ASSERT_EQ(analysed.status, 0) << analysed.err;
  double const perPOT = 1.0 / 3.0e13;
  ExpectHistograms("potana_toysim_hist.root", "potana",
                   Histograms({perPOT, perPOT, perPOT}, {6.0e13, 6.0e13, 3.0e13},
                              {3.0e13, 3.0e13, 3.0e13}, {2, 2, 1}, 5));
}

TEST(POTAnaJob, ASubrunWithoutExposureIsNotFoundAtItsStart) {
  JobResult const result =
      RunJob("potana_no_exposure", "physics.analyzers.potana.PotLabel: nosuchproducer");
  EXPECT_EQ(result.status, 6) << result.err; // the exit code of ProductNotFound
  EXPECT_NE(result.err.find("ProductNotFound"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("POTAna/potana"), std::string::npos) << result.err;
}

TEST(POTAnaJob, AJobWithoutPotLabelIsAConfigurationError) {
  JobResult const result = RunJob("potana_no_label", "physics.analyzers.potana.PotLabel: @erase");
  EXPECT_EQ(result.status, 9) << result.err; // the exit code of Configuration
  EXPECT_NE(result.err.find("key 'PotLabel' not found"), std::string::npos) << result.err;
}

} // namespace

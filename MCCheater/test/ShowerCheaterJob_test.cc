// The cheater in whole `vesk` jobs on toy-simulated events: a check module compares every prong
// with the simulated truth and throws on any difference; the tests compare its summary line
// with the counts the simulation's configuration implies.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct JobResult {
  int status;
  std::string out;
  std::string err;
};

std::string ReadFile(std::string const& path) {
  std::ifstream in{path};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs vesk on `name`.fcl written into the working folder: showercheater_job.fcl (from the
/// test's source folder) followed by `overrides`.
JobResult RunJob(std::string const& name, std::string const& overrides) {
  std::ofstream{name + ".fcl"} << "#include \"showercheater_job.fcl\"\n" << overrides << "\n";
  std::string const command = "FHICL_FILE_PATH=" VESK_SOURCE_DIR "/job:" VESK_TEST_SOURCE_DIR
                              "/test:. " VESK_PROGRAM " -c " +
                              name + ".fcl >" + name + ".out 2>" + name + ".err";
  int const raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(name + ".out"), ReadFile(name + ".err")};
}

/// The numbers of the check module's summary line.
struct Summary {
  int events = -1;
  int prongs = -1;
  int entries = -1;
  int skipped = -1;
  double minCos = -2;
};

Summary ParseSummary(std::string const& out) {
  Summary summary;
  std::size_t const at = out.find("ShowerCheaterCheck: ");
  if (at == std::string::npos)
    return summary;
  std::istringstream line{out.substr(at + 20)};
  std::string word;
  line >> word >> summary.events >> word >> summary.prongs >> word >> summary.entries >> word >>
      summary.skipped >> word >> summary.minCos;
  return summary;
}

TEST(ShowerCheaterJob, EveryElectronShowerBecomesOneProngMatchingItsTruth) {
  // Five events of two electron showers and nothing else that makes particles: ten electrons,
  // each owning the hits it lit, so ten prongs; no other particle has a cluster.
  JobResult const result = RunJob("showercheater_electrons", "");
  ASSERT_EQ(result.status, 0) << result.err;
  Summary const summary = ParseSummary(result.out);
  EXPECT_EQ(summary.events, 5);
  EXPECT_EQ(summary.prongs, 10);
  EXPECT_EQ(summary.skipped, 0);
  // Every shower deposits along 100 + 40 E cm (E from 1 to 3 GeV) over many cells.
  EXPECT_GT(summary.entries, 10 * 20);
  // The showers spread a few cm around an axis of 1 to 2 m: their centroids lie within a few
  // degrees of the true direction.
  EXPECT_GT(summary.minCos, 0.98);
}

TEST(ShowerCheaterJob, MuonsMakeNoProngsButTheirMichelElectronsDo) {
  // Two beam and one cosmic muon per event besides one electron shower: the muon clusters give
  // no prong (counted as skipped), every electron with a cluster (the shower's and the Michel
  // electrons') gives one.
  JobResult const result = RunJob("showercheater_muons", R"(
physics.producers.toysim.NBeamMuons: 2
physics.producers.toysim.NCosmicMuons: 1
physics.producers.toysim.NElectronShowers: 1
physics.producers.toysim.MichelProbability: 1.0
physics.producers.toysim.BeamProtonProbability: 0.0)");
  ASSERT_EQ(result.status, 0) << result.err;
  Summary const summary = ParseSummary(result.out);
  EXPECT_EQ(summary.events, 5);
  // The five shower electrons and at most one Michel electron per muon; all fifteen muons
  // (each 1 to 6 m long) light cells and are skipped.
  EXPECT_GE(summary.prongs, 5);
  EXPECT_LE(summary.prongs, 5 + 15);
  EXPECT_EQ(summary.skipped, 15);
}

TEST(ShowerCheaterJob, WithoutTruthClustersTheJobFailsWithProductNotFound) {
  JobResult const result =
      RunJob("showercheater_no_clusters", "physics.producers.toysim.TruthClusters: false");
  EXPECT_EQ(result.status, 6) << result.err;
  EXPECT_NE(result.err.find("ShowerCheater/showercheater"), std::string::npos) << result.err;
}

} // namespace

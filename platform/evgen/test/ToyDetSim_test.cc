// Runs ToyDetSim in vesk jobs, with a checking analyzer, and compares their output.
#include "TFile.h"
#include "TH1.h"
#include "ToySim/testing/ValidationSummary.h"
#include "art/testing/RunJob.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Result = art::testing::JobResult;
using art::testing::RunJob;
using evgen::testing::ReadValidationSummary;
using evgen::testing::ValidationSummary;

/// A job of three events in subruns of two: ToyDetSim (label toysim) and the checker, plus
/// `producers` and `analyzers` (FHiCL table entries) run after them.
std::string Job(std::string const& detector, unsigned int seed, std::string const& producers = "",
                std::string const& analyzers = "") {
  auto const labels = [](std::string const& entries) {
    std::string list;
    for (std::size_t at = 0; (at = entries.find(": {", at)) != std::string::npos; ++at) {
      std::size_t const start = entries.rfind(' ', at - 1) + 1;
      list += ", " + entries.substr(start, at - start);
    }
    return list;
  };
  return "process_name: ToySim\n"
         "services: { Geometry: { Detector: \"" +
         detector +
         "\" } BackTracker: { SimLabel: \"toysim\" } }\n"
         "source: { module_type: EmptyEvent maxEvents: 3 numberEventsInSubRun: 2 }\n"
         "physics: {\n"
         "  producers: { toysim: { module_type: ToyDetSim Seed: " +
         std::to_string(seed) + " NElectronShowers: 1 NHadronicBlobs: 1 POTPerSpill: 2.5e13 } " +
         producers +
         " }\n"
         "  analyzers: { check: { module_type: ToyDetSimCheck SimLabel: \"toysim\" } " +
         analyzers +
         " }\n"
         "  sim: [ toysim" +
         labels(producers) + " ]\n  ana: [ check" + labels(analyzers) +
         " ]\n  trigger_paths: [ sim ]\n  end_paths: [ ana ]\n}\n";
}

/// The checker's lines of a job's output.
std::string CheckLines(std::string const& out) {
  std::istringstream lines(out);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.rfind("ToyDetSimCheck", 0) == 0)
      kept += line + "\n";
  return kept;
}

TEST(ToyDetSim, RunsInAJobAndIsReproducible) {
  Result const first = RunJob("toysim_first", Job("nd", 4242));
  ASSERT_EQ(first.status, 0) << first.err << first.out;
  std::string const lines = CheckLines(first.out);
  // Three events in subruns of two: exposures of 2 and 1 spills.
  EXPECT_NE(lines.find("ToyDetSimCheck subrun spills 2 good 2 pot 5e+13"), std::string::npos)
      << lines;
  EXPECT_NE(lines.find("ToyDetSimCheck subrun spills 1 good 1 pot 2.5e+13"), std::string::npos)
      << lines;
  std::size_t events = 0;
  for (std::size_t at = lines.find("ToyDetSimCheck event "); at != std::string::npos;
       at = lines.find("ToyDetSimCheck event ", at + 1))
    ++events;
  EXPECT_EQ(events, 3u) << lines;
  EXPECT_NE(lines.find(" truths 4\n"), std::string::npos) << lines;

  Result const again = RunJob("toysim_again", Job("nd", 4242));
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(CheckLines(again.out), lines);

  Result const other = RunJob("toysim_other", Job("nd", 99));
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NE(CheckLines(other.out), lines);

  Result const far = RunJob("toysim_far", Job("fd", 4242));
  ASSERT_EQ(far.status, 0) << far.err;
}

TEST(ToyDetSim, RefusesBadConfiguration) {
  std::string job = Job("nd", 1);
  job.replace(job.find("NHadronicBlobs: 1"), 17, "NHadronicBlobs: -1");
  Result const result = RunJob("toysim_bad", job);
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.err.find("counts must not be negative"), std::string::npos) << result.err;
}

/// The job of cheated tracks (one per view of every interaction slice) and the validation
/// analyzer, its histograms written to `histograms`; `filters` (FHiCL table entries) run
/// after the tracks.
std::string ValidationJob(std::string const& histograms, std::string const& filters = "") {
  std::string job =
      Job("nd", 31, " tracks: { module_type: ToyCheatTracks SliceLabel: \"toysim\" }",
          " validate: { module_type: ToyTrackValidation TrackLabel: \"tracks\" MinHits: 4 }");
  std::string const services = "BackTracker: { SimLabel: \"toysim\" }";
  job.replace(job.find(services), services.size(),
              services + " TFileService: { fileName: \"" + histograms + "\" }");
  if (!filters.empty()) {
    job.replace(job.find("  analyzers:"), 0, "  filters: { reject: " + filters + " }\n");
    job.replace(job.find("tracks ]"), 8, "tracks, reject ]");
  }
  return job;
}

/// Entries of the histogram `name` of the validation analyzer in `file`.
double Entries(TFile& file, std::string const& name) {
  auto* histogram = file.Get<TH1>(("validate/" + name).c_str());
  EXPECT_NE(histogram, nullptr) << name;
  return histogram == nullptr ? -1 : histogram->GetEntries();
}

// With one track per view per slice, every true muon is the main contributor of a track.
TEST(ToyTrackValidation, FindsEveryMuonOfCheatedTracks) {
  std::string const job = ValidationJob("toysim_validation_hist.root");
  Result const result = RunJob("toysim_validation", job);
  ASSERT_EQ(result.status, 0) << result.err << "\n" << job;
  std::string const all = result.out + result.err;
  ValidationSummary const summary = ReadValidationSummary(all);
  // Three events, each with a beam muon of at least 100 cm; cosmics add more.
  EXPECT_GE(summary.muons, 3);
  EXPECT_EQ(summary.found, summary.muons);
  EXPECT_NE(all.find("(fraction 1)"), std::string::npos) << all;
  // No filter list: every slice is kept, a noise slice and at least one interaction per event.
  EXPECT_GE(summary.slices, 6);
  EXPECT_EQ(summary.kept, summary.slices);
  EXPECT_EQ(summary.rejected, 0);

  TFile file("toysim_validation_hist.root");
  ASSERT_FALSE(file.IsZombie());
  EXPECT_EQ(summary.events, 3);
  EXPECT_EQ(summary.tracks3D, 0);
  EXPECT_EQ(Entries(file, "hitsPerTrack"), summary.Tracks());
  EXPECT_EQ(Entries(file, "muonHits"), summary.muons);
  EXPECT_EQ(Entries(file, "foundMuonHits"), summary.found);
  // Every muon's track is filled in its view: at least one slope per found muon.
  EXPECT_GE(Entries(file, "trackSlopeVsTrue"), summary.found);
  EXPECT_EQ(Entries(file, "slopeDifference"), Entries(file, "trackSlopeVsTrue"));
}

// Slices that a filter list names are rejected: with every interaction slice listed, only the
// noise slices, one per event, are kept, and they hold no muon hit.
TEST(ToyTrackValidation, CountsOnlyTheMuonsOfSlicesNoFilterListNames) {
  std::string const job = ValidationJob("toysim_rejected_hist.root",
                                        "{ module_type: ToyRejectSlices SliceLabel: \"toysim\" }");
  Result const result = RunJob("toysim_rejected", job);
  ASSERT_EQ(result.status, 0) << result.err << "\n" << job;
  ValidationSummary const summary = ReadValidationSummary(result.out + result.err);
  EXPECT_EQ(summary.kept, 3);
  EXPECT_EQ(summary.rejected, summary.slices - 3);
  EXPECT_GE(summary.rejected, 3);
  EXPECT_EQ(summary.muons, 0);
  EXPECT_EQ(summary.found, 0);
}

TEST(ToyDetSim, TruthClustersOnRequest) {
  std::string job = Job("fd", 5);
  job.replace(job.find("POTPerSpill: 2.5e13"), 19, "POTPerSpill: 2.5e13 TruthClusters: true");
  std::string const checker = "ToyDetSimCheck SimLabel: \"toysim\"";
  job.replace(job.find(checker), checker.size(), checker + " TruthClusters: true");
  Result const result = RunJob("toysim_truth_clusters", job);
  ASSERT_EQ(result.status, 0) << result.err << "\n" << job;
  EXPECT_NE(result.out.find("ToyDetSimCheck truth clusters "), std::string::npos) << result.out;
}

TEST(ToyDetSim, ServicesComeFromTheJobConfiguration) {
  std::string job = Job("nd", 8);
  std::string const services = "BackTracker: { SimLabel: \"toysim\" }";
  job.replace(job.find(services), services.size(),
              services +
                  " LiveGeometry: { InstrumentedFront: 5 } BadChanList: { BadChannels: [[1, 2]] }"
                  " Calibrator: { UncalibratedChannels: [[0, 3]] }");
  std::string const checker = "ToyDetSimCheck SimLabel: \"toysim\"";
  job.replace(job.find(checker), checker.size(), checker + " CheckServices: true");
  Result const result = RunJob("toysim_services", job);
  ASSERT_EQ(result.status, 0) << result.err << "\n" << job;
  // The near detector is 192 * 6.6 = 1267.2 cm long; channel (1, 2) is bad, (2, 1) is not;
  // channel (0, 3) has no calibration.
  EXPECT_NE(result.out.find("ToyDetSimCheck services live 5 1267.2 bad 10 calibrated 0"),
            std::string::npos)
      << result.out;
}

} // namespace

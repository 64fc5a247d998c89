// The module shell run by the framework: slice selection, veto lists, identifiers and
// associations, size cuts, empty and missing inputs. Each case runs `vesk` on a job made here
// (test producers put hand-written hits, slices and filter lists) and reads what a test analyzer
// wrote about the event.
#include "KalmanFixture.h"

#include "Geometry/DetectorDescription.h"
#include "RecoBase/Cluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// What the dump analyzer wrote for one event.
struct Dump {
  std::vector<int> filtered; ///< per slice of "slicer": 1 when vetoed
  struct Track {
    int id;
    int view;
    int hits;
  };
  std::vector<Track> tracks;
  struct Assn {
    int track;
    int slice;
    int sameProduct;
    int trackProduct;
  };
  std::vector<Assn> assns;
};

/// Hits of `count` slices, each a clean line of 4 hits per view: X hits on planes 0, 2, 4, 6
/// and Y hits on planes 1, 3, 5, 7, slice s in cells 4 s + 2 (straight along z).
std::string Hits(int count, const std::string& extra = "") {
  std::ostringstream out;
  out << "[";
  for (int s = 0; s < count; ++s)
    for (int k = 0; k < 8; ++k) {
      if (s + k > 0)
        out << ", ";
      out << "[" << k << ", " << 4 * s + 2 << ", " << (k % 2) << ", 30]";
    }
  out << extra << "]";
  return out.str();
}

std::string Slices(int count, int noiseSlice, int extraHits = 0, bool repeatFirstHit = false) {
  std::ostringstream out;
  out << "[";
  for (int s = 0; s < count; ++s) {
    if (s > 0)
      out << ", ";
    out << "{ hits: [";
    for (int k = 0; k < 8; ++k)
      out << (k > 0 ? ", " : "") << 8 * s + k;
    if (s == 0)
      for (int e = 0; e < extraHits; ++e)
        out << ", " << 8 * count + e;
    if (s == 0 && repeatFirstHit)
      out << ", 0";
    out << "] noise: " << (s == noiseSlice ? "true" : "false") << " }";
  }
  out << "]";
  return out.str();
}

struct JobSetup {
  bool repeatFirstHit = false; ///< list the first slice's first hit twice
  std::string extraHits;       ///< more hits, in FHiCL, appended to the first slice
  int slices = 4;
  int noiseSlice = -1;
  std::string vetoes; ///< extra producers (veto lists), already in FHiCL
  std::vector<std::string> vetoLabels;
  std::map<std::string, std::string> kalman; ///< key overrides of the track finder
  bool withSlices = true;
  std::string badChanList; ///< the bad-channel service's table, in FHiCL
};

/// Runs the job; returns vesk's exit status and fills `dump`.
int RunJob(const std::string& name, const JobSetup& setup, Dump& dump) {
  const std::string dumpFile = name + ".dump.txt";
  std::remove(dumpFile.c_str());
  std::ostringstream job;
  job << "#include \"kalmantrack.fcl\"\n"
      << "process_name: TEST\n"
      << "services: {\n"
      << "  Geometry: { DescriptionFile: \"" << VESK_TEST_SOURCE_DIR << "/test/data/small.geo\" }\n"
      << "  BadChanList: {" << setup.badChanList << "}\n"
      << "}\n"
      << "source: { module_type: EmptyEvent maxEvents: 1 }\n"
      << "physics: {\n  producers: {\n";
  std::string path = "[";
  if (setup.withSlices) {
    const int extraHits =
        static_cast<int>(std::count(setup.extraHits.begin(), setup.extraHits.end(), '['));
    job << "    slicer: { module_type: KalmanTestSlices Hits: "
        << Hits(setup.slices, setup.extraHits)
        << " Slices: " << Slices(setup.slices, setup.noiseSlice, extraHits, setup.repeatFirstHit)
        << " }\n"
        << "    other: { module_type: KalmanTestSlices Hits: " << Hits(setup.slices)
        << " Slices: " << Slices(setup.slices, -1) << " }\n";
    path += "slicer, other";
  }
  job << setup.vetoes;
  for (const auto& label : setup.vetoLabels)
    path += ", " + label;
  job << "    kalman: @local::kalmantrack\n";
  path += std::string(path.size() > 1 ? ", " : "") + "kalman]";
  job << "  }\n  analyzers: {\n"
      << "    dump: { module_type: KalmanTestDump TrackLabel: kalman SliceLabel: slicer "
      << "OutputFile: \"" << dumpFile << "\" }\n  }\n"
      << "  p1: " << path << "\n  e1: [dump]\n"
      << "  trigger_paths: [p1]\n  end_paths: [e1]\n}\n";
  job << "physics.producers.kalman.ClusterInput: \"slicer\"\n";
  for (const auto& [key, value] : setup.kalman)
    job << "physics.producers.kalman." << key << ": " << value << "\n";
  const std::string jobFile = name + ".fcl";
  std::ofstream(jobFile) << job.str();

  const std::string command =
      std::string(VESK_BINARY_DIR) + "/bin/vesk -c ./" + jobFile + " > " + name + ".log 2>&1";
  const int status = std::system(command.c_str());

  std::ifstream in(dumpFile);
  std::string word;
  while (in >> word) {
    if (word == "slice") {
      int index = 0;
      int filtered = 0;
      in >> index >> word >> filtered;
      dump.filtered.push_back(filtered);
    } else if (word == "track") {
      std::string line;
      std::getline(in, line);
      std::istringstream fields(line);
      Dump::Track track{};
      int index = 0;
      fields >> index >> word >> track.id >> word >> track.view >> word >> track.hits;
      dump.tracks.push_back(track);
    } else if (word == "assn") {
      Dump::Assn assn{};
      in >> assn.track >> word >> assn.slice >> word >> assn.sameProduct >> word >>
          assn.trackProduct;
      dump.assns.push_back(assn);
    }
  }
  return status;
}

const std::string kVetoes =
    "    veto1: { module_type: KalmanTestVeto SliceLabel: slicer Keys: [0] }\n"
    // Key 2 of the other collection: same key as slicer's slice 2, another product.
    // Slicer's slice 3 listed twice.
    "    veto2: { module_type: KalmanTestVeto SliceLabel: other Keys: [2] }\n"
    "    veto3: { module_type: KalmanTestVeto SliceLabel: slicer Keys: [3, 3] }\n"
    // An empty list vetoes nothing.
    "    veto4: { module_type: KalmanTestVeto SliceLabel: slicer Keys: [] }\n";

} // namespace

TEST(KalmanTrackModule, VetoUnionAndSliceIdentifiers) {
  struct Case {
    const char* what;
    bool obey;
    std::vector<int> expectedIds;    // one X and one Y track per searched slice
    std::vector<int> expectedSlices; // associated slice keys, same order
  };
  // Slices 0 and 3 are vetoed, slice 1 is noise. Obeying, the unvetoed list is (1, 2): slice 2
  // has index 1. Ignoring the lists, identifiers equal collection indices.
  const Case cases[] = {
      {"obey", true, {1, 1}, {2, 2}},
      {"ignore", false, {0, 0, 2, 2, 3, 3}, {0, 0, 2, 2, 3, 3}},
  };
  for (const auto& c : cases) {
    JobSetup setup;
    setup.noiseSlice = 1;
    setup.vetoes = kVetoes;
    setup.vetoLabels = {"veto1", "veto2", "veto3", "veto4"};
    setup.kalman["ObeyPreselection"] = c.obey ? "true" : "false";
    Dump dump;
    ASSERT_EQ(RunJob(std::string("veto_") + c.what, setup, dump), 0) << c.what;
    EXPECT_EQ(dump.filtered, (std::vector<int>{1, 0, 0, 1})) << c.what;
    ASSERT_EQ(dump.tracks.size(), c.expectedIds.size()) << c.what;
    ASSERT_EQ(dump.assns.size(), c.expectedIds.size()) << c.what;
    for (std::size_t t = 0; t < dump.tracks.size(); ++t) {
      EXPECT_EQ(dump.tracks[t].id, c.expectedIds[t]) << c.what << " track " << t;
      // X tracks of a slice before its Y tracks.
      EXPECT_EQ(dump.tracks[t].view, static_cast<int>(t % 2)) << c.what << " track " << t;
      EXPECT_EQ(dump.tracks[t].hits, 4) << c.what << " track " << t;
      EXPECT_EQ(dump.assns[t].track, static_cast<int>(t)) << c.what;
      EXPECT_EQ(dump.assns[t].slice, c.expectedSlices[t]) << c.what;
      EXPECT_EQ(dump.assns[t].sameProduct, 1) << c.what;
      EXPECT_EQ(dump.assns[t].trackProduct, 1) << c.what;
    }
  }
}

TEST(KalmanTrackModule, SizeCutsAtTheirBoundaries) {
  // One slice of 8 hits in a detector of 400 good channels.
  struct Case {
    const char* what;
    std::string maxHitCut;
    std::string maxSliceHits;
    std::size_t expectedTracks;
  };
  const Case cases[] = {
      {"hit count equal to MaxHitCut passes", "8", "1", 2},
      {"one hit above MaxHitCut", "7", "1", 0},
      {"good channels times fraction equal to the count is skipped", "1000", "0.02", 0},
      {"just above the count passes", "1000", "0.0201", 2},
  };
  for (const auto& c : cases) {
    JobSetup setup;
    setup.slices = 1;
    setup.kalman["MaxHitCut"] = c.maxHitCut;
    setup.kalman["MaxSliceHits"] = c.maxSliceHits;
    Dump dump;
    ASSERT_EQ(RunJob("cuts", setup, dump), 0) << c.what;
    EXPECT_EQ(dump.tracks.size(), c.expectedTracks) << c.what;
    EXPECT_EQ(dump.filtered, std::vector<int>{0}) << "no filter list in the event";
  }
}

TEST(KalmanTrackModule, GoodChannelsAreTheDetectorsLessItsListedBadOnes) {
  // 400 channels; the list names (0, 0) twice, (19, 19) and (5, 7), which the detector has, and
  // (20, 0), (3, 20) and (65535, 65535), which it does not; a low-efficiency channel is not a
  // bad one. So 397 good channels. The slice has 8 hits: with 8 / 396.5 as the fraction 397
  // channels give 8.01 > 8 (searched) where 396 would give 7.99; with 8 / 397.5, 397 channels
  // give 7.99 (skipped) where 398 would give 8.01.
  struct Case {
    const char* maxSliceHits;
    std::size_t expectedTracks;
  };
  for (const Case c : {Case{"0.02017654", 2}, Case{"0.02012579", 0}}) {
    JobSetup setup;
    setup.slices = 1;
    setup.kalman["MaxSliceHits"] = c.maxSliceHits;
    setup.badChanList =
        "BadChannels: [[0, 0], [19, 19], [0, 0], [5, 7], [20, 0], [3, 20], [65535, 65535]] "
        "LowEfficiencyChannels: [[1, 1]]";
    Dump dump;
    ASSERT_EQ(RunJob("goodchannels", setup, dump), 0) << c.maxSliceHits;
    EXPECT_EQ(dump.tracks.size(), c.expectedTracks) << c.maxSliceHits;
  }
}

TEST(KalmanTrackModule, HitsWithAMalformedPEAreSkippedWithOneWarningPerEvent) {
  // On the lines of the slice's two views: an X hit with PE -5 (plane 8) and a Y hit with an
  // infinite PE (plane 9). Both where the single-line fit is tried (LargeSliceHits 4: the fit
  // refuses such weights and would end the job) and where it is not (the hits would join the
  // tracks). The job gives exactly what it gives without the two hits.
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (const char* largeSliceHits : {"4", "40"}) {
    const std::string name = std::string("malformed_") + largeSliceHits;
    JobSetup clean;
    clean.slices = 1;
    clean.kalman["LargeSliceHits"] = largeSliceHits;
    Dump cleanDump;
    ASSERT_EQ(RunJob(name + "_clean", clean, cleanDump), 0) << largeSliceHits;
    ASSERT_EQ(cleanDump.tracks.size(), 2u) << largeSliceHits;

    JobSetup malformed = clean;
    malformed.extraHits = ", [8, 2, 0, -5], [9, 2, 1, infinity]";
    Dump dump;
    ASSERT_EQ(RunJob(name, malformed, dump), 0) << slurp(name + ".log");
    EXPECT_EQ(slurp(name + ".dump.txt"), slurp(name + "_clean.dump.txt")) << largeSliceHits;

    const std::string log = slurp(name + ".log");
    const std::string warning =
        "skipped 2 hit(s) with a negative or non-finite PE: plane 8 cell 2 (PE -5), plane 9 cell 2 "
        "(PE inf)";
    const auto at = log.find(warning);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("non-finite PE", at + warning.size()), std::string::npos) << log;
    // Under the module's category, naming the event.
    const std::size_t lineStart = log.rfind('\n', at) + 1; // npos + 1 = 0 on the first line
    EXPECT_EQ(log.substr(lineStart, at - lineStart),
              "%MSG-Warning KalmanTrack: run: 1 subRun: 0 event: 1: ")
        << log;
  }
}

TEST(KalmanTrackModule, HitsOutsideTheDetectorAreSkippedWithAWarning) {
  // Cell 25 of a 20-cell plane, plane 60 of a 20-plane detector, and an X hit on Y plane 3.
  JobSetup setup;
  setup.slices = 1;
  setup.extraHits = ", [4, 25, 0, 30], [60, 2, 0, 30], [3, 2, 0, 30]";
  Dump dump;
  ASSERT_EQ(RunJob("outside", setup, dump), 0);
  ASSERT_EQ(dump.tracks.size(), 2u);
  EXPECT_EQ(dump.tracks[0].hits, 4);
  EXPECT_EQ(dump.tracks[1].hits, 4);
  std::ifstream log("outside.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  for (const char* where : {"plane 4 cell 25", "plane 60 cell 2", "plane 3 cell 2"})
    EXPECT_NE(text.find(std::string("skipping hit at ") + where), std::string::npos) << where;
}

TEST(KalmanTrackModule, AHitListedTwiceCountsOnce) {
  JobSetup setup;
  setup.slices = 1;
  setup.repeatFirstHit = true;
  Dump dump;
  ASSERT_EQ(RunJob("twice", setup, dump), 0);
  ASSERT_EQ(dump.tracks.size(), 2u);
  EXPECT_EQ(dump.tracks[0].hits, 4);
  EXPECT_EQ(dump.tracks[1].hits, 4);
}

TEST(KalmanTrackModule, ViewsBelowMinHitsAreNotSearched) {
  JobSetup setup;
  setup.slices = 1;
  setup.kalman["MinHits"] = "5";
  Dump dump;
  ASSERT_EQ(RunJob("minhits", setup, dump), 0);
  EXPECT_TRUE(dump.tracks.empty());

  // A fifth Y hit (plane 9, cell 2) on the Y line: the X view (4 hits) is still not searched,
  // the Y view is.
  JobSetup oneView;
  oneView.slices = 1;
  oneView.extraHits = ", [9, 2, 1, 30]";
  oneView.kalman["MinHits"] = "5";
  Dump yOnly;
  ASSERT_EQ(RunJob("minhits_y", oneView, yOnly), 0);
  ASSERT_EQ(yOnly.tracks.size(), 1u);
  EXPECT_EQ(yOnly.tracks[0].view, 1);
  EXPECT_EQ(yOnly.tracks[0].hits, 5);
  EXPECT_EQ(yOnly.tracks[0].id, 0);
  ASSERT_EQ(yOnly.assns.size(), 1u);
  EXPECT_EQ(yOnly.assns[0].slice, 0);
}

TEST(KalmanTrackModule, EmptyAndMissingSliceProducts) {
  JobSetup none;
  none.slices = 0;
  Dump dump;
  ASSERT_EQ(RunJob("noslices", none, dump), 0);
  EXPECT_TRUE(dump.tracks.empty());
  EXPECT_TRUE(dump.assns.empty());

  JobSetup missing;
  missing.withSlices = false;
  Dump unused;
  EXPECT_NE(RunJob("missing", missing, unused), 0);
}

TEST(KalmanTrackModule, MinHitsMissingOrBelowOneIsAConfigurationError) {
  for (const char* value : {"0", "-2", "@erase"}) {
    JobSetup setup;
    setup.slices = 1;
    setup.kalman["MinHits"] = value;
    Dump dump;
    const std::string name = std::string("badminhits") + (value[0] == '@' ? "missing" : value);
    EXPECT_NE(RunJob(name, setup, dump), 0) << value;
    std::ifstream log(name + ".log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("MinHits"), std::string::npos) << text;
  }
}

TEST(KalmanTrackModule, DemoJobFindsTheSimulatedMuonsAndTheirTracksReadBack) {
  // The reconstruction demo on 50 events: the toy simulation's validation analyzer matches
  // tracks to the true muons of the slices the preselection kept through the back-tracker and
  // logs the fraction found. A dump of the
  // tracks made in the job must equal a dump of the tracks read back from its event file.
  std::remove("demo_made.dump.txt");
  std::remove("demo_read.dump.txt");
  std::ofstream("demo_made.fcl")
      << "#include \"demo.fcl\"\n"
      << "physics.analyzers.dump: { module_type: KalmanTestDump TrackLabel: kalmantrack "
      << "SliceLabel: toysim OutputFile: \"demo_made.dump.txt\" }\n"
      << "physics.ana: [ validate, dump ]\n";
  std::ofstream("demo_read.fcl")
      << "process_name: ReadBack\n"
      << "services: { Geometry: { Detector: \"fd\" } }\n"
      << "source: { module_type: RootInput fileNames: [ \"demo_events.root\" ] }\n"
      << "physics: { analyzers: { dump: { module_type: KalmanTestDump TrackLabel: kalmantrack "
      << "SliceLabel: toysim OutputFile: \"demo_read.dump.txt\" } } e1: [ dump ] "
      << "end_paths: [ e1 ] }\n";
  const std::string vesk = std::string(VESK_BINARY_DIR) + "/bin/vesk";
  ASSERT_EQ(std::system((vesk + " -c ./demo_made.fcl -n 50 > kalmandemo.log 2>&1").c_str()), 0);
  std::ifstream log("kalmandemo.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  const std::string muons = "true muons in kept slices ";
  const auto at = text.find(muons);
  ASSERT_NE(at, std::string::npos) << text;
  std::istringstream summary(text.substr(at + muons.size()));
  long trueMuons = 0;
  long found = 0;
  std::string word;
  summary >> trueMuons >> word >> word >> found; // "<n>, found <m>"
  // The preselection keeps the slice of nearly every beam muon (one an event).
  EXPECT_GE(trueMuons, 40) << text.substr(at, 80);
  EXPECT_GE(found, 0.9 * trueMuons) << text.substr(at, 80);

  ASSERT_EQ(std::system((vesk + " -c ./demo_read.fcl > demo_read.log 2>&1").c_str()), 0);
  auto slurp = [](const char* path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string made = slurp("demo_made.dump.txt");
  EXPECT_GT(made.size(), 1000u);
  EXPECT_EQ(slurp("demo_read.dump.txt"), made);
}

// --- The slice's working state, prepared in-process on the small detector of KalmanFixture.h ---

namespace {
/// Loads `description` into the shared geometry for the life of the object, then the small
/// detector again.
class DetectorSwap {
public:
  explicit DetectorSwap(const geo::DetectorDescription& description) {
    kalmantest::Services::Get().geometry->LoadDescription(description);
  }
  ~DetectorSwap() {
    kalmantest::Services::Get().geometry->LoadDescription(kalmantest::SmallDetector());
  }
  DetectorSwap(const DetectorSwap&) = delete;
  DetectorSwap& operator=(const DetectorSwap&) = delete;
};
} // namespace

TEST(KalmanTrackSlice, YBinMeanDoesNotDependOnTheOrderOfTheSliceHits) {
  // Cells 0.3 cm wide, so that cell centres are not whole numbers and the order of a sum shows in
  // its last bit. Y hits at plane 5 cell 0, plane 3 cell 1 and plane 1 cell 3: z 38.5, 24.5,
  // 10.5, one z bin. Whatever the slice's order, the bin mean is the sum in plane order over 3.
  auto module = kalmantest::MakeModule({{"MinHits", "10"}}); // no view is searched
  geo::DetectorDescription fine = kalmantest::SmallDetector();
  fine.cellWidth = 0.3;
  const DetectorSwap swap(fine);
  const kalmantest::HitLayout yHits(geo::kY, {{5, 0}, {3, 1}, {1, 3}});
  auto centreY = [](unsigned int plane, unsigned int cell) {
    double xyz[3];
    kalmantest::Services::Get().geometry->Plane(plane)->Cell(cell)->GetCenter(xyz);
    return xyz[1];
  };
  const double sliceOrder = ((0. + centreY(5, 0)) + centreY(3, 1)) + centreY(1, 3);
  const double planeOrder = ((0. + centreY(1, 3)) + centreY(3, 1)) + centreY(5, 0);
  ASSERT_NE(sliceOrder, planeOrder) << "the layout must tell the two orders apart";

  for (const std::vector<std::size_t>& order :
       {std::vector<std::size_t>{0, 1, 2}, std::vector<std::size_t>{2, 1, 0},
        std::vector<std::size_t>{1, 0, 2}}) {
    rb::Cluster slice(geo::kXorY, 0);
    for (const std::size_t k : order)
      slice.Add(art::Ptr<rb::CellHit>(art::ProductID(12), &yHits.Hits()[k], k), 1.);
    EXPECT_TRUE(module->TracksOfSlice(slice).empty());
    ASSERT_EQ(module->avgYPos.size(), 1u);
    EXPECT_EQ(module->avgYPos[0], planeOrder / 3.) << order[0] << order[1] << order[2];
    EXPECT_EQ(module->avgYPosZRange, (std::vector<std::vector<double>>{{10.5, 38.5}}));
  }
}

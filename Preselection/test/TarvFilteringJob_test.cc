// The preselection filter run by the framework: detector tables, veto lists, noise slices,
// slices with and without tracks, the standard-output record, and a job on simulated events
// with the Kalman track finder before the filter. Each case writes a job, runs `vesk` on it and
// reads its log and the dump of the filter lists.
//
// Test detector (test/data/near.geo, far.geo): planes p at z = 3.5 + 7 p, even planes X, odd
// planes Y; cell c centred at 4 c - 38 cm in the view's coordinate, the other transverse
// coordinate 0. The live geometry is set to front 0 (far: 20) and back 140.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// One hand-made slice: X hits on planes p0, p0 + 2, ... (nX of them), Y hits on p0 + 1,
/// p0 + 3, ... (nY), in `width` neighbouring cells from `cell` on, all at time t.
struct SliceSpec {
  int p0 = 0;
  int nX = 5;
  int nY = 5;
  int cell = 10;
  int width = 1;
  double t = 0.;
  bool noise = false;
  bool track = true;
  int trackHits = -1; ///< the first this many hits of the slice are on the track (-1: all)
  std::string start = "[0, 0, 3.5]";
  std::string stop = "[0, 0, 66.5]";
  std::string dir = "[0, 0, 1]";
  /// A second track after the first, on the same hits, start and stop, with this direction
  /// (empty: none).
  std::string secondDir;
};

struct JobSpec {
  std::string geometry = "near";
  double liveFront = 0.;
  /// The live geometry's InstrumentedBack; empty: not set, the geometry's detector length.
  std::string liveBack = "140";
  bool instrumented = true; ///< false: the live geometry reports no instrumented region
  std::vector<SliceSpec> slices{SliceSpec{}};
  bool withTracks = true;
  /// Overrides of the detector table, key -> value, applied to "nd", "fd" and "kirp".
  std::map<std::string, std::string> settings;
  /// Extra text at the end of the job (overrides of single tables, erasures).
  std::string extra;
  bool secondFilter = false; ///< a second filter "presel2" after "presel" on the same path
  std::map<std::string, std::string> secondSettings;
  /// Runs of one event each; with a detector list, the geometry loads the run's detector.
  int runs = 1;
  std::string detectors;
};

struct JobResult {
  int status = -1;
  std::string log;
  std::vector<std::string> dump; ///< lines of the dump of "presel" (then of "presel2")
};

std::string EventProducer(const JobSpec& job) {
  std::ostringstream hits, slices;
  int next = 0;
  hits << "[";
  slices << "[";
  for (std::size_t s = 0; s < job.slices.size(); ++s) {
    const SliceSpec& spec = job.slices[s];
    std::vector<int> indices;
    const auto addHit = [&](int plane, int view) {
      for (int w = 0; w < spec.width; ++w) {
        hits << (next > 0 ? ", " : "") << "[" << plane << ", " << spec.cell + w << ", " << view
             << ", " << spec.t << "]";
        indices.push_back(next++);
      }
    };
    for (int k = 0; k < spec.nX; ++k)
      addHit(spec.p0 + 2 * k, 0);
    for (int k = 0; k < spec.nY; ++k)
      addHit(spec.p0 + 1 + 2 * k, 1);
    const auto list = [&](std::size_t count) {
      std::ostringstream out;
      out << "[";
      for (std::size_t i = 0; i < count; ++i)
        out << (i > 0 ? ", " : "") << indices[i];
      out << "]";
      return out.str();
    };
    slices << (s > 0 ? ", " : "") << "{ hits: " << list(indices.size())
           << " noise: " << (spec.noise ? "true" : "false");
    if (spec.track) {
      const std::size_t onTrack =
          spec.trackHits < 0 ? indices.size() : static_cast<std::size_t>(spec.trackHits);
      slices << " tracks: [{ hits: " << list(onTrack) << " start: " << spec.start
             << " stop: " << spec.stop << " dir: " << spec.dir << " }";
      if (!spec.secondDir.empty())
        slices << ", { hits: " << list(onTrack) << " start: " << spec.start
               << " stop: " << spec.stop << " dir: " << spec.secondDir << " }";
      slices << "]";
    }
    slices << " }";
  }
  hits << "]";
  slices << "]";
  return "    slicer: { module_type: PreselTestEvent WithTracks: " +
         std::string(job.withTracks ? "true" : "false") + " Hits: " + hits.str() +
         " Slices: " + slices.str() + " }\n";
}

const char* const kBaseTable =
    "base: { DoCleanup: false DoTrackAngleCut: false DoXYContainment: false DoTrackContain: false\n"
    "  UseStrongCut: false DoInTimeCut: false DoUnContainedHitCut: false NCellLow: 0\n"
    "  MaxUncontainedHits: 0 MinTCut: 0 MaxTCut: 0 UseWeakSel: true SelectContained: true\n"
    "  SelectThroughGoing: true SelectEntering: true SelectExiting: true MinXFid: -100\n"
    "  MaxXFid: 100 MinYFid: -100 MaxYFid: 100 MinZ: 0 ZCut: 0 }\n";

std::vector<std::string> ReadLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

JobResult RunJob(const std::string& name, const JobSpec& spec) {
  const std::string dumpFile = "presel_" + name + ".dump.txt";
  const std::string dumpFile2 = "presel_" + name + ".dump2.txt";
  std::remove(dumpFile.c_str());
  std::remove(dumpFile2.c_str());
  std::ostringstream job;
  job << "BEGIN_PROLOG\n"
      << kBaseTable << "END_PROLOG\n"
      << "process_name: PRESEL\n"
      << "services: {\n"
      << "  Geometry: { DescriptionFile: \"" << VESK_TEST_SOURCE_DIR << "/test/data/"
      << spec.geometry << ".geo\" }\n"
      << "  LiveGeometry: { InstrumentedFront: " << spec.liveFront
      << (spec.liveBack.empty() ? "" : " InstrumentedBack: " + spec.liveBack)
      << " Instrumented: " << (spec.instrumented ? "true" : "false") << " }\n"
      << "}\n"
      << "source: { module_type: EmptyEvent maxEvents: " << spec.runs
      << " numberEventsInRun: 1 firstSubRun: 3 }\n"
      << "physics: {\n  producers: {\n"
      << EventProducer(spec);
  if (!spec.detectors.empty())
    job << "    switcher: { module_type: PreselTestDetectorSwitch Detectors: " << spec.detectors
        << " }\n";
  job << "  }\n  filters: {\n"
      << "    presel: { module_type: TarvFiltering SlicerLabel: \"slicer\" TrackType: \"slicer\"\n"
      << "              nd: @local::base fd: @local::base kirp: @local::base }\n";
  if (spec.secondFilter)
    job << "    presel2: { module_type: TarvFiltering SlicerLabel: \"slicer\" TrackType: "
           "\"slicer\"\n"
        << "               nd: @local::base fd: @local::base kirp: @local::base }\n";
  job << "  }\n  analyzers: {\n"
      << "    dump: { module_type: PreselTestDump SliceLabel: \"slicer\" FilterLabel: \"presel\""
      << " OutputFile: \"" << dumpFile << "\" }\n";
  if (spec.secondFilter)
    job << "    dump2: { module_type: PreselTestDump SliceLabel: \"slicer\" FilterLabel: "
           "\"presel2\""
        << " OutputFile: \"" << dumpFile2 << "\" }\n";
  job << "  }\n"
      // The filters' decisions are ignored on the path so that the dumps see every event;
      // each decision is read from the module summary.
      << "  p1: [" << (spec.detectors.empty() ? "" : "switcher, ") << "slicer, \"-presel\""
      << (spec.secondFilter ? ", \"-presel2\"" : "") << "]\n"
      << "  e1: [dump" << (spec.secondFilter ? ", dump2" : "") << "]\n"
      << "  trigger_paths: [p1]\n  end_paths: [e1]\n}\n";
  for (const auto& table : {"nd", "fd", "kirp"})
    for (const auto& [key, value] : spec.settings)
      job << "physics.filters.presel." << table << "." << key << ": " << value << "\n";
  for (const auto& table : {"nd", "fd", "kirp"})
    for (const auto& [key, value] : spec.secondSettings)
      job << "physics.filters.presel2." << table << "." << key << ": " << value << "\n";
  job << spec.extra;
  const std::string jobFile = "presel_" + name + ".fcl";
  std::ofstream(jobFile) << job.str();

  const std::string logFile = "presel_" + name + ".log";
  const std::string command =
      std::string(VESK_BINARY_DIR) + "/bin/vesk -c ./" + jobFile + " > " + logFile + " 2>&1";
  JobResult result;
  result.status = std::system(command.c_str());
  std::ifstream in(logFile);
  std::ostringstream log;
  log << in.rdbuf();
  result.log = log.str();
  result.dump = ReadLines(dumpFile);
  for (const auto& line : ReadLines(dumpFile2))
    result.dump.push_back(line);
  return result;
}

/// The number of events a filter passed, from vesk's module summary
/// ("TrigReport <visited> <passed> <failed> <label> (<type>)"); -1 when not found.
int Passed(const std::string& log, const std::string& label) {
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string tag, name, type;
    int visited = 0, passed = 0, failed = 0;
    if (fields >> tag >> visited >> passed >> failed >> name >> type && tag == "TrigReport" &&
        name == label && type == "(TarvFiltering)")
      return passed;
  }
  return -1;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
    ++count;
  return count;
}

/// The list part (" listed ... end") of a line of the filter-list dump.
std::string Listed(const std::string& line) {
  return line.substr(line.find(" listed"));
}

const std::string kAllTags =
    "True: TimingTrue: CleanupTrue: XYContainmentTrue: BBCTrue: ContainTrue: AngVar";
const std::string kKept = "Event: 1, subrun: 3\n";

} // namespace

// A first filter rejects slices by time and the noise slice; a second one examines only what
// the first kept and lists only its own rejections.
TEST(TarvFilteringJob, SecondFilterSkipsSlicesTheFirstListed) {
  JobSpec spec;
  spec.slices.assign(4, SliceSpec{});
  spec.slices[0].t = 100.;
  spec.slices[1].noise = true;
  spec.slices[1].cell = 2;
  spec.slices[2].t = 300.;
  spec.slices[2].cell = 5;
  spec.slices[3].t = 500.;
  spec.slices[3].cell = 15;
  spec.settings = {{"DoInTimeCut", "true"}, {"MinTCut", "200"}, {"MaxTCut", "600"}};
  spec.secondFilter = true;
  spec.secondSettings = {{"DoInTimeCut", "true"}, {"MinTCut", "400"}, {"MaxTCut", "600"}};
  const JobResult result = RunJob("veto", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  ASSERT_EQ(result.dump.size(), 2u) << result.log;
  EXPECT_EQ(result.dump[0], "event 1 slices 4 noise 1 listed 0 1 end");
  EXPECT_EQ(result.dump[1], "event 1 slices 4 noise 1 listed 2 end");
  // Kept: slices 2 and 3 by the first filter, slice 3 by the second.
  EXPECT_EQ(Count(result.log, kKept), 3) << result.log;
  EXPECT_EQ(Passed(result.log, "presel"), 1);
  EXPECT_EQ(Passed(result.log, "presel2"), 1);
  // Tags: slices 2 and 3 in the first filter, slice 3 in the second (the noise slice writes
  // nothing, vetoed slices are not examined, a failed timing stage writes no tag).
  EXPECT_EQ(Count(result.log, kAllTags), 3) << result.log;
}

TEST(TarvFilteringJob, EventWithoutSlicesPutsAnEmptyList) {
  JobSpec spec;
  spec.slices.clear();
  const JobResult result = RunJob("noslices", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  ASSERT_EQ(result.dump.size(), 1u) << result.log;
  EXPECT_EQ(result.dump[0], "event 1 slices 0 noise listed end");
  EXPECT_EQ(Count(result.log, "Event: "), 0) << result.log;
  EXPECT_EQ(Passed(result.log, "presel"), 0) << result.log;
}

// Standard output of the exiting path, for slices without any association: disabled stages
// still write their tags; the first failing stage stops them.
TEST(TarvFilteringJob, StageTagsAndExitingRecordWithoutTracks) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> settings;
    std::string line;
  };
  const Case cases[] = {
      {"tags_all_off",
       {{"UseWeakSel", "false"}, {"SelectExiting", "false"}},
       kAllTags + " IS EXIT 0 sel: 1\n"},
      // Without an association the angle stage counts as disabled.
      {"tags_angle_noassn",
       {{"UseWeakSel", "false"}, {"SelectExiting", "false"}, {"DoTrackAngleCut", "true"}},
       kAllTags + " IS EXIT 0 sel: 1\n"},
      // The default box of a slice without a track is +-9999: slice XY containment fails.
      {"tags_xy_fails",
       {{"UseWeakSel", "false"}, {"SelectExiting", "false"}, {"DoXYContainment", "true"}},
       "True: TimingTrue: Cleanup IS EXIT 0 sel: 0\n"},
      // start = stop = (0, 0, 0): never exiting.
      {"tags_exit_check",
       {{"UseWeakSel", "false"}},
       kAllTags + "True: Exiting check IS EXIT 0 sel: 1\n"},
  };
  for (const auto& c : cases) {
    JobSpec spec;
    spec.withTracks = false;
    spec.settings = c.settings;
    const JobResult result = RunJob(c.name, spec);
    ASSERT_EQ(result.status, 0) << c.name << "\n" << result.log;
    EXPECT_EQ(Count(result.log, c.line), 1) << c.name << "\n" << result.log;
    EXPECT_EQ(Count(result.log, "Event: "), 0) << c.name;
    EXPECT_EQ(Passed(result.log, "presel"), 0) << c.name;
    ASSERT_EQ(result.dump.size(), 1u) << c.name;
    EXPECT_EQ(result.dump[0], "event 1 slices 1 noise listed 0 end") << c.name;
  }
}

// One slice judged by one cut at a time, at the edges of its settings.
TEST(TarvFilteringJob, PerSliceCutsAtTheirEdges) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> settings;
    SliceSpec slice;
    bool withTracks;
    bool kept;
  };
  SliceSpec plain; // planes 0-9, cell 10: X hits at x = 2, Y hits at y = 2, z 3.5 .. 66.5
  SliceSpec upward = plain;
  upward.dir = "[0, 1, 0]";
  SliceSpec big = upward; // 10 planes per view, 3 cells each: 60 cells
  big.nX = 10;
  big.nY = 10;
  big.width = 3;
  SliceSpec bigPartial = big; // 52 of 60 cells on the track: ratio 0.867, no weak angle test
  bigPartial.trackHits = 52;
  SliceSpec bigSlanted = big; // angle 0.8, diry 0.6: cosmicvar 0.28
  bigSlanted.dir = "[0, 0.6, 0.8]";
  SliceSpec upwardFirst = big; // two tracks: only the first one, upward, is judged
  upwardFirst.secondDir = "[0, 0, 1]";
  SliceSpec alongFirst = big;
  alongFirst.dir = "[0, 0, 1]";
  alongFirst.secondDir = "[0, 1, 0]";
  SliceSpec wideStop = plain;
  wideStop.stop = "[50, 0, 66.5]";
  const Case cases[] = {
      // Timing without a track: meant is 0.
      {"time_zero_in",
       {{"DoInTimeCut", "true"}, {"MinTCut", "0"}, {"MaxTCut", "10"}},
       plain,
       false,
       true},
      {"time_zero_out",
       {{"DoInTimeCut", "true"}, {"MinTCut", "0.001"}, {"MaxTCut", "10"}},
       plain,
       false,
       false},
      // Without a track only the through-going class holds.
      {"class_through",
       {{"SelectContained", "false"}, {"SelectEntering", "false"}, {"SelectExiting", "false"}},
       plain,
       false,
       true},
      {"class_not_through", {{"SelectThroughGoing", "false"}}, plain, false, false},
      // With a track: z from 3.5 to 66.5 inside (0, 140): contained.
      {"class_contained",
       {{"SelectThroughGoing", "false"}, {"SelectEntering", "false"}, {"SelectExiting", "false"}},
       plain,
       true,
       true},
      // Cleanup: 10 cells and a 3-D track.
      {"cleanup_9", {{"DoCleanup", "true"}, {"NCellLow", "9"}}, plain, true, true},
      {"cleanup_10", {{"DoCleanup", "true"}, {"NCellLow", "10"}}, plain, true, false},
      {"cleanup_no_track", {{"DoCleanup", "true"}, {"NCellLow", "0"}}, plain, false, false},
      // Slice XY containment: hits reach x = 2 and y = 2.
      {"xy_edge",
       {{"DoXYContainment", "true"}, {"MaxXFid", "2"}, {"MaxYFid", "2"}},
       plain,
       true,
       true},
      {"xy_out", {{"DoXYContainment", "true"}, {"MaxXFid", "1.9"}}, plain, true, false},
      // Uncontained hits: the 5 X hits have x = 2 > 1.
      {"bbc_5",
       {{"DoUnContainedHitCut", "true"}, {"MaxXFid", "1"}, {"MaxUncontainedHits", "5"}},
       plain,
       true,
       true},
      {"bbc_4",
       {{"DoUnContainedHitCut", "true"}, {"MaxXFid", "1"}, {"MaxUncontainedHits", "4"}},
       plain,
       true,
       false},
      // Upper z bound = live back 140 - ZCut 100 = 40: planes 6..9 (z 45.5 .. 66.5) lie above it.
      {"bbc_z_4",
       {{"DoUnContainedHitCut", "true"}, {"ZCut", "100"}, {"MaxUncontainedHits", "4"}},
       plain,
       true,
       true},
      {"bbc_z_3",
       {{"DoUnContainedHitCut", "true"}, {"ZCut", "100"}, {"MaxUncontainedHits", "3"}},
       plain,
       true,
       false},
      // Track containment: the stop reaches x = 50.
      {"contain_edge", {{"DoTrackContain", "true"}, {"MaxXFid", "50"}}, wideStop, true, true},
      {"contain_out", {{"DoTrackContain", "true"}, {"MaxXFid", "49.9"}}, wideStop, true, false},
      {"contain_no_track", {{"DoTrackContain", "true"}, {"MinXFid", "1"}}, plain, false, false},
      // Weak angle cut, 60 cells: fails below 1.1/85 * 60 - 1.65 = -0.8735.
      {"angle_upward", {{"DoTrackAngleCut", "true"}}, big, true, false},
      {"angle_partial", {{"DoTrackAngleCut", "true"}}, bigPartial, true, true},
      {"angle_slanted", {{"DoTrackAngleCut", "true"}}, bigSlanted, true, true},
      {"angle_small_slice", {{"DoTrackAngleCut", "true"}}, upward, true, true},
      // Strong cut, (30, 135]: fails below -1; the upward track gives exactly -1.
      {"angle_strong", {{"DoTrackAngleCut", "true"}, {"UseStrongCut", "true"}}, big, true, true},
      // Of several tracks of a slice only the first counts: upward (cosmicvar -1) fails, along z
      // (cosmicvar 1) passes, whatever the second one is.
      {"angle_first_upward", {{"DoTrackAngleCut", "true"}}, upwardFirst, true, false},
      {"angle_first_along", {{"DoTrackAngleCut", "true"}}, alongFirst, true, true},
  };
  for (const auto& c : cases) {
    JobSpec spec;
    spec.slices = {c.slice};
    spec.withTracks = c.withTracks;
    spec.settings = c.settings;
    const JobResult result = RunJob(c.name, spec);
    ASSERT_EQ(result.status, 0) << c.name << "\n" << result.log;
    ASSERT_EQ(result.dump.size(), 1u) << c.name;
    EXPECT_EQ(result.dump[0],
              c.kept ? "event 1 slices 1 noise listed end" : "event 1 slices 1 noise listed 0 end")
        << c.name << "\n"
        << result.log;
    EXPECT_EQ(Count(result.log, kKept), c.kept ? 1 : 0) << c.name;
    EXPECT_EQ(Passed(result.log, "presel"), c.kept ? 1 : 0) << c.name;
  }
}

// The exiting test with tracks: forward from beyond the lower z bound, plane spans above 4, and
// a direction whose cosine to the beam exceeds 0.75.
TEST(TarvFilteringJob, ExitingTest) {
  struct Case {
    const char* name;
    std::string geometry;
    double liveFront;
    SliceSpec slice;
    std::string record; ///< expected text, empty when not exiting
    bool instrumented = true;
    const char* minZ = "10";
  };
  // X planes 0, 2, 4 and Y planes 1, 3, 5: plane spans 4 + 1 - 0 = 5 and 5 + 1 - 1 = 5. The
  // track starts at z 17.5; the lower bound on the near detector is MinZ = 10.
  SliceSpec exiting;
  exiting.nX = 3;
  exiting.nY = 3;
  exiting.start = "[0, 0, 17.5]";
  SliceSpec twoX = exiting; // X planes 0, 2: span 3
  twoX.nX = 2;
  SliceSpec slanted = exiting; // cosine 0.8
  slanted.dir = "[0, 0.6, 0.8]";
  SliceSpec steep = exiting; // cosine 0.6
  steep.dir = "[0, 0.8, 0.6]";
  const Case cases[] = {
      {"exit_near", "near", 0., exiting, "Exiting - start: 17.5 stop: 66.5 angle 1\n"},
      {"exit_short_x", "near", 0., twoX, ""},
      {"exit_slanted", "near", 0., slanted, "Exiting - start: 17.5 stop: 66.5 angle 0.8\n"},
      {"exit_steep", "near", 0., steep, ""},
      // Far detector: the lower bound is MinZ + instrumented front = 10 + 20 = 30 > 17.5.
      {"exit_far", "far", 20., exiting, ""},
      // Far detector without an instrumented region: the lower bound is 0, not MinZ = 20.
      {"exit_far_dead", "far", 20., exiting, "Exiting - start: 17.5 stop: 66.5 angle 1\n", false,
       "20"},
  };
  for (const auto& c : cases) {
    JobSpec spec;
    spec.geometry = c.geometry;
    spec.liveFront = c.liveFront;
    spec.instrumented = c.instrumented;
    spec.slices = {c.slice};
    spec.settings = {{"UseWeakSel", "false"}, {"MinZ", c.minZ}};
    const JobResult result = RunJob(c.name, spec);
    ASSERT_EQ(result.status, 0) << c.name << "\n" << result.log;
    const bool isExit = !c.record.empty();
    const std::string expected = kAllTags + "True: Exiting check" + c.record + " IS EXIT " +
                                 (isExit ? "1" : "0") + " sel: 1\n" + (isExit ? kKept : "");
    EXPECT_EQ(Count(result.log, expected), 1) << c.name << "\n" << result.log;
    EXPECT_EQ(Count(result.log, kKept), isExit ? 1 : 0) << c.name;
  }
}

// The run's detector picks the table; configuration errors surface where they are read.
TEST(TarvFilteringJob, DetectorTablesAndConfigurationErrors) {
  // Only the "fd" table rejects slices without tracks (slice XY containment).
  const std::string fdRejects = "physics.filters.presel.fd.DoXYContainment: true\n";
  {
    JobSpec spec;
    spec.withTracks = false;
    spec.extra = fdRejects;
    const JobResult near = RunJob("table_near", spec);
    ASSERT_EQ(near.status, 0) << near.log;
    EXPECT_EQ(Count(near.log, kKept), 1) << near.log;
    spec.geometry = "far";
    const JobResult far = RunJob("table_far", spec);
    ASSERT_EQ(far.status, 0) << far.log;
    EXPECT_EQ(Count(far.log, kKept), 0) << far.log;
    ASSERT_EQ(far.dump.size(), 1u);
    EXPECT_EQ(far.dump[0], "event 1 slices 1 noise listed 0 end");
  }
  struct Case {
    const char* name;
    std::string extra;
    std::string geometry;
    std::string message;
    std::string phase;
  };
  const Case cases[] = {
      {"missing_kirp", "physics.filters.presel.kirp: @erase\n", "near", "'kirp'", "constructing"},
      {"missing_zcut", "physics.filters.presel.nd.ZCut: @erase\n", "near", "'ZCut'", "beginRun"},
      {"negative_ncelllow", "physics.filters.presel.nd.NCellLow: -1\n", "near", "'NCellLow'",
       "beginRun"},
      // An error in a table the run does not choose goes unnoticed.
      {"unused_table_error", "physics.filters.presel.fd.ZCut: @erase\n", "near", "", ""},
  };
  for (const auto& c : cases) {
    JobSpec spec;
    spec.withTracks = false;
    spec.geometry = c.geometry;
    spec.extra = c.extra;
    const JobResult result = RunJob(c.name, spec);
    if (c.message.empty()) {
      EXPECT_EQ(result.status, 0) << c.name << "\n" << result.log;
      continue;
    }
    EXPECT_NE(result.status, 0) << c.name << "\n" << result.log;
    EXPECT_NE(result.log.find(c.message), std::string::npos) << c.name << "\n" << result.log;
    EXPECT_NE(result.log.find(c.phase), std::string::npos) << c.name << "\n" << result.log;
    EXPECT_TRUE(result.dump.empty()) << c.name;
  }
}

// One job, a far-detector run and then a near-detector run: each run's events are judged by
// its detector's table (only "fd" rejects slices without tracks).
TEST(TarvFilteringJob, EachRunUsesTheTableOfItsDetector) {
  JobSpec spec;
  spec.withTracks = false;
  spec.runs = 3;
  spec.detectors = "[\"fd\", \"nd\", \"kirp\"]";
  spec.extra = "physics.filters.presel.fd.DoXYContainment: true\n";
  const JobResult result = RunJob("run_switch", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  ASSERT_EQ(result.dump.size(), 3u) << result.log;
  EXPECT_EQ(Listed(result.dump[0]), " listed 0 end");
  EXPECT_EQ(Listed(result.dump[1]), " listed end");
  EXPECT_EQ(Listed(result.dump[2]), " listed end");
  EXPECT_EQ(Count(result.log, kKept), 2) << result.log;
  EXPECT_EQ(Passed(result.log, "presel"), 2) << result.log;
}

// One job, a far-detector run and then a near-detector run, with the live geometry's back end
// left to the detector: each run's upper z bound is its own detector's length minus ZCut. Hits on
// planes 0 to 9 at z = (p + 0.5) x 6.6 cm; ZCut 1230: far 5913.6 - 1230 = 4683.6 cm holds them
// all, near 1267.2 - 1230 = 37.2 cm leaves planes 6 to 9 (z 42.9 .. 62.7) above it: 4 hits.
TEST(TarvFilteringJob, TheBackEndFollowsTheDetectorOfTheRun) {
  JobSpec spec;
  spec.liveBack = "";
  spec.runs = 2;
  spec.detectors = "[\"fd\", \"nd\"]";
  spec.settings = {{"DoUnContainedHitCut", "true"},
                   {"MaxUncontainedHits", "3"},
                   {"ZCut", "1230"},
                   {"MinXFid", "-1000"},
                   {"MaxXFid", "1000"},
                   {"MinYFid", "-1000"},
                   {"MaxYFid", "1000"}};
  const JobResult result = RunJob("back_end_switch", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  ASSERT_EQ(result.dump.size(), 2u) << result.log;
  EXPECT_EQ(Listed(result.dump[0]), " listed end");
  EXPECT_EQ(Listed(result.dump[1]), " listed 0 end");
  EXPECT_EQ(Passed(result.log, "presel"), 1) << result.log;
}

// A slice-to-track association that is not in the event (here: a track producer under another
// label) leaves every slice without track quantities: said once per job, naming the label.
TEST(TarvFilteringJob, AMissingTrackAssociationIsWarnedAboutOnce) {
  JobSpec spec;
  spec.runs = 2;
  spec.extra = "physics.filters.presel.TrackType: \"elsewhere\"\n";
  const JobResult result = RunJob("no_track_assn", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  EXPECT_EQ(Count(result.log, "%MSG-Warning TarvFiltering"), 1) << result.log;
  EXPECT_EQ(Count(result.log, "no slice-to-track association \"elsewhere\""), 1) << result.log;
  // Present under its own label: no warning.
  const JobResult present = RunJob("track_assn", JobSpec{});
  ASSERT_EQ(present.status, 0) << present.log;
  EXPECT_EQ(Count(present.log, "%MSG-Warning TarvFiltering"), 0) << present.log;
}

// A table that selects neither by containment class nor by the exiting test rejects every
// slice: each run that takes it is warned about at its begin-run.
TEST(TarvFilteringJob, ATableThatRejectsEverySliceIsWarnedAboutAtBeginRun) {
  JobSpec spec;
  spec.runs = 3;
  spec.detectors = "[\"fd\", \"nd\", \"fd\"]";
  spec.extra = "physics.filters.presel.fd.UseWeakSel: false\n"
               "physics.filters.presel.fd.SelectExiting: false\n";
  const JobResult result = RunJob("rejects_all", spec);
  ASSERT_EQ(result.status, 0) << result.log;
  EXPECT_EQ(Count(result.log, "every slice will be rejected"), 2) << result.log;
  EXPECT_EQ(Count(result.log, "table \"fd\" of run 1"), 1) << result.log;
  EXPECT_EQ(Count(result.log, "table \"fd\" of run 3"), 1) << result.log;
  EXPECT_EQ(Passed(result.log, "presel"), 1) << result.log;
}

// A missing slice collection stops the job with the framework's error before any slice is
// judged (no stage tag, no exiting record).
TEST(TarvFilteringJob, MissingSliceCollectionIsAnError) {
  JobSpec spec;
  spec.extra = "physics.filters.presel.SlicerLabel: \"noslices\"\n";
  const JobResult result = RunJob("missing_slices", spec);
  EXPECT_NE(result.status, 0) << result.log;
  EXPECT_NE(result.log.find("ProductNotFound"), std::string::npos) << result.log;
  EXPECT_NE(result.log.find("noslices"), std::string::npos) << result.log;
  EXPECT_EQ(Count(result.log, "True: "), 0) << result.log;
  EXPECT_EQ(Count(result.log, " IS EXIT "), 0) << result.log;
  EXPECT_EQ(Count(result.log, "Event: "), 0) << result.log;
}

// A detector without a table stops the job with an error naming it.
TEST(TarvFilteringJob, UnknownDetectorIsRefused) {
  JobSpec spec;
  spec.geometry = "unknown";
  spec.withTracks = false;
  const JobResult result = RunJob("unknown_detector", spec);
  EXPECT_NE(result.status, 0) << result.log;
  EXPECT_NE(result.log.find("no cut settings for detector identity 5"), std::string::npos)
      << result.log;
}

namespace {

/// Per event of a simulated job: slices, noise slices, listed slices (from the dump) and the
/// number of "Event: n" lines (kept slices).
struct SimEvent {
  int slices = 0;
  std::vector<int> noise;
  std::vector<int> listed;
  int kept = 0;
};

std::map<int, SimEvent> RunSimJob(const std::string& name, const std::string& overrides,
                                  std::string& log, int& status) {
  const std::string dumpFile = "presel_" + name + ".dump.txt";
  std::remove(dumpFile.c_str());
  std::ostringstream job;
  job << "#include \"kalmantrack.fcl\"\n#include \"tarvfiltering.fcl\"\n"
      << "process_name: PRESELSIM\n"
      << "services: { Geometry: { Detector: \"fd\" } LiveGeometry: {} BadChanList: {} }\n"
      << "source: { module_type: EmptyEvent maxEvents: 12 }\n"
      << "physics: {\n"
      << "  producers: {\n"
      << "    toysim: { module_type: ToyDetSim Seed: 77 NBeamMuons: 1 NCosmicMuons: 2"
      << " NElectronShowers: 1 NNoiseHits: 20 }\n"
      << "    kalmantrack: @local::kalmantrack\n"
      << "  }\n"
      << "  filters: { presel: @local::tarvfiltering }\n"
      << "  analyzers: { dump: { module_type: PreselTestDump SliceLabel: \"toysim\""
      << " FilterLabel: \"presel\" OutputFile: \"" << dumpFile << "\" } }\n"
      << "  p1: [toysim, kalmantrack, \"-presel\"]\n  e1: [dump]\n"
      << "  trigger_paths: [p1]\n  end_paths: [e1]\n}\n"
      << "physics.producers.kalmantrack.ClusterInput: \"toysim\"\n"
      << "physics.filters.presel.SlicerLabel: \"toysim\"\n"
      << "physics.filters.presel.TrackType: \"kalmantrack\"\n"
      << overrides;
  const std::string jobFile = "presel_" + name + ".fcl";
  std::ofstream(jobFile) << job.str();
  const std::string logFile = "presel_" + name + ".log";
  status = std::system(
      (std::string(VESK_BINARY_DIR) + "/bin/vesk -c ./" + jobFile + " > " + logFile + " 2>&1")
          .c_str());
  std::ifstream in(logFile);
  std::ostringstream text;
  text << in.rdbuf();
  log = text.str();

  std::map<int, SimEvent> events;
  for (const auto& line : ReadLines(dumpFile)) {
    std::istringstream fields(line);
    std::string word;
    int event = 0;
    fields >> word >> event >> word;
    SimEvent& record = events[event];
    fields >> record.slices >> word; // "noise"
    std::vector<int>* into = &record.noise;
    while (fields >> word && word != "end") {
      if (word == "listed")
        into = &record.listed;
      else
        into->push_back(std::stoi(word));
    }
  }
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    const auto pos = line.find("Event: ");
    if (pos != std::string::npos)
      ++events[std::stoi(line.substr(pos + 7))].kept;
  }
  return events;
}

} // namespace

// Simulated far-detector events with the Kalman track finder before the filter. With every cut
// off and every containment class selected, only the noise slices are rejected.
TEST(TarvFilteringJob, SimulatedEventsRejectOnlyNoiseWhenEveryCutIsOff) {
  std::ostringstream overrides;
  for (const auto& key : {"DoInTimeCut", "DoCleanup", "DoTrackAngleCut", "DoXYContainment",
                          "DoUnContainedHitCut", "DoTrackContain"})
    overrides << "physics.filters.presel.fd." << key << ": false\n";
  for (const auto& key :
       {"UseWeakSel", "SelectContained", "SelectThroughGoing", "SelectEntering", "SelectExiting"})
    overrides << "physics.filters.presel.fd." << key << ": true\n";
  std::string log;
  int status = -1;
  const auto events = RunSimJob("sim_open", overrides.str(), log, status);
  ASSERT_EQ(status, 0) << log;
  ASSERT_EQ(events.size(), 12u) << log;
  int passed = 0;
  for (const auto& [number, event] : events) {
    EXPECT_FALSE(event.noise.empty()) << "event " << number;
    EXPECT_EQ(event.listed, event.noise) << "event " << number;
    EXPECT_EQ(event.kept, event.slices - static_cast<int>(event.noise.size()))
        << "event " << number;
    passed += event.kept > 0 ? 1 : 0;
  }
  EXPECT_EQ(Passed(log, "presel"), passed) << log;
}

// The same job with the default settings: every examined slice is either listed or kept, the
// noise slices are always listed, and the filter passes exactly the events with a kept slice.
TEST(TarvFilteringJob, SimulatedEventsWithDefaultSettings) {
  std::string log;
  int status = -1;
  const auto events = RunSimJob("sim_default", "", log, status);
  ASSERT_EQ(status, 0) << log;
  ASSERT_EQ(events.size(), 12u) << log;
  int passed = 0;
  int listed = 0;
  for (const auto& [number, event] : events) {
    EXPECT_EQ(event.kept + static_cast<int>(event.listed.size()), event.slices)
        << "event " << number;
    for (const int noise : event.noise)
      EXPECT_NE(std::find(event.listed.begin(), event.listed.end(), noise), event.listed.end())
          << "event " << number << " noise slice " << noise;
    passed += event.kept > 0 ? 1 : 0;
    listed += static_cast<int>(event.listed.size() - event.noise.size());
  }
  // Cosmic muons fall anywhere in the 500 us readout window, half of which lies outside the
  // defaults' timing window: with 24 of them, some slices besides the noise are rejected.
  EXPECT_GT(listed, 0);
  EXPECT_GT(passed, 0);
  EXPECT_EQ(Passed(log, "presel"), passed) << log;
}

// A hit in a cell or a plane the geometry does not have is refused with an error naming the
// slice, the plane and the cell, instead of reading a cell or plane that is not there.
TEST(TarvFilteringJob, HitOutsideTheGeometryIsRefused) {
  SliceSpec badCell;
  badCell.cell = 18;
  badCell.width = 3; // cells 18, 19 and 20 of a 20-cell plane
  SliceSpec badPlane;
  badPlane.p0 = 16; // X planes 16, 18 and 20 of a 20-plane detector
  badPlane.nX = 3;
  struct Case {
    const char* name;
    SliceSpec slice;
    std::string message;
  };
  const Case cases[] = {
      {"bad_cell", badCell,
       "slice 1 has a hit in plane 0, cell 20, which the geometry does not have"},
      {"bad_plane", badPlane,
       "slice 1 has a hit in plane 20, cell 10, which the geometry does not have"},
  };
  for (const auto& c : cases) {
    JobSpec spec;
    spec.withTracks = false;
    spec.slices = {SliceSpec{}, c.slice};
    const JobResult result = RunJob(c.name, spec);
    EXPECT_NE(result.status, 0) << c.name << "\n" << result.log;
    EXPECT_NE(result.log.find(c.message), std::string::npos) << c.name << "\n" << result.log;
  }
}

// The cosmic track producer and its two straight-line algorithms: the algorithm choice, which
// slices reach the algorithm and which tracks are kept (with a recording algorithm on a
// hand-made event), the algorithms on hand-placed hits, and vesk jobs on toy cosmic muons.
#include "TrackFit/CosmicTrack.h"

#include "Geometry/Geometry.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "art/Framework/Principal/EventPrincipal.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "art/Framework/Principal/RunPrincipal.h"
#include "art/Framework/Principal/SubRunPrincipal.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"
#include "messagefacility/MessageLogger/Capture.h"
#include "trkalg/CosmicTrackAlg.h"
#include "trkalg/WindowTrackingAlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern "C" int moduleType();

namespace {

fhicl::ParameterSet Config(const std::string& text) {
  return fhicl::parse_document_string(text);
}

const std::string kBase = "ClusterInput: \"slicer\" TrackAlgPSet: {} ";

// ---------------------------------------------------------------------------------------
// A recording algorithm and a hand-made event

/// Remembers the identifiers of the slices it is handed and returns, per slice identifier,
/// the tracks a script says: each entry is (track identifier, whether the track holds a hit).
class RecordingAlg : public trk::TrackAlg {
public:
  RecordingAlg(std::vector<int>& seen, std::map<int, std::vector<std::pair<int, bool>>> script)
      : trk::TrackAlg(fhicl::ParameterSet()), fSeen(seen), fScript(std::move(script)) {}

  std::vector<rb::Track> MakeTrack(const rb::Cluster* slice) override {
    fSeen.push_back(slice == nullptr ? -999 : slice->ID());
    std::vector<rb::Track> tracks;
    if (slice == nullptr)
      return tracks;
    for (const auto& [id, withHit] : fScript[slice->ID()]) {
      art::PtrVector<rb::CellHit> hits;
      if (withHit)
        hits.push_back(slice->Cell(0));
      tracks.emplace_back(hits, TVector3(0, 0, 0), TVector3(0, 0, 1), id);
    }
    return tracks;
  }

private:
  std::vector<int>& fSeen;
  std::map<int, std::vector<std::pair<int, bool>>> fScript;
};

/// One event of a job with the module under label "cosmic"; "slicer" may put slices.
struct OneEvent {
  art::ProductRegistry registry{"TEST"};
  art::ModuleDescription slicer{"slicer", "Slicer", art::ModuleKind::Producer, "TEST"};
  art::ModuleDescription reader{"reader", "Reader", art::ModuleKind::Analyzer, "TEST"};
  std::unique_ptr<art::RunPrincipal> run;
  std::unique_ptr<art::SubRunPrincipal> subRun;
  std::unique_ptr<art::EventPrincipal> event;
  std::vector<rb::CellHit> hits; ///< the hits slices point to (by address)

  /// With `registerOutputs` false the module's declared products are left out of the registry,
  /// so that Ptrs into its own tracks cannot be formed.
  explicit OneEvent(trk::CosmicTrack& module, bool registerOutputs = true) {
    const auto& sliceDescription = registry.add(
        art::BranchDescription{art::InEvent, art::typeName<std::vector<rb::Cluster>>(), "slicer",
                               "", "TEST", typeid(std::vector<rb::Cluster>)});
    slicer.addProducedProduct(&sliceDescription);
    module.mutableModuleDescription() =
        art::ModuleDescription{"cosmic", "CosmicTrack", art::ModuleKind::Producer, "TEST"};
    for (const auto& declared :
         registerOutputs ? module.productDeclarations() : std::vector<art::ProductDeclaration>{}) {
      const auto& description =
          registry.add(art::BranchDescription{declared.branchType, declared.typeName, "cosmic",
                                              declared.instance, "TEST", declared.runtimeType});
      module.mutableModuleDescription().addProducedProduct(&description);
    }
    run = std::make_unique<art::RunPrincipal>(art::RunID{1}, art::Timestamp{}, registry);
    subRun =
        std::make_unique<art::SubRunPrincipal>(art::SubRunID{1, 0}, art::Timestamp{}, registry);
    subRun->setRunPrincipal(run.get());
    event = std::make_unique<art::EventPrincipal>(art::EventID{1, 0, 1}, art::Timestamp{}, false,
                                                  registry);
    event->setSubRunPrincipal(subRun.get());
    hits.reserve(100);
  }

  /// Puts slices with identifiers 0, 1, ...: slice s noise when noise[s], with hits[s] X hits.
  void PutSlices(const std::vector<bool>& noise, const std::vector<int>& hitCounts) {
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    for (std::size_t s = 0; s < noise.size(); ++s) {
      rb::Cluster slice(geo::kXorY, static_cast<int>(s));
      for (int h = 0; h < hitCounts[s]; ++h) {
        hits.emplace_back(static_cast<std::uint16_t>(2 * h), static_cast<std::uint16_t>(s), geo::kX,
                          10.f, 100, 0.f);
        slice.Add(art::Ptr<rb::CellHit>(art::ProductID(7), &hits.back(), hits.size() - 1));
      }
      slice.SetNoise(noise[s]);
      slices->push_back(slice);
    }
    art::Event putter{*event, slicer};
    putter.put(std::move(slices));
  }

  void Produce(trk::CosmicTrack& module) {
    art::Event evt{*event, module.moduleDescription()};
    module.produce(evt);
  }

  art::Handle<std::vector<rb::Track>> Tracks() {
    art::Handle<std::vector<rb::Track>> handle;
    art::Event{*event, reader}.getByLabel("cosmic", handle);
    return handle;
  }

  art::Handle<art::Assns<rb::Track, rb::Cluster>> Assns() {
    art::Handle<art::Assns<rb::Track, rb::Cluster>> handle;
    art::Event{*event, reader}.getByLabel("cosmic", handle);
    return handle;
  }
};

} // namespace

TEST(CosmicTrack, IsAProducerPlugIn) {
  EXPECT_EQ(moduleType(), 3);
}

TEST(CosmicTrack, OnlyEnumerationOneSelectsTheWindowAlgorithm) {
  const struct {
    const char* key;
    bool window;
  } cases[] = {{"", false},
               {"TrackingAlgEnumeration: 0", false},
               {"TrackingAlgEnumeration: 1", true},
               {"TrackingAlgEnumeration: 2", false},
               {"TrackingAlgEnumeration: -1", false}};
  for (const auto& c : cases) {
    trk::CosmicTrack module(Config(kBase + c.key));
    const trk::TrackAlg* alg = module.TrackAlgorithm();
    EXPECT_EQ(dynamic_cast<const trk::WindowTrackingAlg*>(alg) != nullptr, c.window) << c.key;
    EXPECT_EQ(dynamic_cast<const trk::CosmicTrackAlg*>(alg) != nullptr, !c.window) << c.key;
  }
}

TEST(CosmicTrack, MissingKeysAndBadAlgorithmSettingsRefusedWhenBuilt) {
  EXPECT_THROW(trk::CosmicTrack(Config("TrackAlgPSet: {}")), cet::exception);
  EXPECT_THROW(trk::CosmicTrack(Config("ClusterInput: \"slicer\"")), cet::exception);
  // The algorithm's own refusal comes out of the module's constructor.
  EXPECT_THROW(trk::CosmicTrack(Config("ClusterInput: \"s\" TrackAlgPSet: { MinHitsPerView: 0 }")),
               cet::exception);
  EXPECT_THROW(trk::CosmicTrack(Config("ClusterInput: \"s\" TrackingAlgEnumeration: 1 "
                                       "TrackAlgPSet: { WindowPlanes: 1 }")),
               cet::exception);
}

TEST(CosmicTrack, NoiseSkippedHitlessTracksDroppedOrderKept) {
  trk::CosmicTrack module(Config(kBase));
  std::vector<int> seen;
  // Slice 0: tracks 10 (hits), 11 (none), 12 (hits). Slice 1 is noise, with a script that
  // would give a track. Slice 2: tracks 22 (hits), 21 (hits); slice 3: only a hitless track.
  module.SetTrackAlgorithm(std::make_unique<RecordingAlg>(
      seen,
      std::map<int, std::vector<std::pair<int, bool>>>{{0, {{10, true}, {11, false}, {12, true}}},
                                                       {1, {{15, true}}},
                                                       {2, {{22, true}, {21, true}}},
                                                       {3, {{31, false}}}}));
  OneEvent job(module);
  job.PutSlices({false, true, false, false}, {2, 2, 3, 1});
  job.Produce(module);

  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
  const auto tracks = job.Tracks();
  ASSERT_TRUE(tracks.isValid());
  std::vector<int> ids;
  for (const auto& track : *tracks)
    ids.push_back(track.ID());
  // The algorithm's identifiers and order, untouched; the hitless tracks 11 and 31 gone.
  EXPECT_EQ(ids, (std::vector<int>{10, 12, 22, 21}));

  const auto assns = job.Assns();
  ASSERT_TRUE(assns.isValid());
  const std::vector<std::size_t> expectedSlices{0, 0, 2, 2};
  ASSERT_EQ(assns->size(), expectedSlices.size());
  for (std::size_t a = 0; a < assns->size(); ++a) {
    const auto& pair = (*assns)[a];
    EXPECT_EQ(pair.first.key(), a);
    EXPECT_EQ(pair.first.id(), tracks.id());
    EXPECT_EQ(pair.second.key(), expectedSlices[a]);
    EXPECT_EQ(pair.first->ID(), ids[a]);
    EXPECT_EQ(pair.second->ID(), static_cast<int>(expectedSlices[a]));
  }
}

TEST(CosmicTrack, FailedAssociationsAreWarnedAboutAndTheSlicesStillWalked) {
  // The module's own track collection is not registered, so no Ptr to a new track can be
  // formed: each of the three tracks gives one warning, the walk goes on to the last slice, and
  // the put at the end fails.
  trk::CosmicTrack module(Config(kBase));
  std::vector<int> seen;
  module.SetTrackAlgorithm(
      std::make_unique<RecordingAlg>(seen, std::map<int, std::vector<std::pair<int, bool>>>{
                                               {0, {{1, true}}}, {1, {{2, true}, {3, true}}}}));
  OneEvent job(module, /*registerOutputs=*/false);
  job.PutSlices({false, false}, {1, 1});
  mf::ScopedCapture capture;
  EXPECT_THROW(job.Produce(module), art::Exception);
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  const auto warnings = capture.inCategory("AssociationUtil");
  ASSERT_EQ(warnings.size(), 3u);
  const std::string prefix = "unable to create requested art:Assns, exception thrown: ";
  for (const auto& warning : warnings) {
    EXPECT_EQ(warning.severity, mf::Severity::Warning);
    EXPECT_EQ(warning.text.substr(0, prefix.size()), prefix) << warning.text;
    EXPECT_GT(warning.text.size(), prefix.size()) << "the exception's text is missing";
  }
}

namespace {
/// An algorithm that fails on every slice.
class FailingAlg : public trk::TrackAlg {
public:
  FailingAlg() : trk::TrackAlg(fhicl::ParameterSet()) {}
  std::vector<rb::Track> MakeTrack(const rb::Cluster*) override {
    throw cet::exception("FailingAlg") << "no tracks today\n";
  }
};
} // namespace

TEST(CosmicTrack, SlicesReadByLabelInstanceAndProcess) {
  // Only the slicer of process TEST is read: a tag naming another process finds nothing.
  const struct {
    const char* tag;
    bool found;
  } cases[] = {
      {"slicer::TEST", true}, {"slicer", true}, {"slicer::OTHER", false}, {"other", false}};
  for (const auto& c : cases) {
    trk::CosmicTrack module(
        Config(std::string("ClusterInput: \"") + c.tag + "\" TrackAlgPSet: {}"));
    std::vector<int> seen;
    module.SetTrackAlgorithm(std::make_unique<RecordingAlg>(
        seen, std::map<int, std::vector<std::pair<int, bool>>>{{0, {{5, true}}}}));
    OneEvent job(module);
    job.PutSlices({false}, {1});
    if (c.found) {
      job.Produce(module);
      EXPECT_EQ(seen, (std::vector<int>{0})) << c.tag;
      ASSERT_TRUE(job.Tracks().isValid()) << c.tag;
      EXPECT_EQ(job.Tracks()->size(), 1u) << c.tag;
    } else {
      EXPECT_THROW(job.Produce(module), art::Exception) << c.tag;
      EXPECT_TRUE(seen.empty()) << c.tag;
    }
  }
}

TEST(CosmicTrack, AlgorithmFailurePropagatesAndNothingIsPut) {
  trk::CosmicTrack module(Config(kBase));
  module.SetTrackAlgorithm(std::make_unique<FailingAlg>());
  OneEvent job(module);
  job.PutSlices({true, false}, {1, 1});
  try {
    job.Produce(module);
    FAIL() << "no exception";
  } catch (const cet::exception& e) {
    EXPECT_EQ(e.category(), "FailingAlg");
  }
  EXPECT_FALSE(job.Tracks().isValid());
  EXPECT_FALSE(job.Assns().isValid());
}

TEST(CosmicTrack, EventWithoutSlicesPutsTwoEmptyCollections) {
  trk::CosmicTrack module(Config(kBase));
  std::vector<int> seen;
  module.SetTrackAlgorithm(
      std::make_unique<RecordingAlg>(seen, std::map<int, std::vector<std::pair<int, bool>>>{}));
  OneEvent job(module);
  job.PutSlices({}, {});
  job.Produce(module);
  EXPECT_TRUE(seen.empty());
  ASSERT_TRUE(job.Tracks().isValid());
  EXPECT_TRUE(job.Tracks()->empty());
  ASSERT_TRUE(job.Assns().isValid());
  EXPECT_TRUE(job.Assns()->empty());
}

TEST(CosmicTrack, MissingSlicesRaiseProductNotFoundAndPutNothing) {
  trk::CosmicTrack module(Config(kBase));
  OneEvent job(module);
  try {
    job.Produce(module);
    FAIL() << "no exception";
  } catch (const art::Exception& e) {
    EXPECT_EQ(e.categoryCode(), art::errors::ProductNotFound);
  }
  EXPECT_FALSE(job.Tracks().isValid());
  EXPECT_FALSE(job.Assns().isValid());
}

// -----------------------------------------------------------------------------------------
// The algorithms on hand-placed hits in the near detector

namespace {

class AlgorithmOnHits : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    art::ServiceRegistry::instance().reset();
    art::ServiceRegistry::instance().add(std::make_shared<geo::Geometry>(veskdaq::cnv::kNEARDET));
  }
  static void TearDownTestSuite() { art::ServiceRegistry::instance().reset(); }

  AlgorithmOnHits() { fHits.reserve(200); }

  /// The first `count` planes of a view.
  std::vector<unsigned int> PlanesOf(geo::View_t view, std::size_t count) const {
    std::vector<unsigned int> planes;
    for (unsigned int p = 0; p < fGeometry.NPlanes() && planes.size() < count; ++p)
      if (fGeometry.Plane(p)->View() == view)
        planes.push_back(p);
    return planes;
  }

  /// Cell centre (x, y, z) of a cell.
  TVector3 Centre(unsigned int plane, int cell) const {
    double xyz[3];
    fGeometry.Plane(plane)->Cell(cell)->GetCenter(xyz, 0.);
    return TVector3(xyz[0], xyz[1], xyz[2]);
  }

  void Add(rb::Cluster& slice, unsigned int plane, int cell) {
    fHits.emplace_back(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell),
                       fGeometry.Plane(plane)->View(), 20.f, 200, 0.f);
    slice.Add(art::Ptr<rb::CellHit>(art::ProductID(9), &fHits.back(), fHits.size() - 1));
  }

  geo::Geometry fGeometry{veskdaq::cnv::kNEARDET};
  std::vector<rb::CellHit> fHits;
};

void ExpectNear(const TVector3& got, const TVector3& want, double tolerance, const char* what) {
  EXPECT_NEAR(got.X(), want.X(), tolerance) << what;
  EXPECT_NEAR(got.Y(), want.Y(), tolerance) << what;
  EXPECT_NEAR(got.Z(), want.Z(), tolerance) << what;
}

} // namespace

TEST_F(AlgorithmOnHits, CosmicLineThroughCollinearCentresPointsDownwards) {
  // X hits step one cell per X plane, Y hits two cells per Y plane: with uniform cells and
  // plane pitch the centres of each view lie on one line, so the fit passes through them.
  const auto xPlanes = PlanesOf(geo::kX, 4);
  const auto yPlanes = PlanesOf(geo::kY, 4);
  rb::Cluster slice(geo::kXorY, 7);
  for (int k = 0; k < 4; ++k) {
    Add(slice, xPlanes[k], 10 + k);
    Add(slice, yPlanes[k], 20 + 2 * k);
  }
  const TVector3 x0 = Centre(xPlanes[0], 10);
  const TVector3 x3 = Centre(xPlanes[3], 13);
  const TVector3 y0 = Centre(yPlanes[0], 20);
  const TVector3 y3 = Centre(yPlanes[3], 26);
  const double xSlope = (x3.X() - x0.X()) / (x3.Z() - x0.Z());
  const double ySlope = (y3.Y() - y0.Y()) / (y3.Z() - y0.Z());
  const double zLow = std::min(x0.Z(), y0.Z());
  const double zHigh = std::max(x3.Z(), y3.Z());
  const TVector3 low(x0.X() + xSlope * (zLow - x0.Z()), y0.Y() + ySlope * (zLow - y0.Z()), zLow);
  const TVector3 high(x0.X() + xSlope * (zHigh - x0.Z()), y0.Y() + ySlope * (zHigh - y0.Z()),
                      zHigh);
  ASSERT_GT(ySlope, 0.); // y grows with z, so the downward track starts at the high-z end

  trk::CosmicTrackAlg alg(Config("MinHitsPerView: 2"));
  const auto tracks = alg.MakeTrack(&slice);
  ASSERT_EQ(tracks.size(), 1u);
  const rb::Track& track = tracks[0];
  EXPECT_EQ(track.ID(), 7);
  EXPECT_EQ(track.NXCell(), 4u);
  EXPECT_EQ(track.NYCell(), 4u);
  ASSERT_EQ(track.NTrajectoryPoints(), 2u);
  ExpectNear(track.TrajectoryPoint(0), high, 1e-6, "start");
  ExpectNear(track.TrajectoryPoint(1), low, 1e-6, "stop");
  ExpectNear(track.Dir(), (low - high).Unit(), 1e-9, "direction");
}

TEST_F(AlgorithmOnHits, CosmicTrackSeenEndOnRunsDownItsViews) {
  // Every X hit in one X plane and every Y hit in the next Y plane: a vertical muon. The Y
  // segment runs from its highest to its lowest cell; the X segment is paired with it in cell
  // order (lower x with lower y before the downward turn).
  const unsigned int xPlane = PlanesOf(geo::kX, 1)[0];
  const unsigned int yPlane = PlanesOf(geo::kY, 1)[0];
  rb::Cluster slice(geo::kXorY, 3);
  for (int k = 0; k < 4; ++k) {
    Add(slice, xPlane, 30 + k);
    Add(slice, yPlane, 40 + k);
  }
  const double zLow = std::min(Centre(xPlane, 30).Z(), Centre(yPlane, 40).Z());
  const double zHigh = std::max(Centre(xPlane, 30).Z(), Centre(yPlane, 40).Z());
  const TVector3 top(Centre(xPlane, 33).X(), Centre(yPlane, 43).Y(), zHigh);
  const TVector3 bottom(Centre(xPlane, 30).X(), Centre(yPlane, 40).Y(), zLow);

  trk::CosmicTrackAlg alg(Config(""));
  const auto tracks = alg.MakeTrack(&slice);
  ASSERT_EQ(tracks.size(), 1u);
  ASSERT_EQ(tracks[0].NTrajectoryPoints(), 2u);
  ExpectNear(tracks[0].TrajectoryPoint(0), top, 1e-6, "start");
  ExpectNear(tracks[0].TrajectoryPoint(1), bottom, 1e-6, "stop");
  EXPECT_LT(tracks[0].Dir().Y(), 0.);
}

TEST_F(AlgorithmOnHits, CosmicTrackNeedsEnoughHitsInBothViews) {
  const auto xPlanes = PlanesOf(geo::kX, 3);
  const auto yPlanes = PlanesOf(geo::kY, 3);
  const struct {
    int xHits;
    int yHits;
    int minHits;
    std::size_t tracks;
  } cases[] = {{3, 3, 3, 1}, {2, 3, 3, 0}, {3, 2, 3, 0}, {3, 0, 1, 0}, {1, 1, 1, 1}};
  for (const auto& c : cases) {
    rb::Cluster slice(geo::kXorY, 1);
    for (int k = 0; k < c.xHits; ++k)
      Add(slice, xPlanes[k], 10 + k);
    for (int k = 0; k < c.yHits; ++k)
      Add(slice, yPlanes[k], 10 + k);
    trk::CosmicTrackAlg alg(Config("MinHitsPerView: " + std::to_string(c.minHits)));
    EXPECT_EQ(alg.MakeTrack(&slice).size(), c.tracks)
        << c.xHits << " X hits, " << c.yHits << " Y hits, at least " << c.minHits;
  }
  trk::CosmicTrackAlg alg(Config(""));
  EXPECT_TRUE(alg.MakeTrack(nullptr).empty());
}

TEST_F(AlgorithmOnHits, WindowPointsAtTheWindowsMeanZOnTheLine) {
  // 16 planes from the first: a line descending one cell per plane of each view. Windows of 8
  // planes moved by 4: planes [0, 7], [4, 11], [8, 15]; the last one reaches the last plane.
  const auto xPlanes = PlanesOf(geo::kX, 8);
  const auto yPlanes = PlanesOf(geo::kY, 8);
  ASSERT_EQ(std::min(xPlanes[0], yPlanes[0]), 0u);
  ASSERT_EQ(std::max(xPlanes[7], yPlanes[7]), 15u);
  rb::Cluster slice(geo::kXorY, 5);
  for (int k = 0; k < 8; ++k) {
    Add(slice, xPlanes[k], 50 - k);
    Add(slice, yPlanes[k], 50 - k);
  }
  const TVector3 x0 = Centre(xPlanes[0], 50);
  const TVector3 x7 = Centre(xPlanes[7], 43);
  const TVector3 y0 = Centre(yPlanes[0], 50);
  const TVector3 y7 = Centre(yPlanes[7], 43);
  auto onLine = [&](double z) {
    return TVector3(x0.X() + (x7.X() - x0.X()) / (x7.Z() - x0.Z()) * (z - x0.Z()),
                    y0.Y() + (y7.Y() - y0.Y()) / (y7.Z() - y0.Z()) * (z - y0.Z()), z);
  };
  std::vector<TVector3> expected;
  for (unsigned int low : {0u, 4u, 8u}) {
    double zSum = 0;
    for (unsigned int p = low; p < low + 8; ++p)
      zSum += Centre(p, 45).Z();
    expected.push_back(onLine(zSum / 8));
  }
  ASSERT_LT(y7.Y(), y0.Y()); // already downwards along z

  trk::WindowTrackingAlg alg(Config("WindowPlanes: 8 WindowStep: 4 MinHitsPerView: 2"));
  const auto tracks = alg.MakeTrack(&slice);
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks[0].ID(), 5);
  EXPECT_EQ(tracks[0].NCell(), 16u);
  ASSERT_EQ(tracks[0].NTrajectoryPoints(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ExpectNear(tracks[0].TrajectoryPoint(static_cast<unsigned int>(i)), expected[i], 1e-6,
               "window point");
  ExpectNear(tracks[0].Dir(), (expected[1] - expected[0]).Unit(), 1e-9, "direction");

  // Windows of 16 planes: one window, one point, no track.
  trk::WindowTrackingAlg wide(Config("WindowPlanes: 16"));
  EXPECT_TRUE(wide.MakeTrack(&slice).empty());
  EXPECT_TRUE(wide.MakeTrack(nullptr).empty());
  EXPECT_THROW(trk::WindowTrackingAlg(Config("WindowStep: 0")), cet::exception);
  EXPECT_THROW(trk::WindowTrackingAlg(Config("MinHitsPerView: 0")), cet::exception);
}

// -----------------------------------------------------------------------------------------
// vesk jobs on toy cosmic muons in the far detector

namespace {

struct SliceLine {
  int key;
  int noise;
  int xHits;
  int yHits;
  int xPlanes;
  int yPlanes;
};
struct TrackLine {
  int index;
  int id;
  int hits;
  TVector3 dir;
  double trueCos;
};
struct AssnLine {
  int track;
  int slice;
  int sameProduct;
  int trackProduct;
};
struct EventDump {
  std::vector<SliceLine> slices;
  std::vector<TrackLine> tracks;
  std::vector<AssnLine> assns;
};

/// Runs `events` toy events (one cosmic muon, `noiseHits` noise hits each) through the
/// producer with `TrackingAlgEnumeration` = `algorithm`; returns vesk's exit status.
int RunToyJob(const std::string& name, int algorithm, int events, int noiseHits,
              std::vector<EventDump>& dumps) {
  const std::string dumpFile = name + ".dump.txt";
  std::remove(dumpFile.c_str());
  std::ostringstream job;
  job << "#include \"cosmictrack.fcl\"\n"
      << "process_name: COSMIC\n"
      << "services: { Geometry: { Detector: \"fd\" } }\n"
      << "source: { module_type: EmptyEvent maxEvents: " << events << " }\n"
      << "physics: {\n"
      << "  producers: {\n"
      << "    toysim: { module_type: ToyDetSim Seed: 4711 NBeamMuons: 0 NCosmicMuons: 1 "
      << "NElectronShowers: 0 NHadronicBlobs: 0 NNoiseHits: " << noiseHits << " }\n"
      << "    cosmictrack: @local::cosmictrack\n"
      << "  }\n"
      << "  analyzers: { dump: { module_type: CosmicTrackTestDump TrackLabel: cosmictrack "
      << "SliceLabel: toysim ParticleLabel: toysim OutputFile: \"" << dumpFile << "\" } }\n"
      << "  reco: [toysim, cosmictrack]\n  ana: [dump]\n"
      << "  trigger_paths: [reco]\n  end_paths: [ana]\n}\n"
      << "physics.producers.cosmictrack.ClusterInput: \"toysim\"\n"
      << "physics.producers.cosmictrack.TrackingAlgEnumeration: " << algorithm << "\n";
  const std::string jobFile = name + ".fcl";
  std::ofstream(jobFile) << job.str();
  const std::string command =
      std::string(VESK_BINARY_DIR) + "/bin/vesk -c ./" + jobFile + " > " + name + ".log 2>&1";
  const int status = std::system(command.c_str());

  std::ifstream in(dumpFile);
  std::string word;
  while (in >> word) {
    if (word == "event")
      dumps.emplace_back();
    else if (word == "slice") {
      SliceLine s{};
      in >> s.key >> word >> s.noise >> word >> s.xHits >> word >> s.yHits >> word >> s.xPlanes >>
          word >> s.yPlanes;
      dumps.back().slices.push_back(s);
    } else if (word == "track") {
      TrackLine t{};
      double x = 0;
      double y = 0;
      double z = 0;
      in >> t.index >> word >> t.id >> word >> t.hits >> word >> x >> y >> z >> word >> t.trueCos;
      t.dir = TVector3(x, y, z);
      dumps.back().tracks.push_back(t);
    } else if (word == "assn") {
      AssnLine a{};
      in >> a.track >> word >> a.slice >> word >> a.sameProduct >> word >> a.trackProduct;
      dumps.back().assns.push_back(a);
    }
  }
  return status;
}

} // namespace

TEST(CosmicTrackJob, ToyCosmicMuonsGiveOneDownwardTrackPerMuonSlice) {
  const int events = 20;
  for (const int algorithm : {0, 1}) {
    SCOPED_TRACE("TrackingAlgEnumeration " + std::to_string(algorithm));
    std::vector<EventDump> dumps;
    ASSERT_EQ(RunToyJob("toy_cosmics_" + std::to_string(algorithm), algorithm, events, 30, dumps),
              0);
    ASSERT_EQ(dumps.size(), static_cast<std::size_t>(events));
    int noiseSlicesThatCouldMakeATrack = 0;
    int tracksMade = 0;
    for (std::size_t e = 0; e < dumps.size(); ++e) {
      SCOPED_TRACE("event " + std::to_string(e));
      const EventDump& dump = dumps[e];
      // The toy puts its noise slice first, then the muon's slice when the muon left hits.
      ASSERT_GE(dump.slices.size(), 1u);
      ASSERT_LE(dump.slices.size(), 2u);
      EXPECT_EQ(dump.slices[0].noise, 1);
      if (dump.slices[0].xHits >= 2 && dump.slices[0].yHits >= 2)
        ++noiseSlicesThatCouldMakeATrack;

      // Tracks come only from the muon slice: with the straight-line fit, exactly when it has
      // two hits in each view; with the window fit, at most one.
      std::size_t expectedTracks = 0;
      if (dump.slices.size() == 2 && algorithm == 0)
        expectedTracks = dump.slices[1].xHits >= 2 && dump.slices[1].yHits >= 2 ? 1 : 0;
      if (algorithm == 0)
        EXPECT_EQ(dump.tracks.size(), expectedTracks);
      else
        EXPECT_LE(dump.tracks.size(), dump.slices.size() - 1);
      ASSERT_EQ(dump.assns.size(), dump.tracks.size());
      for (std::size_t t = 0; t < dump.tracks.size(); ++t) {
        const TrackLine& track = dump.tracks[t];
        const SliceLine& slice = dump.slices[1];
        ++tracksMade;
        EXPECT_EQ(dump.assns[t].track, static_cast<int>(t));
        EXPECT_EQ(dump.assns[t].slice, 1);
        EXPECT_EQ(dump.assns[t].sameProduct, 1);
        EXPECT_EQ(dump.assns[t].trackProduct, 1);
        // The toy numbers its slices by position; the track keeps the slice's identifier and
        // every hit of the slice.
        EXPECT_EQ(track.id, 1);
        EXPECT_EQ(track.hits, slice.xHits + slice.yHits);
        EXPECT_NEAR(track.dir.Mag(), 1., 1e-5); // printed to 6 digits
        EXPECT_LE(track.dir.Y(), 0.);
        // A muon seen in at least 4 planes of each view spans about 50 cm of z or more, and its
        // cell centres lie within half a cell (about 2 cm) of its path in each view: the fitted
        // direction is then within about 10 degrees of the true one.
        if (slice.xPlanes >= 4 && slice.yPlanes >= 4) {
          EXPECT_GT(track.trueCos, std::cos(10. * M_PI / 180.))
              << "slice of " << slice.xPlanes << " X and " << slice.yPlanes << " Y planes";
        }
      }
    }
    // The check that noise slices make no track has teeth: some could have made one.
    EXPECT_GT(noiseSlicesThatCouldMakeATrack, 0);
    EXPECT_GT(tracksMade, events / 2);
  }
}

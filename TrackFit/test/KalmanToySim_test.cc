// The track finder on simulated muons in the far and near detectors, with the job defaults of
// job/kalmantrack.fcl. The truth is the muon's straight line, known independently of the
// finder; hits come from the toy simulation's cell crossings and light model.
#include "TrackFit/KalmanTrack.h"

#include "ChannelInfo/BadChanList.h"
#include "Geometry/Geometry.h"
#include "RecoBase/Cluster.h"
#include "ToySim/ToySimulator.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "fhiclcpp/parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace {

/// A straight muon from `start` to `end` (cm).
struct Muon {
  TVector3 start;
  TVector3 end;
  /// Transverse coordinate of the line in a view at z.
  double At(geo::View_t view, double z) const {
    const double t = (z - start.Z()) / (end.Z() - start.Z());
    const double a = view == geo::kX ? start.X() : start.Y();
    const double b = view == geo::kX ? end.X() : end.Y();
    return a + t * (b - a);
  }
  double Slope(geo::View_t view) const {
    const TVector3 d = end - start;
    return (view == geo::kX ? d.X() : d.Y()) / d.Z();
  }
};

// Far detector muon A crosses X planes 150..160 (z 990..1062) in the cells listed as bad.
const Muon kFarA{{-100., 50., 300.}, {150., -200., 1800.}};
const Muon kFarB{{300., 300., 500.}, {420., 100., 2500.}};
const Muon kNear{{-50., 30., 100.}, {60., -70., 1000.}};
constexpr double kBadZLow = 990.;
constexpr double kBadZHigh = 1062.;

/// The geometry and bad-channel services of this program: the far detector (switched to the
/// near one by tests that need it) and bad channels along muon A over kBadZLow..kBadZHigh.
geo::Geometry& Geometry() {
  static std::shared_ptr<geo::Geometry> geometry = [] {
    auto g = std::make_shared<geo::Geometry>(veskdaq::cnv::kFARDET);
    std::vector<geo::OfflineChan> bad;
    for (unsigned int p = 0; p < g->NPlanes(); ++p) {
      const geo::PlaneGeo* plane = g->Plane(p);
      if (plane->View() != geo::kX || plane->Z() < kBadZLow || plane->Z() > kBadZHigh)
        continue;
      const int cell = g->CellAt(p, kFarA.At(geo::kX, plane->Z()));
      for (int c = cell - 2; c <= cell + 2; ++c)
        bad.emplace_back(static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(c));
    }
    art::ServiceRegistry::instance().add(g);
    art::ServiceRegistry::instance().add(
        std::make_shared<chaninfo::BadChanList>(bad, std::vector<geo::OfflineChan>{}));
    return g;
  }();
  return *geometry;
}

/// Switches the detector for one test and back to the far detector after it.
struct DetectorScope {
  explicit DetectorScope(veskdaq::cnv::DetId detId) { Geometry().LoadDetector(detId); }
  ~DetectorScope() { Geometry().LoadDetector(veskdaq::cnv::kFARDET); }
};

/// The track finder with the job defaults and some keys changed.
std::unique_ptr<trk::KalmanTrack> MakeFinder(const std::string& overrides = "") {
  Geometry();
  const fhicl::ParameterSet job = fhicl::parse_document_string(
      "#include \"kalmantrack.fcl\"\nfinder: @local::kalmantrack\n" + overrides, "test");
  auto finder = std::make_unique<trk::KalmanTrack>(job.get<fhicl::ParameterSet>("finder"));
  // What produce() prepares for each event.
  finder->fKGeo = std::make_unique<trk::KalmanGeoHelper>(finder->fBadChannels);
  const geo::GeometryBase& geom = Geometry();
  for (unsigned int p = 0; p < geom.NPlanes(); ++p) {
    const int view = geom.Plane(p)->View();
    if (finder->NCells[view] < 0)
      finder->NCells[view] = static_cast<int>(geom.Plane(p)->Ncells()) - 1;
  }
  return finder;
}

/// One simulated slice and the truth of each hit (the muon index, or -1 for noise).
struct SimSlice {
  std::vector<rb::CellHit> hits;
  std::vector<int> origin;
  rb::Cluster slice{geo::kXorY, 0};
};

std::unique_ptr<SimSlice> Simulate(const std::vector<Muon>& muons, int noiseHits,
                                   bool dropBadChannels = false, bool reverseOrder = false) {
  evgen::ToySimConfig config;
  config.seed = 4321;
  config.nNoiseHits = noiseHits;
  evgen::ToySimulator simulator(config, Geometry());
  std::vector<evgen::ParticlePath> paths;
  for (std::size_t m = 0; m < muons.size(); ++m) {
    evgen::ParticlePath path;
    path.trackId = static_cast<int>(m) + 1;
    path.pdg = 13;
    path.points = {muons[m].start, muons[m].end};
    path.dEdx = config.light.mipdEdx;
    paths.push_back(path);
  }
  const evgen::ToyEvent event = simulator.Simulate({}, {}, paths);
  std::map<std::pair<int, int>, int> muonOfChannel;
  for (const auto& deposit : event.deposits)
    muonOfChannel[{deposit.GetPlane(), deposit.GetCell()}] = deposit.GetTrackID() - 1;

  auto result = std::make_unique<SimSlice>();
  const chaninfo::BadChanList& bad = *art::ServiceHandle<chaninfo::BadChanList>();
  for (const auto& hit : event.hits) {
    if (dropBadChannels && bad.IsBad(hit.Plane(), hit.Cell()))
      continue;
    result->hits.push_back(hit);
    const auto found = muonOfChannel.find({hit.Plane(), hit.Cell()});
    result->origin.push_back(found == muonOfChannel.end() ? -1 : found->second);
  }
  std::vector<std::size_t> order(result->hits.size());
  for (std::size_t k = 0; k < order.size(); ++k)
    order[k] = k;
  if (reverseOrder)
    std::reverse(order.begin(), order.end());
  for (const std::size_t k : order)
    result->slice.Add(art::Ptr<rb::CellHit>(art::ProductID(21), &result->hits[k], k), 1.0);
  return result;
}

std::vector<rb::Track> ViewTracks(const std::vector<rb::Track>& tracks, geo::View_t view) {
  std::vector<rb::Track> out;
  for (const auto& t : tracks)
    if (t.View() == view)
      out.push_back(t);
  return out;
}

double Transverse(geo::View_t view, const TVector3& p) {
  return view == geo::kX ? p.X() : p.Y();
}

/// Checks one track against its muon: interior points, ends, slope, hit efficiency, purity.
void ExpectMatches(const rb::Track& track, const Muon& muon, int muonIndex, const SimSlice& sim,
                   geo::View_t view, const std::string& what) {
  const geo::CellGeo* cell = Geometry().Plane(Geometry().FirstPlaneInView(view))->Cell(0);
  const double tolerance = cell->HalfW() + 0.5;
  const unsigned int n = track.NTrajectoryPoints();
  ASSERT_GE(n, 3u) << what;
  for (unsigned int i = 1; i + 1 < n; ++i) {
    const TVector3 p = track.TrajectoryPoint(i);
    EXPECT_LE(std::abs(Transverse(view, p) - muon.At(view, p.Z())), tolerance)
        << what << " point " << i << " at z " << p.Z();
  }
  // Ends within about a cell: at the line, and at most one plane pair beyond its ends.
  const double endTolerance = 2. * cell->HalfW() + 0.5;
  for (const TVector3& end : {track.Start(), track.Stop()})
    EXPECT_LE(std::abs(Transverse(view, end) - muon.At(view, end.Z())), endTolerance) << what;
  const double pitch = 2. * 6.6;
  EXPECT_NEAR(std::min(track.Start().Z(), track.Stop().Z()), muon.start.Z(), pitch) << what;
  EXPECT_NEAR(std::max(track.Start().Z(), track.Stop().Z()), muon.end.Z(), pitch) << what;
  const TVector3 dir = track.Dir();
  EXPECT_NEAR(Transverse(view, dir) / dir.Z(), muon.Slope(view), 0.05) << what;

  std::set<std::size_t> onTrack;
  for (unsigned int h = 0; h < track.NCell(); ++h)
    onTrack.insert(track.Cell(h).key());
  int muonHits = 0;
  int muonHitsOnTrack = 0;
  int trackHitsOfMuon = 0;
  for (std::size_t k = 0; k < sim.hits.size(); ++k) {
    const bool mine = sim.origin[k] == muonIndex && sim.hits[k].View() == view;
    muonHits += mine;
    muonHitsOnTrack += mine && onTrack.count(k);
    trackHitsOfMuon += sim.origin[k] == muonIndex && onTrack.count(k);
  }
  EXPECT_GE(muonHitsOnTrack, 0.9 * muonHits) << what << ": efficiency";
  EXPECT_GE(trackHitsOfMuon, 0.9 * track.NCell()) << what << ": purity";
}

} // namespace

TEST(KalmanToySim, OneCleanMuonPerView) {
  struct Case {
    const char* what;
    veskdaq::cnv::DetId detector;
    Muon muon;
  };
  const Case cases[] = {
      {"far detector", veskdaq::cnv::kFARDET, kFarA},
      {"near detector", veskdaq::cnv::kNEARDET, kNear},
  };
  for (const auto& c : cases) {
    DetectorScope scope(c.detector);
    auto finder = MakeFinder();
    const auto sim = Simulate({c.muon}, 0);
    const auto tracks = finder->TracksOfSlice(sim->slice);
    for (const geo::View_t view : {geo::kX, geo::kY}) {
      const auto viewTracks = ViewTracks(tracks, view);
      ASSERT_EQ(viewTracks.size(), 1u) << c.what << " view " << view;
      ExpectMatches(viewTracks[0], c.muon, 0, *sim, view,
                    std::string(c.what) + " view " + std::to_string(view));
    }
  }
}

TEST(KalmanToySim, TwoSeparatedMuons) {
  struct Case {
    const char* what;
    veskdaq::cnv::DetId detector;
    Muon first;
    Muon second;
  };
  const Case cases[] = {
      {"far detector", veskdaq::cnv::kFARDET, kFarA, kFarB},
      {"near detector",
       veskdaq::cnv::kNEARDET,
       kNear,
       {{-150., -150., 200.}, {-120., -160., 1150.}}},
  };
  for (const auto& c : cases) {
    DetectorScope scope(c.detector);
    auto finder = MakeFinder();
    const auto sim = Simulate({c.first, c.second}, 0);
    const auto tracks = finder->TracksOfSlice(sim->slice);
    for (const geo::View_t view : {geo::kX, geo::kY}) {
      const std::string where = std::string(c.what) + " view " + std::to_string(view);
      const auto viewTracks = ViewTracks(tracks, view);
      ASSERT_EQ(viewTracks.size(), 2u) << where;
      // Match each track to the muon that gave most of its hits.
      std::set<int> matched;
      for (const auto& track : viewTracks) {
        std::map<int, int> hitsOf;
        for (unsigned int h = 0; h < track.NCell(); ++h)
          ++hitsOf[sim->origin[track.Cell(h).key()]];
        const auto best = std::max_element(hitsOf.begin(), hitsOf.end(),
                                           [](auto a, auto b) { return a.second < b.second; });
        const int muon = best->first;
        matched.insert(muon);
        ASSERT_GE(muon, 0) << where;
        ExpectMatches(track, muon == 0 ? c.first : c.second, muon, *sim, view,
                      where + " muon " + std::to_string(muon));
      }
      EXPECT_EQ(matched, (std::set<int>{0, 1})) << where;
    }
  }
}

TEST(KalmanToySim, GapOverBadChannelsIsBridgedOnlyWhenTheyAreKnown) {
  // Muon A's X hits on planes between z 990 and 1062 are lost to bad channels.
  struct Case {
    const char* badChannels;
    std::size_t expectedXTracks;
  };
  for (const Case c : {Case{"true", 1u}, Case{"false", 2u}}) {
    auto finder = MakeFinder(std::string("finder.BadChannels: ") + c.badChannels + "\n");
    const auto sim = Simulate({kFarA}, 0, true);
    const auto tracks = finder->TracksOfSlice(sim->slice);
    EXPECT_EQ(ViewTracks(tracks, geo::kX).size(), c.expectedXTracks) << c.badChannels;
    EXPECT_EQ(ViewTracks(tracks, geo::kY).size(), 1u) << c.badChannels;
  }
}

TEST(KalmanToySim, GoodChannelsEqualALookUpOfEveryChannel) {
  // The module derives the count from the bad-channel list; the count it replaces asked the list
  // about every channel. The listed channels lie along muon A in far-detector cells above 160,
  // which the near detector (96 cells a plane) does not have.
  const chaninfo::BadChanList& bad = *art::ServiceHandle<chaninfo::BadChanList>();
  ASSERT_GT(bad.NBadChannels(), 0u);
  struct Case {
    veskdaq::cnv::DetId detector;
    long expected;
  };
  const Case cases[] = {
      {veskdaq::cnv::kFARDET, 896 * 384 - static_cast<long>(bad.NBadChannels())},
      {veskdaq::cnv::kNEARDET, 192 * 96},
  };
  for (const auto& c : cases) {
    DetectorScope scope(c.detector);
    const geo::GeometryBase& geom = Geometry();
    long everyChannel = 0;
    for (unsigned int p = 0; p < geom.NPlanes(); ++p)
      for (unsigned int cell = 0; cell < geom.Plane(p)->Ncells(); ++cell)
        everyChannel += !bad.IsBad(static_cast<int>(p), static_cast<int>(cell));
    EXPECT_EQ(everyChannel, c.expected) << c.detector;
    EXPECT_EQ(MakeFinder()->ScanDetector(), c.expected) << c.detector;
  }
}

TEST(KalmanToySim, NoiseHitsStayOffTracks) {
  auto finder = MakeFinder();
  const auto sim = Simulate({kFarA}, 300);
  const auto tracks = finder->TracksOfSlice(sim->slice);
  ASSERT_EQ(ViewTracks(tracks, geo::kX).size(), 1u);
  ASSERT_EQ(ViewTracks(tracks, geo::kY).size(), 1u);
  int noiseInSlice = 0;
  for (const int origin : sim->origin)
    noiseInSlice += origin < 0;
  EXPECT_GT(noiseInSlice, 200);
  for (const auto& track : tracks) {
    const geo::View_t view = track.View();
    for (unsigned int h = 0; h < track.NCell(); ++h) {
      const std::size_t k = track.Cell(h).key();
      if (sim->origin[k] >= 0)
        continue;
      // A noise hit may sit right on the muon's path; none farther than two cells.
      const rb::CellHit& hit = sim->hits[k];
      double xyz[3];
      Geometry().Plane(hit.Plane())->Cell(hit.Cell())->GetCenter(xyz);
      EXPECT_LE(std::abs(xyz[view] - kFarA.At(view, xyz[2])), 2. * 3.9)
          << "noise hit at plane " << hit.Plane() << " cell " << hit.Cell();
    }
  }
}

TEST(KalmanToySim, ResultDoesNotDependOnHitOrder) {
  auto finder = MakeFinder();
  const auto forward = Simulate({kFarA, kFarB}, 40);
  const auto reversed = Simulate({kFarA, kFarB}, 40, false, true);
  const auto a = finder->TracksOfSlice(forward->slice);
  const auto b = finder->TracksOfSlice(reversed->slice);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t t = 0; t < a.size(); ++t) {
    std::set<std::size_t> keysA;
    std::set<std::size_t> keysB;
    for (unsigned int h = 0; h < a[t].NCell(); ++h)
      keysA.insert(a[t].Cell(h).key());
    for (unsigned int h = 0; h < b[t].NCell(); ++h)
      keysB.insert(b[t].Cell(h).key());
    EXPECT_EQ(keysA, keysB) << "track " << t;
    ASSERT_EQ(a[t].NTrajectoryPoints(), b[t].NTrajectoryPoints()) << "track " << t;
    for (unsigned int p = 0; p < a[t].NTrajectoryPoints(); ++p) {
      EXPECT_NEAR(a[t].TrajectoryPoint(p).X(), b[t].TrajectoryPoint(p).X(), 1e-9);
      EXPECT_NEAR(a[t].TrajectoryPoint(p).Y(), b[t].TrajectoryPoint(p).Y(), 1e-9);
      EXPECT_NEAR(a[t].TrajectoryPoint(p).Z(), b[t].TrajectoryPoint(p).Z(), 1e-9);
    }
  }
}

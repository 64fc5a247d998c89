// Kalman track finder: time to find the tracks of one view of one slice, against the number of
// hits in the view, the number of tracks in it and the fraction of noise hits; and the time for
// whole toy-simulated far-detector events (beam and cosmic muons, a shower, a hadronic blob and
// noise), slice by slice as the module does it, without and with a realistic bad-channel list;
// and the per-event count of good channels alone.
// Counters: time_per_hit (seconds per hit of the view), slices_per_s, the hits made, the
// tracks found, and per slice the search cycles, seeds, filter walks and filter steps. The label
// of each case is a checksum of all the tracks it found: it must not change with any
// optimisation of the finder.
#include "TrackFit/KalmanTrack.h"

#include "ChannelInfo/BadChanList.h"
#include "Geometry/Geometry.h"
#include "RecoBase/Cluster.h"
#include "ToySim/ToySimulator.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "fhiclcpp/parse.h"
#include "trkalg/SortChans.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace {

/// FNV-1a over everything that tells tracks apart: identifier, view, hits (by key), start,
/// direction and trajectory points (bit patterns), in the order the tracks are added.
class TrackChecksum {
public:
  void Add(const rb::Track& track) {
    Mix(static_cast<std::uint64_t>(track.ID()));
    Mix(static_cast<std::uint64_t>(track.View()));
    Mix(track.NCell());
    for (unsigned int h = 0; h < track.NCell(); ++h)
      Mix(track.Cell(h).key());
    Mix(track.Start());
    Mix(track.Dir());
    Mix(track.NTrajectoryPoints());
    for (unsigned int p = 0; p < track.NTrajectoryPoints(); ++p)
      Mix(track.TrajectoryPoint(p));
  }
  std::string Label() const {
    char text[32];
    std::snprintf(text, sizeof text, "checksum %016llx", static_cast<unsigned long long>(fValue));
    return text;
  }

private:
  void Mix(std::uint64_t word) {
    for (int b = 0; b < 8; ++b) {
      fValue ^= (word >> (8 * b)) & 0xFF;
      fValue *= 1099511628211ULL;
    }
  }
  void Mix(const TVector3& v) {
    for (const double c : {v.X(), v.Y(), v.Z()})
      Mix(std::bit_cast<std::uint64_t>(c));
  }
  std::uint64_t fValue = 14695981039346656037ULL;
};

/// A realistic bad-channel list of the far detector: 1% of the channels, drawn with a fixed
/// seed, and two whole dead modules of 64 channels (plane 200 cells 64-127, plane 601 cells
/// 256-319).
std::vector<geo::OfflineChan> RealisticBadChannels(const geo::GeometryBase& geom) {
  std::vector<geo::OfflineChan> bad;
  std::mt19937 random(97531);
  std::uniform_real_distribution<double> uniform(0., 1.);
  for (unsigned int p = 0; p < geom.NPlanes(); ++p)
    for (unsigned int c = 0; c < geom.Plane(p)->Ncells(); ++c)
      if (uniform(random) < 0.01)
        bad.emplace_back(static_cast<std::uint16_t>(p), static_cast<std::uint16_t>(c));
  for (const auto& [plane, firstCell] : {std::pair{200, 64}, std::pair{601, 256}})
    for (int c = firstCell; c < firstCell + 64; ++c)
      bad.emplace_back(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(c));
  return bad;
}

/// The far detector and two track finders with the job defaults: one in a job without bad
/// channels, one in a job with the realistic list.
struct Setup {
  std::shared_ptr<geo::Geometry> geometry;
  std::shared_ptr<chaninfo::BadChanList> noBadChannels;
  std::shared_ptr<chaninfo::BadChanList> realisticBadChannels;
  std::unique_ptr<trk::KalmanTrack> module;
  std::unique_ptr<trk::KalmanTrack> moduleWithBadChannels;
};

std::unique_ptr<trk::KalmanTrack> MakeModule() {
  return std::make_unique<trk::KalmanTrack>(fhicl::parse_document_string(
      "MaxSliceHits: 0.2 MaxHitCut: 100000 WhoaNelly: 200 ClusterInput: \"slicer\" "
      "DeltaChiAllowed: 10 MinHits: 4 GapAllowed: 3 LargeSliceHits: 40 BadChannels: false "
      "LongTrackLoop: true MinGapProb: 1e-5 ObeyPreselection: false",
      "bench"));
}

Setup& GetSetup() {
  static Setup setup = [] {
    Setup s;
    s.geometry = std::make_shared<geo::Geometry>(veskdaq::cnv::kFARDET);
    s.noBadChannels = std::make_shared<chaninfo::BadChanList>(std::vector<geo::OfflineChan>{},
                                                              std::vector<geo::OfflineChan>{});
    s.realisticBadChannels = std::make_shared<chaninfo::BadChanList>(
        RealisticBadChannels(*s.geometry), std::vector<geo::OfflineChan>{});
    // A module takes its services when it is made: one job's services, then the other's.
    auto& registry = art::ServiceRegistry::instance();
    registry.add(s.geometry);
    registry.add(s.realisticBadChannels);
    s.moduleWithBadChannels = MakeModule();
    registry.reset();
    registry.add(s.geometry);
    registry.add(s.noBadChannels);
    s.module = MakeModule();
    s.module->fKGeo = std::make_unique<trk::KalmanGeoHelper>(*s.geometry, nullptr, false);
    return s;
  }();
  return setup;
}

/// One X view of a slice: `tracks` straight lines from the front of the detector, each
/// giving a hit in every X-view cell it crosses (steeper lines for more hits per track), plus
/// noise hits spread over the same region.
struct ViewHits {
  std::deque<rb::CellHit> hits;
  std::vector<trk::LocatedChan> chans;
};

ViewHits MakeView(const geo::GeometryBase& geom, int nHits, int tracks, double noiseFraction) {
  ViewHits view;
  std::mt19937 random(12345);
  const trk::KalmanGeoHelper crossing(geom, nullptr, false);
  const int noise = static_cast<int>(noiseFraction * nHits);
  const int perTrack = std::max(1, (nHits - noise) / tracks);
  const int extra = std::max(0, nHits - noise - perTrack * tracks); // one more for the first ones
  auto share = [&](int t) { return perTrack + (t < extra ? 1 : 0); };
  auto add = [&](int plane, int cell) {
    view.hits.emplace_back(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell),
                           geo::kX, 20.f + static_cast<float>(random() % 40), 100, 0.f);
  };
  // Track t starts at v0 = -700 + 260 t with slope base + 0.12 t (about perTrack / 350 cells
  // per plane crossed over the X planes of the detector). Where a line would leave the
  // detector before crossing its share of cells, all slopes are scaled down together (the
  // lines still fan out) until every line holds its share.
  std::vector<std::vector<geo::OfflineChan>> lines(static_cast<std::size_t>(tracks));
  auto holdsShares = [&](double scale) {
    for (int t = 0; t < tracks; ++t) {
      const double slope = scale * (std::max(0.05, (perTrack / 350. - 1.) * 3.9 / 6.) + 0.12 * t);
      const double v0 = -700. + 260. * t;
      std::vector<geo::OfflineChan>& cells = lines[static_cast<std::size_t>(t)];
      std::vector<double> paths;
      cells.clear();
      crossing.CountMissedCellsOnLine(geo::kX, v0, 20., v0 + slope * 5800., 5820., cells, paths);
      if (static_cast<int>(cells.size()) < share(t))
        return false;
    }
    return true;
  };
  double scale = 1.;
  while (!holdsShares(scale)) {
    scale *= 0.9;
    if (scale < 1e-3)
      throw std::invalid_argument("bench_kalman: " + std::to_string(tracks) +
                                  " straight lines cannot hold " + std::to_string(nHits - noise) +
                                  " hits in the X view");
  }
  double zMax = 0.;
  for (int t = 0; t < tracks; ++t)
    for (int k = 0; k < share(t); ++k) {
      const geo::OfflineChan& cell =
          lines[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)];
      add(cell.Plane(), cell.Cell());
      zMax = std::max(zMax, geom.Plane(cell.Plane())->Z());
    }
  const int lastPlane = std::min(895, static_cast<int>(zMax / 6.6));
  std::uniform_int_distribution<int> planes(2, std::max(2, lastPlane / 2));
  std::uniform_int_distribution<int> cells(0, 383);
  for (int n = 0; n < noise; ++n)
    add(2 * planes(random), cells(random));
  for (std::size_t k = 0; k < view.hits.size(); ++k) {
    const rb::CellHit& hit = view.hits[k];
    trk::LocatedChan chan(hit.Plane(), hit.Cell());
    chan.SetHit(art::Ptr<rb::CellHit>(art::ProductID(3), &view.hits[k], k));
    const geo::CellGeo* cell = geom.Plane(hit.Plane())->Cell(hit.Cell());
    double xyz[3];
    cell->GetCenter(xyz);
    chan.SetCenter(xyz[0], xyz[1], xyz[2]);
    chan.SetHalfWidths(cell->HalfW(), cell->HalfL(), cell->HalfD());
    view.chans.push_back(chan);
  }
  return view;
}

void BM_FindTracks(benchmark::State& state) {
  Setup& setup = GetSetup();
  trk::KalmanTrack& module = *setup.module;
  const ViewHits view = MakeView(*setup.geometry, static_cast<int>(state.range(0)),
                                 static_cast<int>(state.range(1)), state.range(2) / 100.);
  const geo::CellGeo* cell = setup.geometry->Plane(0)->Cell(0);
  std::vector<rb::Track> tracks;
  module.fCounts = {};
  for (auto _ : state) {
    module.fSliceChans = view.chans;
    module.fView = geo::kX;
    module.fCellW = cell->HalfW();
    module.fCellL = cell->HalfD();
    module.fNChans = static_cast<int>(view.chans.size());
    module.NCells[0] = 383;
    module.NCells[1] = 383;
    tracks = module.FindTracks(view.chans);
    benchmark::DoNotOptimize(tracks.data());
  }
  TrackChecksum checksum;
  for (const auto& track : tracks)
    checksum.Add(track);
  state.SetLabel(checksum.Label());
  const double hits = static_cast<double>(view.chans.size());
  state.counters["time_per_hit"] = benchmark::Counter(
      hits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hits"] = hits;
  state.counters["slices_per_s"] =
      benchmark::Counter(1., benchmark::Counter::kIsIterationInvariantRate);
  state.counters["tracks"] = static_cast<double>(tracks.size());
  const auto perSlice = [&](std::uint64_t count) {
    return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
  };
  state.counters["cycles"] = perSlice(module.fCounts.cycles);
  state.counters["seeds"] = perSlice(module.fCounts.seeds);
  state.counters["walks"] = perSlice(module.fCounts.walks);
  state.counters["filter_steps"] = perSlice(module.fCounts.filterSteps);
}

/// Toy far-detector events, each as the simulation's slices: one per interaction that made
/// hits (noise hits stay out, as in the simulation's noise slice).
struct ToyEvents {
  std::vector<std::vector<rb::CellHit>> hits;
  std::vector<std::vector<rb::Cluster>> slices;
};

ToyEvents MakeEvents(const geo::GeometryBase& geom, int count) {
  evgen::ToySimConfig config;
  config.seed = 2468;
  config.nBeamMuons = 1;
  config.nCosmicMuons = 2;
  config.nElectronShowers = 1;
  config.nHadronicBlobs = 1;
  config.nNoiseHits = 40;
  evgen::ToySimulator simulator(config, geom);
  ToyEvents events;
  events.hits.reserve(static_cast<std::size_t>(count));
  for (int e = 0; e < count; ++e) {
    evgen::ToyEvent toy = simulator.Simulate();
    events.hits.push_back(std::move(toy.hits));
    const std::vector<rb::CellHit>& hits = events.hits.back();
    std::vector<rb::Cluster> slices;
    for (std::size_t truth = 0; truth < toy.truths.size(); ++truth) {
      rb::Cluster slice(geo::kXorY, static_cast<int>(slices.size()));
      for (std::size_t i = 0; i < hits.size(); ++i)
        if (toy.hitInteraction[i] == static_cast<int>(truth))
          slice.Add(art::Ptr<rb::CellHit>(art::ProductID(5), &hits[i], i), 1.0);
      if (slice.NCell() > 0)
        slices.push_back(slice);
    }
    events.slices.push_back(std::move(slices));
  }
  return events;
}

/// Argument: 0 for the job without bad channels, 1 for the job with the realistic list.
void BM_FarDetectorEvent(benchmark::State& state) {
  Setup& setup = GetSetup();
  trk::KalmanTrack& module = state.range(0) == 0 ? *setup.module : *setup.moduleWithBadChannels;
  const ToyEvents events = MakeEvents(*setup.geometry, 20);
  double hitsPerPass = 0.;
  for (const auto& slices : events.slices)
    for (const auto& slice : slices)
      hitsPerPass += slice.NCell();
  module.fCounts = {};
  std::size_t found = 0;
  TrackChecksum checksum; // of the last pass
  for (auto _ : state) {
    checksum = {};
    for (const auto& slices : events.slices) {
      // What the module does for each event before its slices.
      module.fKGeo =
          std::make_unique<trk::KalmanGeoHelper>(*setup.geometry, module.fbadc.get(), false);
      benchmark::DoNotOptimize(module.ScanDetector());
      for (const auto& slice : slices)
        for (const auto& track : module.TracksOfSlice(slice)) {
          checksum.Add(track);
          ++found;
        }
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(checksum.Label());
  const double eventsPerPass = static_cast<double>(events.slices.size());
  state.counters["events_per_s"] =
      benchmark::Counter(eventsPerPass, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["time_per_hit"] = benchmark::Counter(
      hitsPerPass, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["hits_per_event"] = hitsPerPass / eventsPerPass;
  state.counters["bad_channels"] = static_cast<double>(module.fbadc->NBadChannels());
  const auto perEvent = [&](double count) {
    return benchmark::Counter(count / eventsPerPass, benchmark::Counter::kAvgIterations);
  };
  state.counters["tracks"] = perEvent(static_cast<double>(found));
  state.counters["cycles"] = perEvent(static_cast<double>(module.fCounts.cycles));
  state.counters["seeds"] = perEvent(static_cast<double>(module.fCounts.seeds));
  state.counters["walks"] = perEvent(static_cast<double>(module.fCounts.walks));
  state.counters["filter_steps"] = perEvent(static_cast<double>(module.fCounts.filterSteps));
}

/// The per-event count of the good channels alone, the one step that a bad-channel list
/// changes when bad channels are not taken into account. Argument as BM_FarDetectorEvent.
void BM_GoodChannels(benchmark::State& state) {
  Setup& setup = GetSetup();
  trk::KalmanTrack& module = state.range(0) == 0 ? *setup.module : *setup.moduleWithBadChannels;
  long goodChannels = 0;
  for (auto _ : state) {
    goodChannels = module.ScanDetector();
    benchmark::DoNotOptimize(goodChannels);
  }
  state.counters["good_channels"] = static_cast<double>(goodChannels);
}

} // namespace

BENCHMARK(BM_FarDetectorEvent)
    ->ArgName("bad_channels")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GoodChannels)->ArgName("bad_channels")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// Every case holds the hits its name says. One straight line crosses at most about 620 cells of
// the far detector's X view (one per X plane, 448, plus about 175 for crossing its whole width
// at 6 cm of cell depth per 13.2 cm), so there is no 1000-hit case with a single track.
BENCHMARK(BM_FindTracks)
    ->ArgNames({"hits", "tracks", "noise%"})
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (const int noise : {0, 20})
        for (const int tracks : {1, 2, 5})
          for (const int hits : {20, 50, 100, 200, 500, 1000})
            if (hits < 1000 || tracks > 1)
              b->Args({hits, tracks, noise});
    })
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

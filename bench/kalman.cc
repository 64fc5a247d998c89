// Kalman track finder: time to find the tracks of one view of one slice, against the number of
// hits in the view, the number of tracks in it and the fraction of noise hits; and the time for
// whole toy-simulated far-detector events (beam and cosmic muons, a shower, a hadronic blob and
// noise), slice by slice as the module does it.
// Counters: time_per_hit (seconds per hit of the view), slices_per_s, the hits made, the
// tracks found, and per slice the search cycles, seeds, filter walks and filter steps.
#include "TrackFit/KalmanTrack.h"

#include "ChannelInfo/BadChanList.h"
#include "RecoBase/Cluster.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "fhiclcpp/parse.h"
#include "ToySim/ToySimulator.h"
#include "trkalg/SortChans.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <random>

namespace {

  struct Setup {
    std::shared_ptr<geo::Geometry> geometry;
    std::unique_ptr<trk::KalmanTrack> module;
  };

  Setup& GetSetup()
  {
    static Setup setup = [] {
      Setup s;
      s.geometry = std::make_shared<geo::Geometry>(veskdaq::cnv::kFARDET);
      art::ServiceRegistry::instance().add(s.geometry);
      art::ServiceRegistry::instance().add(std::make_shared<chaninfo::BadChanList>(
        std::vector<geo::OfflineChan>{}, std::vector<geo::OfflineChan>{}));
      s.module = std::make_unique<trk::KalmanTrack>(fhicl::parse_document_string(
        "MaxSliceHits: 0.2 MaxHitCut: 100000 WhoaNelly: 200 ClusterInput: \"slicer\" "
        "DeltaChiAllowed: 10 MinHits: 4 GapAllowed: 3 LargeSliceHits: 40 BadChannels: false "
        "LongTrackLoop: true MinGapProb: 1e-5 ObeyPreselection: false",
        "bench"));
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

  ViewHits MakeView(const geo::GeometryBase& geom, int nHits, int tracks, double noiseFraction)
  {
    ViewHits view;
    std::mt19937 random(12345);
    const trk::KalmanGeoHelper crossing(geom, nullptr, false);
    const int noise = static_cast<int>(noiseFraction * nHits);
    const int perTrack = std::max(1, (nHits - noise) / tracks);
    auto add = [&](int plane, int cell) {
      view.hits.emplace_back(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell),
                             geo::kX, 20.f + static_cast<float>(random() % 40), 100, 0.f);
    };
    double zMax = 0.;
    for (int t = 0; t < tracks; ++t) {
      // About perTrack / 350 cells per plane crossed over the X planes of the detector.
      const double slope = std::max(0.05, (perTrack / 350. - 1.) * 3.9 / 6.) + 0.12 * t;
      const double v0 = -700. + 260. * t;
      std::vector<geo::OfflineChan> cells;
      std::vector<double> paths;
      crossing.CountMissedCellsOnLine(geo::kX, v0, 20., v0 + slope * 5800., 5820., cells, paths);
      for (int k = 0; k < perTrack && k < static_cast<int>(cells.size()); ++k) {
        add(cells[k].Plane(), cells[k].Cell());
        zMax = std::max(zMax, geom.Plane(cells[k].Plane())->Z());
      }
    }
    const int lastPlane = std::min(895, static_cast<int>(zMax / 6.6));
    std::uniform_int_distribution<int> planes(2, std::max(2, lastPlane / 2));
    std::uniform_int_distribution<int> cells(0, 383);
    for (int n = 0; n < noise; ++n) add(2 * planes(random), cells(random));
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

  void BM_FindTracks(benchmark::State& state)
  {
    Setup& setup = GetSetup();
    trk::KalmanTrack& module = *setup.module;
    const ViewHits view = MakeView(*setup.geometry, static_cast<int>(state.range(0)),
                                   static_cast<int>(state.range(1)), state.range(2) / 100.);
    const geo::CellGeo* cell = setup.geometry->Plane(0)->Cell(0);
    std::size_t found = 0;
    module.fCounts = {};
    for (auto _ : state) {
      module.fSliceChans = view.chans;
      module.fView = geo::kX;
      module.fCellW = cell->HalfW();
      module.fCellL = cell->HalfD();
      module.fNChans = static_cast<int>(view.chans.size());
      module.NCells[0] = 383;
      module.NCells[1] = 383;
      const auto tracks = module.FindTracks(view.chans);
      found = tracks.size();
      benchmark::DoNotOptimize(found);
    }
    const double hits = static_cast<double>(view.chans.size());
    state.counters["time_per_hit"] = benchmark::Counter(
      hits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits"] = hits;
    state.counters["slices_per_s"] = benchmark::Counter(1., benchmark::Counter::kIsIterationInvariantRate);
    state.counters["tracks"] = static_cast<double>(found);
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

  ToyEvents MakeEvents(const geo::GeometryBase& geom, int count)
  {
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
        if (slice.NCell() > 0) slices.push_back(slice);
      }
      events.slices.push_back(std::move(slices));
    }
    return events;
  }

  void BM_FarDetectorEvent(benchmark::State& state)
  {
    Setup& setup = GetSetup();
    trk::KalmanTrack& module = *setup.module;
    const ToyEvents events = MakeEvents(*setup.geometry, 20);
    double hitsPerPass = 0.;
    for (const auto& slices : events.slices)
      for (const auto& slice : slices) hitsPerPass += slice.NCell();
    module.fCounts = {};
    std::size_t found = 0;
    for (auto _ : state) {
      for (const auto& slices : events.slices) {
        // What the module does for each event before its slices.
        module.fKGeo = std::make_unique<trk::KalmanGeoHelper>(*setup.geometry, nullptr, false);
        benchmark::DoNotOptimize(module.ScanDetector());
        for (const auto& slice : slices) found += module.TracksOfSlice(slice).size();
      }
      benchmark::DoNotOptimize(found);
    }
    const double eventsPerPass = static_cast<double>(events.slices.size());
    state.counters["events_per_s"] =
      benchmark::Counter(eventsPerPass, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["time_per_hit"] = benchmark::Counter(
      hitsPerPass, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["hits_per_event"] = hitsPerPass / eventsPerPass;
    const auto perEvent = [&](double count) {
      return benchmark::Counter(count / eventsPerPass, benchmark::Counter::kAvgIterations);
    };
    state.counters["tracks"] = perEvent(static_cast<double>(found));
    state.counters["cycles"] = perEvent(static_cast<double>(module.fCounts.cycles));
    state.counters["seeds"] = perEvent(static_cast<double>(module.fCounts.seeds));
    state.counters["walks"] = perEvent(static_cast<double>(module.fCounts.walks));
    state.counters["filter_steps"] = perEvent(static_cast<double>(module.fCounts.filterSteps));
  }

} // namespace

BENCHMARK(BM_FarDetectorEvent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTracks)
  ->ArgNames({"hits", "tracks", "noise%"})
  ->ArgsProduct({{20, 50, 100, 200, 500, 1000}, {1, 2, 5}, {0, 20}})
  ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

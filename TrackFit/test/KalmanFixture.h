#pragma once

#include "TrackFit/KalmanTrack.h"

#include "ChannelInfo/BadChanList.h"
#include "Geometry/DetectorDescription.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Services/Registry/ServiceRegistry.h"
#include "fhiclcpp/ParameterSet.h"
#include "fhiclcpp/parse.h"
#include "trkalg/SortChans.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

namespace kalmantest {

/// The small detector of the hand-worked cases: 48 planes alternating X, Y from plane 0, 20
/// cells of 4 cm per plane, cells 6 cm deep, plane centres 7 cm apart.
///   X plane p (even): z = (p + 0.5) * 7 = 3.5, 17.5, 31.5, ...
///   cell c: v = 4 c - 38 (cell 5: -18, cell 6: -14), so W = 2, L = 3.
inline geo::DetectorDescription SmallDetector() {
  geo::DetectorDescription d;
  d.name = "small";
  d.detId = veskdaq::cnv::kTESTBEAM;
  d.planes = 48;
  d.firstView = geo::kX;
  d.cellsX = 20;
  d.cellsY = 20;
  d.cellWidth = 4.;
  d.cellDepth = 6.;
  d.planePitch = 7.;
  d.planesPerDiblock = 20;
  return d;
}

inline double CellV(int cell) {
  return 4. * cell - 38.;
}
inline double PlaneZ(int plane) {
  return (plane + 0.5) * 7.;
}

/// The services the module needs, registered once per test program: a geometry holding the
/// small detector and a bad-channel list that tests can change.
struct Services {
  std::shared_ptr<geo::Geometry> geometry;
  std::shared_ptr<chaninfo::BadChanList> badChannels;
  static Services& Get();
};

/// A module configured with defaults that tests override key by key.
inline std::unique_ptr<trk::KalmanTrack>
MakeModule(const std::map<std::string, std::string>& overrides = {}) {
  std::map<std::string, std::string> keys{
      {"MaxSliceHits", "0.5"},   {"MaxHitCut", "1000"},
      {"WhoaNelly", "200"},      {"ClusterInput", "\"slicer\""},
      {"DeltaChiAllowed", "10"}, {"MinHits", "3"},
      {"GapAllowed", "1"},       {"LargeSliceHits", "10000"},
      {"BadChannels", "false"},  {"LongTrackLoop", "false"},
      {"MinGapProb", "1e-4"},    {"ObeyPreselection", "false"},
  };
  for (const auto& [key, value] : overrides)
    keys[key] = value;
  std::string text;
  for (const auto& [key, value] : keys)
    text += key + ": " + value + "\n";
  Services::Get();
  return std::make_unique<trk::KalmanTrack>(fhicl::parse_document_string(text, "test"));
}

/// One view's hits, kept alive for the Ptrs that point at them.
class HitLayout {
public:
  struct Place {
    int plane;
    int cell;
    float pe = 20.f;
  };

  /// Makes the hits of `places` (in that order, keys 0, 1, ...) in `view`.
  HitLayout(geo::View_t view, std::vector<Place> places) : fView(view) {
    for (const auto& s : places)
      fHits.emplace_back(static_cast<std::uint16_t>(s.plane), static_cast<std::uint16_t>(s.cell),
                         view, s.pe, 100, 0.f);
  }

  /// The working list of these hits as the module makes it (centres from the geometry).
  std::vector<trk::LocatedChan> Chans(art::ProductID id = art::ProductID(11)) const {
    std::vector<trk::LocatedChan> chans;
    const auto& geom = *Services::Get().geometry;
    for (std::size_t k = 0; k < fHits.size(); ++k) {
      const rb::CellHit& hit = fHits[k];
      trk::LocatedChan chan(hit.Plane(), hit.Cell());
      chan.SetHit(art::Ptr<rb::CellHit>(id, &fHits[k], k));
      const geo::CellGeo* cell = geom.Plane(hit.Plane())->Cell(hit.Cell());
      double xyz[3];
      cell->GetCenter(xyz);
      chan.SetCenter(xyz[0], xyz[1], xyz[2]);
      chan.SetHalfWidths(cell->HalfW(), cell->HalfL(), cell->HalfD());
      chans.push_back(chan);
    }
    return chans;
  }

  /// Loads the hits into the module's working state as FindTracks does at the start of a
  /// search cycle.
  void Load(trk::KalmanTrack& module) const {
    module.fView = fView;
    module.fCellW = 2.;
    module.fCellL = 3.;
    module.fSliceChans = Chans();
    module.fNChans = static_cast<int>(module.fSliceChans.size());
    trk::SortByPlane(module.fSliceChans);
    module.fSliceChansCellSort = module.fSliceChans;
    trk::SortByCell(module.fSliceChansCellSort);
    module.CreateHitMaps();
    module.NCells[0] = 19;
    module.NCells[1] = 19;
    module.fKGeo = std::make_unique<trk::KalmanGeoHelper>(
        *Services::Get().geometry, Services::Get().badChannels.get(), module.fBadChannels);
  }

  const std::deque<rb::CellHit>& Hits() const { return fHits; }

private:
  geo::View_t fView;
  std::deque<rb::CellHit> fHits; // stable addresses
};

} // namespace kalmantest

/*
 * Runs the Kalman track search as an art producer. Each event reads the slices named by
 * ClusterInput, drops preselected, noise and oversized slices, and puts the tracks found with one
 * association each to their slice. For each slice, TracksOfSlice builds a located-channel list and
 * z-bin mean tables per view. It then loads each view into member state (fSliceChans, fView,
 * fCellW, fCellL, fNChans) and calls FindTracks. Hits with no such cell are warned about at once;
 * hits with an unusable PE are gathered in fMalformedHits over the event and reported in one
 * warning before the put.
 */
#include "TrackFit/IsFiltered.h"
#include "TrackFit/KalmanTrack.h"

#include "Geometry/GeometryBase.h"
#include "RecoBase/Cluster.h"
#include "Utilities/AssociationUtil.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Utilities/Exception.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"
#include "trkalg/SortChans.h"

#include <cmath>
#include <set>

namespace trk {

namespace {
/// Length of one z bin of the slice's mean-position tables (cm).
constexpr double kZBinLength = 100.;
// Any real z replaces these; a view with no kept hit keeps them, so FillZBins gets a negative
// extent and makes the one range [100000, 0], which holds its fallback.
constexpr double kNoZMin = 100000.;
constexpr double kNoZMax = 0.;

/// Fills the z bins of one view: edges every kZBinLength-ish cm between zMin and zMax, and
/// per bin the mean measured coordinate of the hits whose centre lies within it (edges
/// included), or `fallback` for an empty bin.
void FillZBins(const std::vector<trk::LocatedChan>& list, int coordinate, double zMin, double zMax,
               double fallback, std::vector<double>& means,
               std::vector<std::vector<double>>& ranges) {
  const double extent = zMax - zMin;
  // Example: zMin 0 and zMax 250 give 2 bins of 125 cm and edges 0, 125, 250 and zMax again, so
  // the ranges are [0,125], [125,250] and [250,250]; under 100 cm there is the one range [zMin,
  // zMax].
  const int bins = static_cast<int>(std::floor(extent / kZBinLength));
  std::vector<double> edges{zMin};
  if (bins > 0) {
    const double length = extent / bins;
    for (int k = 1; k <= bins; ++k)
      edges.push_back(zMin + k * length);
  }
  edges.push_back(zMax);
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    const double lower = edges[b];
    const double upper = edges[b + 1];
    double sum = 0.;
    int count = 0;
    for (const auto& chan : list) {
      double xyz[3];
      chan.GetCenter(xyz);
      // Both ends are inclusive, so a hit on a shared edge counts in both bins.
      if (xyz[2] >= lower && xyz[2] <= upper) {
        sum += xyz[coordinate];
        ++count;
      }
    }
    ranges.push_back({lower, upper});
    means.push_back(count > 0 ? sum / count : fallback);
  }
}
/// Whether a hit's PE can weigh it: finite and not negative.
bool HasUsablePE(const rb::CellHit& hit) {
  return std::isfinite(hit.PE()) && hit.PE() >= 0.f;
}

/// At most this many malformed hits are named in an event's warning (all are counted).
constexpr std::size_t kMalformedHitsNamed = 20;
} // namespace

KalmanTrack::KalmanTrack(const fhicl::ParameterSet& pset)
    : art::EDProducer(pset), fSysVariance(1e-4) {
  reconfigure(pset);
  produces<std::vector<rb::Track>>();
  produces<art::Assns<rb::Track, rb::Cluster>>();
}

KalmanTrack::~KalmanTrack() = default;

void KalmanTrack::reconfigure(const fhicl::ParameterSet& pset) {
  // MaxSliceHits is a fraction of the detector's good channels, MaxHitCut an absolute hit count;
  // produce applies both.
  fMaxSliceHits = pset.get<double>("MaxSliceHits");
  fMaxHitCut = pset.get<double>("MaxHitCut");
  fWhoaNelly = pset.get<int>("WhoaNelly");
  fClusterInput = pset.get<std::string>("ClusterInput");
  fDeltaChiAllowed = pset.get<double>("DeltaChiAllowed");
  const int minHits = pset.get<int>("MinHits");
  // Checked as int before the cast, so a negative setting cannot wrap to a large unsigned value.
  if (minHits < 1)
    throw art::Exception(art::errors::Configuration)
        << "KalmanTrack: MinHits must be at least 1 (a view needs hits to be searched), got "
        << minHits << "\n";
  fMinHits = static_cast<std::uint32_t>(minHits);
  fGapAllowed = pset.get<int>("GapAllowed");
  fLargeSliceHits = pset.get<int>("LargeSliceHits");
  fBadChannels = pset.get<bool>("BadChannels");
  fLongTrackLoop = pset.get<bool>("LongTrackLoop");
  fMinGapProb = pset.get<double>("MinGapProb");
  fObeyPreselection = pset.get<bool>("ObeyPreselection");
}

bool KalmanTrack::CellExists(const rb::CellHit& hit, geo::View_t view) const {
  // A hit passes only if its plane exists, its own view and the plane's view both equal the
  // requested view, and the plane has its cell.
  if (hit.Plane() >= fgeom->NPlanes() || hit.View() != view)
    return false;
  const geo::PlaneGeo* plane = fgeom->Plane(hit.Plane());
  return plane->View() == view && plane->Cell(hit.Cell()) != nullptr;
}

TVector3 KalmanTrack::SliceMean(const rb::Cluster& slice) const {
  // The energy-weighted mean of the whole slice is tried only when every PE is usable; otherwise,
  // or if it throws, the mean is taken over the hits that CellExists and HasUsablePE keep, with
  // the slice's weights.
  bool allPEUsable = true;
  for (const geo::View_t view : {geo::kX, geo::kY})
    for (unsigned int i = 0; i < slice.NCell(view); ++i)
      allPEUsable = allPEUsable && HasUsablePE(*slice.Cell(view, i));
  if (allPEUsable) {
    try {
      return slice.MeanXYZ(rb::kByEnergy);
    } catch (const cet::exception&) {
      // A hit outside the detector: the mean of the others, below.
    }
  }
  // The mean of the hits that the hit lists keep (the others are warned about and skipped
  // when the lists are made).
  rb::Cluster kept(geo::kXorY, slice.ID());
  for (const geo::View_t view : {geo::kX, geo::kY})
    for (unsigned int i = 0; i < slice.NCell(view); ++i) {
      const rb::CellHit& hit = *slice.Cell(view, i);
      if (CellExists(hit, view) && HasUsablePE(hit))
        kept.Add(slice.Cell(view, i), slice.Weight(view, i));
    }
  return kept.MeanXYZ(rb::kByEnergy);
}

void KalmanTrack::FillViewList(const art::PtrVector<rb::CellHit>& hits, geo::View_t view,
                               std::vector<trk::LocatedChan>& list, double& zMin, double& zMax,
                               double& cellW, double& cellL) {
  // Duplicates are dropped by Ptr before any check, so a repeated bad hit is warned about or
  // recorded once.
  std::set<art::Ptr<rb::CellHit>> seen;
  bool first = true;
  for (const auto& hit : hits) {
    if (!seen.insert(hit).second)
      continue; // a hit listed twice counts once
    if (!CellExists(*hit, view)) {
      mf::LogWarning("KalmanTrack")
          << "skipping hit at plane " << hit->Plane() << " cell " << hit->Cell() << " view "
          << hit->View() << ": no such cell of that view in the detector";
      continue;
    }
    if (!HasUsablePE(*hit)) {
      fMalformedHits.push_back({hit->Plane(), hit->Cell(), hit->PE()});
      continue;
    }
    const geo::CellGeo* cell = fgeom->Plane(hit->Plane())->Cell(hit->Cell());
    trk::LocatedChan chan(hit->Plane(), hit->Cell());
    chan.SetHit(hit);
    double xyz[3];
    cell->GetCenter(xyz, 0.);
    chan.SetCenter(xyz[0], xyz[1], xyz[2]);
    // Half widths in x, y, z: an X cell spans HalfW in x and HalfL in y, a Y cell the other way
    // round.
    if (view == geo::kX)
      chan.SetHalfWidths(cell->HalfW(), cell->HalfL(), cell->HalfD());
    else
      chan.SetHalfWidths(cell->HalfL(), cell->HalfW(), cell->HalfD());
    list.push_back(chan);
    if (first) {
      // The first kept hit sets the view's sizes, cellW its half width and cellL its half depth in
      // z; later hits do not change them.
      cellW = cell->HalfW();
      cellL = cell->HalfD();
      first = false;
    }
    zMin = std::min(zMin, xyz[2]);
    zMax = std::max(zMax, xyz[2]);
  }
}

std::vector<rb::Track> KalmanTrack::TracksOfSlice(const rb::Cluster& slice) {
  // Mean tables are members rebuilt for each slice; empty bins take the view's coordinate of the
  // slice mean.
  avgXPos.clear();
  avgXPosZRange.clear();
  avgYPos.clear();
  avgYPosZRange.clear();
  const TVector3 mean = SliceMean(slice);
  avgX = mean.X();
  avgY = mean.Y();

  std::vector<trk::LocatedChan> xList;
  double xZMin = kNoZMin;
  double xZMax = kNoZMax;
  double xCellW = 0.;
  double xCellL = 0.;
  FillViewList(slice.XCells(), geo::kX, xList, xZMin, xZMax, xCellW, xCellL);
  SortByPlane(xList);
  FillZBins(xList, 0, xZMin, xZMax, avgX, avgXPos, avgXPosZRange);

  std::vector<trk::LocatedChan> yList;
  double yZMin = kNoZMin;
  double yZMax = kNoZMax;
  double yCellW = 0.;
  double yCellL = 0.;
  FillViewList(slice.YCells(), geo::kY, yList, yZMin, yZMax, yCellW, yCellL);
  // The search sorts the Y list itself; sorting it here too makes the bin sums independent
  // of the order of the slice's hits.
  SortByPlane(yList);
  FillZBins(yList, 1, yZMin, yZMax, avgY, avgYPos, avgYPosZRange);

  std::vector<rb::Track> sliceTracks;
  auto searchView = [&](const std::vector<trk::LocatedChan>& list, geo::View_t view, double cellW,
                        double cellL) {
    // View state is loaded before the size check, so a view below fMinHits still leaves its list
    // and sizes in the members; X tracks come before Y tracks in the result.
    fSliceChans = list;
    fView = view;
    fCellW = cellW;
    fCellL = cellL;
    fNChans = static_cast<int>(list.size());
    if (list.size() < fMinHits)
      return;
    for (auto& track : FindTracks(list))
      sliceTracks.push_back(std::move(track));
  };
  searchView(xList, geo::kX, xCellW, xCellL);
  searchView(yList, geo::kY, yCellW, yCellL);

  return sliceTracks;
}

long KalmanTrack::ScanDetector() {
  // NCells[k] becomes the last cell index of the first plane of that view, or stays −1 if no plane
  // has the view.
  NCells[0] = -1;
  NCells[1] = -1;
  bool seenX = false;
  bool seenY = false;
  long channels = 0;
  for (unsigned int p = 0; p < fgeom->NPlanes(); ++p) {
    const geo::PlaneGeo* plane = fgeom->Plane(p);
    if (!seenX && plane->View() == geo::kX) {
      NCells[0] = static_cast<int>(plane->Ncells()) - 1;
      seenX = true;
    } else if (!seenY && plane->View() == geo::kY) {
      NCells[1] = static_cast<int>(plane->Ncells()) - 1;
      seenY = true;
    }
    channels += plane->Ncells();
  }
  // The listed bad channels that the detector has, rather than a look-up for each of its
  // channels (hundreds of thousands in the far detector).
  long badChannels = 0;
  // Only listed bad channels whose plane and cell exist are subtracted from the channel total.
  for (const geo::OfflineChan& bad : fbadc->BadChannels())
    if (bad.Plane() < fgeom->NPlanes() && bad.Cell() < fgeom->Plane(bad.Plane())->Ncells())
      ++badChannels;
  return channels - badChannels;
}

void KalmanTrack::WarnAboutMalformedHits(const art::Event& evt) const {
  if (fMalformedHits.empty())
    return;
  mf::LogWarning log("KalmanTrack");
  log << evt.id() << ": skipped " << fMalformedHits.size()
      << " hit(s) with a negative or non-finite PE:";
  // At most kMalformedHitsNamed hits are named: 25 malformed hits print 20 and then "and 5 more".
  for (std::size_t k = 0; k < fMalformedHits.size() && k < kMalformedHitsNamed; ++k) {
    const MalformedHit& hit = fMalformedHits[k];
    log << (k > 0 ? "," : "") << " plane " << hit.plane << " cell " << hit.cell << " (PE " << hit.pe
        << ")";
  }
  if (fMalformedHits.size() > kMalformedHitsNamed)
    log << " and " << fMalformedHits.size() - kMalformedHitsNamed << " more";
}

void KalmanTrack::produce(art::Event& evt) {
  auto tracks = std::make_unique<std::vector<rb::Track>>();
  auto assns = std::make_unique<art::Assns<rb::Track, rb::Cluster>>();
  // Malformed hits are gathered per event: cleared here, filled by FillViewList, reported before
  // the put.
  fMalformedHits.clear();

  // A new geometry helper for each event, built with the BadChannels setting; diagonal seeds ask
  // it for missed cells.
  fKGeo = std::make_unique<trk::KalmanGeoHelper>(fBadChannels);

  art::Handle<std::vector<rb::Cluster>> sliceHandle;
  evt.getByLabel(fClusterInput, sliceHandle);
  art::PtrVector<rb::Cluster> slices;
  for (std::size_t i = 0; i < sliceHandle->size(); ++i) {
    const art::Ptr<rb::Cluster> slice(sliceHandle, i);
    if (fObeyPreselection && rb::IsFiltered(evt, slice))
      continue;
    slices.push_back(slice);
  }

  const long goodChannels = ScanDetector();

  // A track's ID is s, its position among slices kept after preselection, not its index in the
  // input collection; the association uses the slice's own Ptr.
  for (std::size_t s = 0; s < slices.size(); ++s) {
    const rb::Cluster& slice = *slices[s];
    if (slice.IsNoise())
      continue;
    const unsigned int nHits = slice.NXCell() + slice.NYCell();
    if (static_cast<double>(nHits) > fMaxHitCut)
      continue;
    // Example: 300000 good channels and MaxSliceHits 0.01 skip slices of 3000 hits or more; the
    // negated test also skips when the product is NaN.
    if (!(static_cast<double>(goodChannels) * fMaxSliceHits > nHits))
      continue;

    std::vector<rb::Track> sliceTracks = TracksOfSlice(slice);
    for (auto& track : sliceTracks) {
      track.SetID(static_cast<int>(s));
      tracks->push_back(std::move(track));
      // Called right after each push_back, so the association is made for the newest track in
      // tracks.
      util::CreateAssn(*this, evt, *tracks, slices[s], *assns);
    }
  }

  WarnAboutMalformedHits(evt);
  evt.put(std::move(tracks));
  evt.put(std::move(assns));
}

} // namespace trk

DEFINE_ART_MODULE(trk::KalmanTrack)

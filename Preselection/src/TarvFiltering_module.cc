/*
 * Filters beam events slice by slice: each slice that is neither vetoed already nor noise has its
 * hits counted against fiducial bounds and takes quantities from its first associated track. The
 * slice then runs through the six switchable cuts and is kept only by the weak containment
 * selection or by the exiting test. beginRun must run before filter, since it loads the run's
 * detector settings into the members filter reads. Rejected slices go into one filter list put
 * into every event, which passes when any slice was kept.
 */
#include "Preselection/TarvFiltering.h"

#include "Geometry/Geometry.h"
#include "Geometry/LiveGeometry.h"
#include "Preselection/PreselectionCuts.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "RecoBase/Track.h"
#include "TVector3.h"
#include "TrackFit/IsFiltered.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "cetlib_except/exception.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace dorv {

// Only the labels and the three tables are read here; the cut settings keep their member defaults
// until beginRun picks a table.
TarvFiltering::TarvFiltering(fhicl::ParameterSet const& pset)
    : art::EDFilter{pset}, fSlicerLabel(pset.get<std::string>("SlicerLabel")),
      fTrackType(pset.get<std::string>("TrackType")),
      fPSetKIRP(pset.get<fhicl::ParameterSet>("kirp")),
      fPSetND(pset.get<fhicl::ParameterSet>("nd")), fPSetFD(pset.get<fhicl::ParameterSet>("fd")) {
  produces<rb::FilterList<rb::Cluster>>();
}

bool TarvFiltering::beginRun(art::Run& run) {
  const art::ServiceHandle<geo::Geometry> geom;
  const fhicl::ParameterSet* chosen = nullptr;
  const char* table = nullptr;
  // The detector identity is read again at every run, so each run reloads the settings from its
  // own table.
  switch (geom->DetId()) {
  case veskdaq::cnv::kNEARDET:
    chosen = &fPSetND;
    table = "nd";
    break;
  case veskdaq::cnv::kFARDET:
    chosen = &fPSetFD;
    table = "fd";
    break;
  case veskdaq::cnv::kKIRP:
    chosen = &fPSetKIRP;
    table = "kirp";
    break;
  default:
    throw cet::exception("TarvFiltering")
        << "TarvFiltering::beginRun: no cut settings for detector identity " << geom->DetId()
        << "; only the near (1), far (2) and KIRP (3) detectors have a table (nd, fd, kirp)\n";
  }
  const fhicl::ParameterSet& p = *chosen;
  fDoCleanup = p.get<bool>("DoCleanup");
  fDoTrackAngleCut = p.get<bool>("DoTrackAngleCut");
  fDoXYContainment = p.get<bool>("DoXYContainment");
  fDoTrackContain = p.get<bool>("DoTrackContain");
  fUseStrongCut = p.get<bool>("UseStrongCut");
  fDoInTimeCut = p.get<bool>("DoInTimeCut");
  fDoUnContainedHitCut = p.get<bool>("DoUnContainedHitCut");
  fNCellLow = p.get<unsigned int>("NCellLow");
  fMaxUncontainedHits = p.get<unsigned int>("MaxUncontainedHits");
  fMinTCut = p.get<double>("MinTCut");
  fMaxTCut = p.get<double>("MaxTCut");
  fUseWeakSel = p.get<bool>("UseWeakSel");
  fSelectContained = p.get<bool>("SelectContained");
  fSelectThroughGoing = p.get<bool>("SelectThroughGoing");
  fSelectEntering = p.get<bool>("SelectEntering");
  fSelectExiting = p.get<bool>("SelectExiting");
  fMinXFid = p.get<float>("MinXFid");
  fMaxXFid = p.get<float>("MaxXFid");
  fMinYFid = p.get<float>("MinYFid");
  fMaxYFid = p.get<float>("MaxYFid");
  fMinZ = p.get<float>("MinZ");
  // ZCut is the distance kept from the instrumented back end; filter turns it into fMaxZFid for
  // each slice.
  fZCut = p.get<float>("ZCut");
  // With neither selection on, keep can never become true in filter, so this warns about a table
  // that rejects everything.
  if (!fUseWeakSel && !fSelectExiting)
    mf::LogWarning("TarvFiltering")
        << "the table \"" << table << "\" of run " << run.run()
        << " selects slices neither by containment class (UseWeakSel: false) nor by the exiting"
        << " test (SelectExiting: false): every slice will be rejected";
  return true;
}

bool TarvFiltering::filter(art::Event& evt) {
  // The list is built fresh for each event and put even when empty, so every event carries one.
  auto filtcol = std::make_unique<rb::FilterList<rb::Cluster>>();
  bool selected = false;

  art::Handle<std::vector<rb::Cluster>> slices;
  evt.getByLabel(fSlicerLabel, slices);
  const std::size_t nSlices = slices->size(); // a missing collection throws here
  // The association is built from the same handle, so at(sliceIdx) belongs to the slice with that
  // index.
  const art::FindManyP<rb::Track, void> fmpTrack(slices, evt, fTrackType);
  // The member flag limits the warning to the first event that lacks the association.
  if (!fmpTrack.isValid() && !fWarnedNoTrackAssociation) {
    mf::LogWarning("TarvFiltering")
        << "no slice-to-track association \"" << fTrackType << "\" in event " << evt.id()
        << ": its slices are judged without track quantities (the defaults of a slice without a"
        << " track) and without the track-angle cut; said once per job";
    fWarnedNoTrackAssociation = true;
  }

  for (std::size_t sliceIdx = 0; sliceIdx < nSlices; ++sliceIdx) {
    const art::Ptr<rb::Cluster> slicePtr(slices, sliceIdx);
    // Slices vetoed by an earlier filter list are skipped and not added to this list again.
    if (rb::IsFiltered<rb::Cluster>(evt, slicePtr))
      continue;
    const rb::Cluster& slice = (*slices)[sliceIdx];
    if (slice.IsNoise()) {
      filtcol->Add(slicePtr);
      continue;
    }

    const art::ServiceHandle<geo::Geometry> geom;
    const art::ServiceHandle<geo::LiveGeometry> live;

    // Z bounds. The lower bound is measured from the instrumented front on the far detector
    // only. The upper bound needs a back end on every detector: the live geometry's
    // instrumented back (the detector length if it reports no region), never 0, which would
    // put every hit beyond the bound.
    const double nCells = slice.NCell();
    double zfront1 = 0., zback1 = geom->DetLength(), zfront2 = 0., zback2 = 0.;
    // The call may overwrite zback1, so it is reset below when no instrumented region is reported.
    const int ndets = live->InstrumentedDetEnds(zfront1, zback1, zfront2, zback2);
    if (ndets < 1)
      zback1 = geom->DetLength();
    double fMinZFid = fMinZ;
    if (geom->DetId() == veskdaq::cnv::kFARDET)
      fMinZFid = ndets >= 1 ? fMinZ + zfront1 : 0.;
    // The upper bound is recomputed for every slice and stored in the member, so it follows the
    // live geometry of the current event.
    fMaxZFid = static_cast<float>(zback1 - fZCut);

    // Uncontained hits and the plane span of each view.
    const presel::FiducialBounds bounds{fMinXFid, fMaxXFid, fMinYFid, fMaxYFid, fMinZFid, fMaxZFid};
    // One counter per face, in the order UncontainedCounter returns; the uncontained-hit cut
    // compares the largest of them with MaxUncontainedHits.
    std::array<std::uint32_t, 6> stot{};
    std::uint32_t PXlo = std::numeric_limits<std::uint32_t>::max(), PXhi = 0;
    std::uint32_t PYlo = std::numeric_limits<std::uint32_t>::max(), PYhi = 0;
    for (const geo::View_t view : {geo::kX, geo::kY}) {
      for (unsigned int j = 0; j < slice.NCell(view); ++j) {
        const art::Ptr<rb::CellHit> hit = slice.Cell(view, j);
        // An out-of-range plane gives nullptr without calling Plane(), and a null cell from Cell()
        // is reported the same way.
        const geo::CellGeo* cell =
            hit->Plane() < geom->NPlanes() ? geom->Plane(hit->Plane())->Cell(hit->Cell()) : nullptr;
        if (cell == nullptr)
          throw cet::exception("TarvFiltering")
              << "TarvFiltering::filter: slice " << sliceIdx << " has a hit in plane "
              << hit->Plane() << ", cell " << hit->Cell() << ", which the geometry does not have\n";
        std::array<double, 3> xyz{};
        cell->GetCenter(xyz.data(), 0.);
        const std::uint32_t plane = hit->Plane();
        if (hit->View() == geo::kX) {
          PXlo = std::min(PXlo, plane);
          PXhi = std::max(PXhi, plane);
        } else {
          PYlo = std::min(PYlo, plane);
          PYhi = std::max(PYhi, plane);
        }
        const unsigned int counter = presel::UncontainedCounter(bounds, xyz[0], xyz[1], xyz[2]);
        if (counter != presel::kNoCounter)
          ++stot[counter];
      }
    }

    // Quantities of the first associated track, or the defaults of a slice without one.
    double meant = 0., minx = -9999., miny = -9999., minz = -9999.;
    double maxx = 9999., maxy = 9999., maxz = 9999.;
    TVector3 start(0., 0., 0.), stop(0., 0., 0.);
    double diry = 0., angle = 1., ratio = 1.;
    bool is3d = false;
    // Without an association or a track the defaults stay: time 0, bounds of ±9999, start and stop
    // at the origin, angle 1, ratio 1, not 3D.
    if (fmpTrack.isValid() && !fmpTrack.at(sliceIdx).empty()) {
      const rb::Track& track = *fmpTrack.at(sliceIdx).front();
      meant = slice.MeanTNS(rb::kByEnergy);
      const TVector3 lo = slice.MinXYZ(), hi = slice.MaxXYZ();
      minx = lo.X();
      miny = lo.Y();
      minz = lo.Z();
      maxx = hi.X();
      maxy = hi.Y();
      maxz = hi.Z();
      start = track.Start();
      stop = track.Stop();
      diry = track.Dir().Y();
      angle = fCosRejFxs.getAngle(track.Dir());
      // A slice without cells has no fraction; 0 keeps it out of every angle-cut band anyway.
      ratio = nCells > 0 ? track.NCell() / nCells : 0.;
      is3d = track.Is3D();
    }

    // The six cuts, each writing its tag while the slice still passes.
    bool F = true;
    // Once a stage fails, F stays false and no later tag is printed; a disabled stage leaves F
    // alone but still prints its tag.
    const auto stage = [&F](bool enabled, bool passes, const char* tag) {
      if (enabled)
        F = F && passes;
      if (F)
        std::cout << tag;
    };
    // Only x and y are checked; the z of the track ends is not.
    const auto inBox = [this](TVector3 const& p) {
      return p.X() >= fMinXFid && p.X() <= fMaxXFid && p.Y() >= fMinYFid && p.Y() <= fMaxYFid;
    };
    // For example, angle 0.9 and diry 0.3 give 0.81 - 0.09 = 0.72.
    const double cosmicvar = angle * angle - diry * diry;
    stage(fDoInTimeCut, fMinTCut <= meant && meant <= fMaxTCut, "True: Timing");
    stage(fDoCleanup, nCells > fNCellLow && is3d, "True: Cleanup");
    stage(fDoXYContainment,
          minx >= fMinXFid && miny >= fMinYFid && maxx <= fMaxXFid && maxy <= fMaxYFid,
          "True: XYContainment");
    stage(fDoUnContainedHitCut, *std::max_element(stot.begin(), stot.end()) <= fMaxUncontainedHits,
          "True: BBC");
    stage(fDoTrackContain, inBox(start) && inBox(stop), "True: Contain");
    // The angle cut counts as disabled whenever the association is missing.
    stage(fDoTrackAngleCut && fmpTrack.isValid(),
          !presel::AngleCutFails(cosmicvar, nCells, ratio, fUseStrongCut), "True: AngVar");
    const bool sel = F;

    bool keep = false;
    // A slice without a track keeps minz -9999 and maxz 9999, so against bounds inside that range
    // it classes as through-going only.
    if (fUseWeakSel) {
      const presel::ContainmentClasses cls = presel::ClassifyAlongZ(minz, maxz, fMinZFid, fMaxZFid);
      const bool counts = (fSelectContained && cls.contained) ||
                          (fSelectThroughGoing && cls.throughGoing) ||
                          (fSelectEntering && cls.entering) || (fSelectExiting && cls.exiting);
      keep = sel && counts;
    } else {
      bool isexit = false;
      if (fSelectExiting) {
        if (sel)
          std::cout << "True: Exiting check";
        // The check runs whether or not the cuts passed; a slice without a track has start and
        // stop z both 0, so forward is false and it never counts as exiting.
        if (presel::IsExiting(start.Z(), stop.Z(), fMinZFid, PXlo, PXhi, PYlo, PYhi, angle)) {
          std::cout << "Exiting - start: " << start.Z() << " stop: " << stop.Z() << " angle "
                    << angle << "\n";
          isexit = true;
        }
      }
      std::cout << " IS EXIT " << isexit << " sel: " << sel << std::endl;
      keep = isexit && sel;
    }

    // Rejected slices join the filter list; a kept one marks the event as passing.
    if (!keep) {
      filtcol->Add(slicePtr);
      continue;
    }
    std::cout << "Event: " << evt.event() << ", subrun: " << evt.subRun() << "\n";
    selected = true;
  }

  evt.put(std::move(filtcol));
  return selected;
}

} // namespace dorv

DEFINE_ART_MODULE(dorv::TarvFiltering)

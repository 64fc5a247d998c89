#pragma once

#include "ChannelInfo/BadChanList.h"
#include "Geometry/Geometry.h"
#include "Geometry/View.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "trkalg/KalmanGeoHelper.h"
#include "trkalg/LocatedChan.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fhicl {
class ParameterSet;
}

namespace trk {

/// Finds straight two-dimensional tracks in each view of each slice with a Kalman-filter track
/// follower, and puts the tracks with one track-to-slice association each.
///
/// The track finding of one view runs in search cycles: seeds from the free hits
/// (SegmentFinder), growth with the filter (FilterTracker), refit, outlier removal and gap
/// split (FilterOnly, CheckTrack), duplicate removal, choice of the best candidate, and removal
/// of its hits. The routines share the per-event, per-slice and per-view working state kept in
/// the members below; they are public so that they can be driven on hand-made hit layouts.
class KalmanTrack : public art::EDProducer {
public:
  /// A covariance {P00, P01, P11} of the filter state (position, slope).
  using Covariance = std::array<double, 3>;
  /// A hit mask over the view's working list (plane order or cell order): 1 for a hit of the
  /// candidate, 0 otherwise. Bytes rather than bits, since the filter reads and writes single
  /// entries in its inner loops.
  using HitMask = std::vector<std::uint8_t>;
  /// A per-hit table of 2-vectors: points {v, z} or directions {dv, dz}.
  using HitTable = std::vector<std::array<double, 2>>;

  /// Reads the configuration and declares the track and association products.
  explicit KalmanTrack(const fhicl::ParameterSet& pset);
  ~KalmanTrack() override;

  /// Finds the tracks of every selected slice of the event and puts them.
  void produce(art::Event& evt) override;
  /// Reads the twelve configuration keys; MinHits below 1 is refused.
  void reconfigure(const fhicl::ParameterSet& pset) override;
  /// The per-event detector scan: sets NCells (the highest cell index of each view's first
  /// plane, -1 for a view without planes) and returns the number of good channels: the cells
  /// of all planes less the listed bad channels that the detector has. It walks the planes and
  /// the bad-channel list, not every channel.
  long ScanDetector();
  /// Finds the tracks of one slice that passed the selection: prepares the slice's working
  /// state (mean positions, per-view hit lists) and searches the X view, then the Y view.
  /// Returns the X tracks followed by the Y tracks, identifiers not yet set. Needs the
  /// event's geometry helper (fKGeo) and NCells. A hit with a negative or non-finite PE takes
  /// no part (neither in the mean positions nor in the hit lists) and is added to
  /// fMalformedHits.
  std::vector<rb::Track> TracksOfSlice(const rb::Cluster& slice);

  // --- Track finding in one view -------------------------------------------------------

  /// Turns the free hits of the current view (also in fSliceChans) into tracks.
  std::vector<rb::Track> FindTracks(std::vector<trk::LocatedChan> sliceChans);
  /// Marks duplicate candidates (same mode, hit count and mask) as ignored, keeping the one of
  /// smallest chi-square (the earlier on a tie).
  void RemoveSameTracks(const std::vector<HitMask>& trkHits, const std::vector<HitTable>& trkTrajs,
                        const std::vector<HitTable>& trkDirs, const std::vector<double>& Chi2,
                        const std::vector<Covariance>& iP, const std::vector<bool>& zProps,
                        const std::vector<int>& nTrkHits, std::vector<bool>& ignoreTrk) const;
  /// Removes the track's hits from the free hits and updates fNChans; returns how many it
  /// removed.
  int RemoveHitsFromSignal(const rb::Track& track);

  // --- Seeds -----------------------------------------------------------------------------

  /// Appends single-line and pair seeds to the five lists; returns how many it appended.
  int SegmentFinder(std::vector<Covariance>& iP, std::vector<bool>& zProp,
                    std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
                    std::vector<HitTable>& trkDirs);
  /// Appends at most one seed: a straight line fitted through every free hit whose plane is at
  /// least firsthitplane. Returns whether it appended one.
  bool SingleSegment(std::vector<Covariance>& iP, std::vector<bool>& zProp,
                     std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
                     std::vector<HitTable>& trkDirs, int firsthitplane);

  // --- Filter, refit and gap check -------------------------------------------------------

  /// Grows a candidate from its first hit in direction zDir; returns the summed chi-square.
  double FilterTracker(int zDir, bool zProp, HitMask& trkHits, HitTable& trkTrajs,
                       HitTable& trkDirs, Covariance& errorCov, int& outnhits, int firsthit);
  /// Refits a fixed set of hits forward and backward and smooths; returns the chi-square and
  /// names in newOutlierPos the worst hit above DeltaChiAllowed (unchanged when none).
  double FilterOnly(const HitMask& trkHits, HitTable& trkTrajs, HitTable& trkDirs,
                    Covariance& pEstimate, int zDir, bool zProp, int& newOutlierPos);
  /// Splits the candidate at an improbable run of missed cells; the far part goes to
  /// newTrkHits.
  void CheckTrack(HitMask& trkHits, const HitTable& trkTrajs, bool zProp, HitMask& newTrkHits);

  // --- Candidate lists and hit masks -----------------------------------------------------

  /// Rebuilds fPlaneToCell (and the flat hit caches) from fSliceChans and
  /// fSliceChansCellSort.
  void CreateHitMaps();
  /// Number of set bits among indices 0 to fNChans - 1.
  int CountHits(const HitMask& trkHits) const;
  /// Whether the lowest and highest set index of a plane-order mask lie on one plane (true for
  /// an empty mask).
  bool IsSinglePlane(const HitMask& trkHits) const;
  /// Lowest set index, or -1.
  int GetFirstHit(const HitMask& trkHits) const;
  /// Highest set index, or -1.
  int GetLastHit(const HitMask& trkHits) const;
  /// Re-orders a plane-order mask to cell order.
  void PlaneToCellSortHits(HitMask& trkHits) const;
  /// Re-orders a cell-order mask to plane order.
  void CellToPlaneSortHits(HitMask& trkHits) const;
  /// Re-orders a plane-order per-hit table to cell order.
  void PlaneToCellSort(HitTable& table) const;
  /// Re-orders a cell-order per-hit table to plane order.
  void CellToPlaneSort(HitTable& table) const;

  /// Mean transverse position of the other view's hits of the current slice at z.
  double MeanOtherViewPosition(double z) const;

  // --- Configuration ---------------------------------------------------------------------
  double fMaxSliceHits;      ///< fraction of good channels above which a slice is too large
  double fMaxHitCut;         ///< absolute cap on a slice's hit count
  int fWhoaNelly;            ///< cap on the number of seeds
  std::string fClusterInput; ///< input tag of the slices
  double fDeltaChiAllowed;   ///< largest chi-square increase allowed for one hit
  std::uint32_t fMinHits;    ///< least hits to search a view and to accept a track
  int fGapAllowed;           ///< allowed gap in missed planes or cells
  int fLargeSliceHits;       ///< hit count from which single-line seeds are tried
  bool fBadChannels;         ///< whether bad and low-efficiency channels are taken into account
  bool fLongTrackLoop;       ///< whether the first search for a track prefers long candidates
  double fMinGapProb;        ///< threshold of the gap test
  bool fObeyPreselection;    ///< whether slices vetoed by filter lists are skipped

  std::unique_ptr<trk::KalmanGeoHelper> fKGeo; ///< per-event geometry helper
  art::ServiceHandle<geo::Geometry> fgeom;
  art::ServiceHandle<chaninfo::BadChanList> fbadc;

  // --- Working state ---------------------------------------------------------------------
  std::vector<double> avgXPos;                    ///< per z bin: mean x of the X-view hits
  std::vector<std::vector<double>> avgXPosZRange; ///< per z bin: lower and upper z edge
  std::vector<double> avgYPos;                    ///< per z bin: mean y of the Y-view hits
  std::vector<std::vector<double>> avgYPosZRange; ///< per z bin: lower and upper z edge
  double avgX = 0.;         ///< x of the slice's energy-weighted mean position
  double avgY = 0.;         ///< y of the slice's energy-weighted mean position
  double fSysVariance;      ///< process-noise variance added to the slope (1e-4)
  int NCells[2] = {-1, -1}; ///< per view: highest cell index of the view's first plane
  int fNChans = 0;          ///< number of free hits of the current view
  std::vector<trk::LocatedChan> fSliceChans;         ///< free hits, sorted by plane
  std::vector<trk::LocatedChan> fSliceChansCellSort; ///< the same hits sorted by cell
  std::vector<int> fPlaneToCell; ///< plane-order index -> cell-order index of the same hit
  geo::View_t fView = geo::kX;   ///< view of the working list
  double fCellW = 0.;            ///< half width of a cell of the view (cm)
  double fCellL = 0.;            ///< half depth along z of a cell of the view (cm)
  bool fTrySingle = false;       ///< whether single-line seeds are tried in this search

  /// A hit left out of the track finding for a negative or non-finite PE.
  struct MalformedHit {
    int plane;
    int cell;
    float pe;
  };
  /// The hits of the current event left out for their PE; produce() warns about them once
  /// per event and clears the list at the start of the next.
  std::vector<MalformedHit> fMalformedHits;

  /// Work done by the searches since the counts were last cleared (read by benchmarks).
  struct SearchCounts {
    std::uint64_t cycles = 0;      ///< search cycles (seeding, growth, choice of one track)
    std::uint64_t seeds = 0;       ///< seeds made
    std::uint64_t walks = 0;       ///< candidate growths by the filter
    std::uint64_t filterSteps = 0; ///< layers (planes or cells) the filter stepped onto
  };
  SearchCounts fCounts;

private:
  /// What the routines need of one hit, flat: kept for both orders by CreateHitMaps.
  struct HitInfo {
    int plane;
    int cell;
    double v; ///< measured coordinate of the cell centre
    double z; ///< z of the cell centre
    double pe;
  };
  const std::vector<HitInfo>& HitOrder(bool zProp) const { return zProp ? fPlaneHits : fCellHits; }
  /// FilterTracker in one propagation mode, fixed at compile time (the filter's inner loops
  /// ask for the mode at every hit).
  template <bool kZProp>
  double FilterWalk(int zDir, HitMask& trkHits, HitTable& trkTrajs, HitTable& trkDirs,
                    Covariance& errorCov, int& outnhits, int firsthit);
  /// Builds the track of candidate b.
  rb::Track MakeTrack(bool zProp, const HitMask& mask, const HitTable& trajs,
                      const HitTable& dirs) const;
  /// Moves the end points of a plane-propagated track onto its end cells.
  void ExtendTrackEnds(rb::Track& track) const;
  /// Whether the hit's plane and cell exist in the detector and belong to `view`.
  bool CellExists(const rb::CellHit& hit, geo::View_t view) const;
  /// The slice's energy-weighted mean position, over the hits inside the detector that have
  /// a usable PE.
  TVector3 SliceMean(const rb::Cluster& slice) const;
  /// Builds the working list of one view of a slice; returns the smallest and largest z and the
  /// first hit's cell half width and depth. Hits with an unusable PE go to fMalformedHits.
  void FillViewList(const art::PtrVector<rb::CellHit>& hits, geo::View_t view,
                    std::vector<trk::LocatedChan>& list, double& zMin, double& zMax, double& cellW,
                    double& cellL);
  /// One warning naming the event's malformed hits, when there are any.
  void WarnAboutMalformedHits(const art::Event& evt) const;

  /// Makes the table of each plane's next plane of the same view, once per detector loaded:
  /// the filter asks for it at every layer.
  void MakeNextPlaneTable();
  std::array<std::vector<unsigned int>, 2> fNextPlane; ///< toward lower, higher planes
  std::uint64_t fNextPlaneLoad = 0; ///< load serial of the geometry the table is of (0: none)

  /// Missed-cell counts of diagonal pair seeds by their two cells, kept for one FindTracks
  /// call (geometry helper and bad channels fixed); null outside it.
  using PairMisses = std::unordered_map<std::uint64_t, int>;
  PairMisses* fPairMisses = nullptr;

  /// A hit of the layer being grown: its whole-cm distance from the layer state, or a lower
  /// bound of it (state: not a candidate, bound, exact).
  struct LayerCandidate {
    double distance;
    int state;
  };
  /// One refit pass's estimate at a hit.
  struct PassEstimate {
    std::array<double, 2> point; ///< {v, z}
    double slope;
    double positionVariance;
    double slopeVariance;
  };
  /// Working space of FilterTracker and FilterOnly, kept between calls so that growing and
  /// refitting candidates does not allocate.
  struct FilterScratch {
    std::vector<int> examined;
    std::vector<LayerCandidate> candidates;
    std::vector<int> flagged;
    std::vector<std::pair<std::size_t, std::size_t>> layers;
    std::vector<PassEstimate> forward;
    std::vector<PassEstimate> backward;
  };
  FilterScratch fScratch;

  /// Masks and tables of the candidates of earlier search cycles, handed out again to new
  /// seeds so that seeding does not allocate once a search is under way.
  struct SpareCandidates {
    std::vector<HitMask> masks;
    std::vector<HitTable> tables;
  };
  SpareCandidates fSpare;
  /// A mask of n zeros, from the spare ones when there is one.
  HitMask SpareMask(std::size_t n);
  /// A copy of `table`, into a spare table when there is one.
  HitTable SpareTable(const HitTable& table);
  /// Moves the candidates' masks and tables to the spare ones and empties the lists.
  void Recycle(std::vector<HitMask>& trkHits, std::vector<HitTable>& trkTrajs,
               std::vector<HitTable>& trkDirs);
  /// Memory held by the spare masks and tables.
  std::size_t SpareBytes() const;

  std::vector<HitInfo> fPlaneHits; ///< fSliceChans, flat
  std::vector<HitInfo> fCellHits;  ///< fSliceChansCellSort, flat
  bool fPlaneHitsSorted = false;   ///< whether fPlaneHits is in plane order
  bool fCellHitsSorted = false;    ///< whether fCellHits is in cell order
};

} // namespace trk

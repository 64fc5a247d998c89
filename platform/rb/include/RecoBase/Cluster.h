#pragma once

#include "Geometry/View.h"
#include "RecoBase/CellHit.h"
#include "TVector3.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "canvas/Utilities/TypeName.h"

#include <vector>

template <class T> struct DictionaryAccess;

namespace rb {

/// How a cluster averages its hits' positions and times.
enum AveragingScheme {
  kByClusterWeightOnly = 0, ///< by the weights given to Add
  kByEnergy = 1             ///< by weight times the hit's energy (calib::LightModel at W)
};

/// Value of MinPlane for a view without hits (MaxPlane gives 0 then).
inline constexpr unsigned int kNoPlane = 0xFFFFFFFFu;

/// A group of cell hits (a slice or a cluster), kept per view in insertion order with one
/// weight per hit, an identifier and a noise flag. A 2-D cluster (view kX or kY) takes only
/// hits of its view; a 3-D one (kXorY) takes both.
///
/// Positions come from the geometry service (art::ServiceHandle<geo::Geometry>): a hit sits at
/// its cell's centre, except along the cell, where W() estimates it. Conventions:
/// - Cell(i) counts the X hits first, then the Y hits.
/// - MinPlane/MaxPlane of a view without hits are kNoPlane and 0.
/// - MeanXYZ: x from X hits, y from Y hits, z from all hits; a coordinate without hits is 0
///   (so an empty cluster gives (0, 0, 0)); when the weights of a coordinate sum to 0 the
///   plain mean is used. MeanTNS likewise (0 for an empty cluster).
/// - MinXYZ/MaxXYZ: extremes of the cell centres, x over X hits, y over Y hits, z over all;
///   0 for a coordinate without hits.
/// - Hit energy (kByEnergy, TotalGeV): calib::LightModel's EnergyFromPE at this class's own
///   estimate of W (an override of W in a derived class does not change the energies).
/// A hit Ptr that cannot be resolved raises the framework's exception.
class Cluster {
public:
  /// An empty 3-D cluster with identifier 0.
  Cluster() = default;
  /// An empty cluster of `view` (kX, kY or kXorY).
  explicit Cluster(geo::View_t view, int id = 0);
  /// A 3-D cluster of `cells`, each with weight 1 (each hit goes to the list of its view).
  explicit Cluster(art::PtrVector<CellHit> const& cells, int id = 0);
  /// A cluster of `view` holding `cells` with weight 1.
  Cluster(geo::View_t view, art::PtrVector<CellHit> const& cells, int id = 0);
  virtual ~Cluster() = default;
  Cluster(Cluster const&) = default;
  Cluster& operator=(Cluster const&) = default;
  Cluster(Cluster&&) = default;
  Cluster& operator=(Cluster&&) = default;

  /// Appends a hit to the list of its view with a weight. Throws cet::exception (category
  /// "Cluster") when a 2-D cluster is given a hit of the other view.
  void Add(art::Ptr<CellHit> const& cell, double weight = 1.0);
  /// Appends every hit of `cells` with weight 1.
  void Add(art::PtrVector<CellHit> const& cells);
  /// Removes every hit.
  void Clear();

  /// Number of X-view hits.
  unsigned int NXCell() const { return static_cast<unsigned int>(fXCell.size()); }
  /// Number of Y-view hits.
  unsigned int NYCell() const { return static_cast<unsigned int>(fYCell.size()); }
  /// Number of hits of a view; kXorY (the default) counts both.
  unsigned int NCell(geo::View_t view = geo::kXorY) const;
  /// The i-th X hit; throws cet::exception (category "Cluster") when i is not below NXCell().
  art::Ptr<CellHit> XCell(unsigned int i) const;
  /// The i-th Y hit; throws as XCell.
  art::Ptr<CellHit> YCell(unsigned int i) const;
  /// The i-th hit of a view; kXorY counts as Cell(i).
  art::Ptr<CellHit> Cell(geo::View_t view, unsigned int i) const;
  /// The i-th hit over both views: X hits first, then Y hits; throws when i >= NCell().
  art::Ptr<CellHit> Cell(unsigned int i) const;
  /// Every hit, X hits then Y hits.
  art::PtrVector<CellHit> AllCells() const;
  /// The X hits in insertion order.
  art::PtrVector<CellHit> const& XCells() const { return fXCell; }
  /// The Y hits in insertion order.
  art::PtrVector<CellHit> const& YCells() const { return fYCell; }
  /// Weight of the i-th hit of a view (kXorY: over both views, as Cell(i)).
  double Weight(geo::View_t view, unsigned int i) const;

  /// Whether the cluster is a noise cluster.
  bool IsNoise() const { return fNoise; }
  /// Flags the cluster as noise (or not).
  void SetNoise(bool noise) { fNoise = noise; }
  /// Identifier.
  int ID() const { return fID; }
  /// Changes the identifier.
  void SetID(int id) { fID = id; }
  /// The cluster's view (kXorY for a 3-D cluster).
  geo::View_t View() const { return fView; }
  /// Whether the cluster spans both views.
  bool Is3D() const { return fView == geo::kXorY; }

  /// Lowest plane of the hits of a view (kXorY: both); kNoPlane without hits.
  unsigned int MinPlane(geo::View_t view = geo::kXorY) const;
  /// Highest plane of the hits of a view (kXorY: both); 0 without hits.
  unsigned int MaxPlane(geo::View_t view = geo::kXorY) const;

  /// Weighted mean position (cm), see the class comment.
  TVector3 MeanXYZ(AveragingScheme scheme = kByClusterWeightOnly) const;
  /// Weighted mean hit time (ns); 0 for an empty cluster.
  double MeanTNS(AveragingScheme scheme = kByClusterWeightOnly) const;
  /// Lowest cell-centre coordinates (cm), see the class comment.
  TVector3 MinXYZ() const;
  /// Highest cell-centre coordinates (cm), see the class comment.
  TVector3 MaxXYZ() const;
  /// Sum of the hits' photo-electrons.
  double TotalPE() const;
  /// Sum of the hits' energies (GeV), each from its photo-electrons at its W.
  double TotalGeV() const;

  /// Estimated position of `hit` along its cell (cm from the cell centre, the local position of
  /// geo::CellGeo::GetCenter), from the hits of the other view: a straight-line fit of their
  /// measured coordinate against z (their plain mean when they lie in one plane), evaluated at
  /// the hit's z and clamped to the cell; 0 when the other view has no hits.
  virtual double W(CellHit const* hit) const;

protected:
  friend struct ::DictionaryAccess<Cluster>;
  geo::View_t fView = geo::kXorY;
  art::PtrVector<CellHit> fXCell;
  art::PtrVector<CellHit> fYCell;
  std::vector<double> fXWeights;
  std::vector<double> fYWeights;
  int fID = 0;
  bool fNoise = false;
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::Cluster);

/*
 * Implements rb::Cluster, which keeps each view's hits in fXCell/fYCell with a parallel weight
 * vector; Add and Clear keep each pair the same length. It also computes summaries of the hits
 * from the geometry service. PlaceOf turns a hit into its cell centre and half-length, and MeanOf
 * builds a weighted mean that falls back to a plain one. LineFit fits one view's cell centres as a
 * line in z, and HitEnergies combines the fits of both views with calib::LightModel to give each
 * hit an energy. MeanXYZ, MeanTNS (kByEnergy) and TotalGeV build one HitEnergies per call, while W
 * builds a single LineFit.
 */
#include "RecoBase/Cluster.h"

#include "Calibrator/LightModel.h"
#include "Geometry/CellGeo.h"
#include "Geometry/Geometry.h"
#include "Geometry/PlaneGeo.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "cetlib_except/exception.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace rb {
namespace {

/// Centre of a hit's cell; throws when the geometry has no such cell.
struct CellPlace {
  // Indexed 0, 1, 2 for x, y, z; callers pass axis 0 for X hits, 1 for Y hits and 2 for z.
  double center[3];
  double halfLength;
};

// The centre is read at local position 0.0 along the cell. halfLength later bounds AlongCell's
// clamp and is passed to EnergyFromPE.
CellPlace PlaceOf(geo::GeometryBase const& geometry, CellHit const& hit) {
  geo::CellGeo const* cell = geometry.Plane(hit.Plane())->Cell(hit.Cell());
  if (cell == nullptr)
    throw cet::exception("Cluster") << "hit in plane " << hit.Plane() << " cell " << hit.Cell()
                                    << ": the geometry has no such cell\n";
  CellPlace place{};
  cell->GetCenter(place.center, 0.0);
  place.halfLength = cell->HalfL();
  return place;
}

/// Accumulates a weighted mean that falls back to the plain mean when the weights sum to 0.
struct MeanOf {
  // Kept side by side so that Value can choose the fallback only after every hit has been seen.
  double weighted = 0, weights = 0, plain = 0;
  int count = 0;
  void Add(double value, double weight) {
    weighted += weight * value;
    weights += weight;
    plain += value;
    ++count;
  }
  double Value() const {
    if (count == 0)
      return 0;
    // Any sum of weights that is zero or negative uses the plain mean. Example: values 10 and 20
    // with weights 1 and 3 give 70/4 = 17.5; with weights 0 and 0 they give 30/2 = 15.
    if (weights > 0 && std::isfinite(weighted / weights))
      return weighted / weights;
    return plain / count;
  }
};

/// A straight line v(z) through the cell centres of one view's hits (v: the coordinate those
/// hits measure), by least squares; the plain mean of v when the hits lie in one plane.
struct LineFit {
  bool empty = true;
  double meanZ = 0, meanV = 0, slope = 0;

  // axis selects the measured coordinate, x (0) for X hits or y (1) for Y hits. Example: points
  // (z, v) = (0, 10) and (10, 30) give meanZ 5, meanV 20, spreadZ 50, covariance 100 and slope 2.
  LineFit(geo::GeometryBase const& geometry, art::PtrVector<CellHit> const& cells, int axis) {
    if (cells.empty())
      return;
    empty = false;
    std::vector<std::pair<double, double>> points; // (z, v)
    points.reserve(cells.size());
    for (auto const& cell : cells) {
      CellPlace const place = PlaceOf(geometry, *cell);
      points.emplace_back(place.center[2], place.center[axis]);
      meanZ += place.center[2];
      meanV += place.center[axis];
    }
    meanZ /= static_cast<double>(points.size());
    meanV /= static_cast<double>(points.size());
    double spreadZ = 0, covariance = 0;
    for (auto const& [z, v] : points) {
      spreadZ += (z - meanZ) * (z - meanZ);
      covariance += (z - meanZ) * (v - meanV);
    }
    // spreadZ is 0 when every hit shares one z, as for hits of one plane. The slope then stays 0
    // and the line is flat at meanV.
    if (spreadZ > 0)
      slope = covariance / spreadZ;
  }

  /// The position along the cell at `here` (cm from its centre, clamped to the cell), the
  /// line's value being the coordinate `along` of that cell's axis; 0 without hits.
  double AlongCell(CellPlace const& here, int along) const {
    if (empty)
      return 0;
    // Continuing the example, a cell at z 7.5 gets 20 + 2·2.5 = 25. If that cell's centre is 20
    // and its half-length 3, the offset of 5 is clamped to 3.
    double const estimate = meanV + slope * (here.center[2] - meanZ);
    return std::clamp(estimate - here.center[along], -here.halfLength, here.halfLength);
  }
};

/// The energy of hits at the clusters' base estimate of W, with both views' lines fitted once.
class HitEnergies {
public:
  // Both fits are made here once, so Of costs only one geometry lookup per hit. fGeometry is a
  // reference, so the caller's geometry handle must outlive this object.
  HitEnergies(geo::GeometryBase const& geometry, art::PtrVector<CellHit> const& xCells,
              art::PtrVector<CellHit> const& yCells)
      : fGeometry(geometry), fFitOfX(geometry, xCells, 0), fFitOfY(geometry, yCells, 1) {}

  double Of(CellHit const& hit) const {
    CellPlace const place = PlaceOf(fGeometry, hit);
    // An X-view cell runs along y, estimated from the Y hits; a Y-view cell along x.
    double const w =
        hit.View() == geo::kX ? fFitOfY.AlongCell(place, 1) : fFitOfX.AlongCell(place, 0);
    // w comes straight from the LineFit, not from the virtual W, so the result does not depend on
    // the dynamic type.
    return fLight.EnergyFromPE(hit.PE(), w, place.halfLength);
  }

private:
  geo::GeometryBase const& fGeometry;
  LineFit fFitOfX, fFitOfY;
  calib::LightModel fLight;
};

} // namespace

Cluster::Cluster(geo::View_t view, int id) : fView(view), fID(id) {}

// Each hit goes through the single-hit Add. A hit without a single view therefore throws during
// construction.
Cluster::Cluster(art::PtrVector<CellHit> const& cells, int id) : fView(geo::kXorY), fID(id) {
  Add(cells);
}

Cluster::Cluster(geo::View_t view, art::PtrVector<CellHit> const& cells, int id)
    : fView(view), fID(id) {
  Add(cells);
}

// The view check comes before any push_back, so a refused hit leaves both lists and both weight
// vectors unchanged.
void Cluster::Add(art::Ptr<CellHit> const& cell, double weight) {
  geo::View_t const view = cell->View();
  if (fView != geo::kXorY && view != fView)
    throw cet::exception("Cluster")
        << "cannot add a hit of view " << view << " (plane " << cell->Plane() << ", cell "
        << cell->Cell() << ") to a cluster of view " << fView << "\n";
  // Each hit and its weight are pushed together, keeping index i of fXCell matched to index i of
  // fXWeights. MeanXYZ and MeanTNS rely on that match.
  if (view == geo::kX) {
    fXCell.push_back(cell);
    fXWeights.push_back(weight);
  } else if (view == geo::kY) {
    fYCell.push_back(cell);
    fYWeights.push_back(weight);
  } else {
    throw cet::exception("Cluster")
        << "hit in plane " << cell->Plane() << " cell " << cell->Cell() << " has no single view\n";
  }
}

void Cluster::Add(art::PtrVector<CellHit> const& cells) {
  for (auto const& cell : cells)
    Add(cell, 1.0);
}

// Only the hits and weights go; fView, fID and fNoise are kept.
void Cluster::Clear() {
  fXCell.clear();
  fYCell.clear();
  fXWeights.clear();
  fYWeights.clear();
}

unsigned int Cluster::NCell(geo::View_t view) const {
  if (view == geo::kX)
    return NXCell();
  if (view == geo::kY)
    return NYCell();
  return NXCell() + NYCell();
}

art::Ptr<CellHit> Cluster::XCell(unsigned int i) const {
  if (i >= fXCell.size())
    throw cet::exception("Cluster")
        << "XCell(" << i << ") of a cluster with " << fXCell.size() << " X hits\n";
  return fXCell[i];
}

art::Ptr<CellHit> Cluster::YCell(unsigned int i) const {
  if (i >= fYCell.size())
    throw cet::exception("Cluster")
        << "YCell(" << i << ") of a cluster with " << fYCell.size() << " Y hits\n";
  return fYCell[i];
}

art::Ptr<CellHit> Cluster::Cell(geo::View_t view, unsigned int i) const {
  if (view == geo::kX)
    return XCell(i);
  if (view == geo::kY)
    return YCell(i);
  return Cell(i);
}

// Once i reaches the X count, the unsigned difference is the Y index. Example: with 3 X and 2 Y
// hits, Cell(4) is Y hit 1, while Cell(5) gives 2, which is not below 2, and throws.
art::Ptr<CellHit> Cluster::Cell(unsigned int i) const {
  if (i < fXCell.size())
    return fXCell[i];
  if (i - fXCell.size() < fYCell.size())
    return fYCell[i - fXCell.size()];
  throw cet::exception("Cluster") << "Cell(" << i << ") of a cluster with " << NCell() << " hits\n";
}

art::PtrVector<CellHit> Cluster::AllCells() const {
  art::PtrVector<CellHit> all;
  all.reserve(fXCell.size() + fYCell.size());
  for (auto const& cell : fXCell)
    all.push_back(cell);
  for (auto const& cell : fYCell)
    all.push_back(cell);
  return all;
}

// A kX or kY index out of range falls past the kXorY branch to the throw.
double Cluster::Weight(geo::View_t view, unsigned int i) const {
  if (view == geo::kX && i < fXWeights.size())
    return fXWeights[i];
  if (view == geo::kY && i < fYWeights.size())
    return fYWeights[i];
  if (view == geo::kXorY) {
    if (i < fXWeights.size())
      return fXWeights[i];
    if (i - fXWeights.size() < fYWeights.size())
      return fYWeights[i - fXWeights.size()];
  }
  throw cet::exception("Cluster") << "Weight(" << view << ", " << i << ") out of range\n";
}

// A view other than kX or kY, such as kXorY, scans both lists.
unsigned int Cluster::MinPlane(geo::View_t view) const {
  unsigned int lowest = kNoPlane;
  if (view != geo::kY)
    for (auto const& cell : fXCell)
      lowest = std::min<unsigned int>(lowest, cell->Plane());
  if (view != geo::kX)
    for (auto const& cell : fYCell)
      lowest = std::min<unsigned int>(lowest, cell->Plane());
  return lowest;
}

unsigned int Cluster::MaxPlane(geo::View_t view) const {
  unsigned int highest = 0;
  if (view != geo::kY)
    for (auto const& cell : fXCell)
      highest = std::max<unsigned int>(highest, cell->Plane());
  if (view != geo::kX)
    for (auto const& cell : fYCell)
      highest = std::max<unsigned int>(highest, cell->Plane());
  return highest;
}

// X hits feed x and z, and Y hits feed y and z, so z is averaged over every hit with the same
// weights. A coordinate whose MeanOf saw no hit yields 0.
TVector3 Cluster::MeanXYZ(AveragingScheme scheme) const {
  art::ServiceHandle<geo::Geometry> geometry;
  std::optional<HitEnergies> energies;
  if (scheme == kByEnergy)
    energies.emplace(*geometry, fXCell, fYCell);
  MeanOf x, y, z;
  auto const visit = [&](art::PtrVector<CellHit> const& cells, std::vector<double> const& weights,
                         MeanOf& transverse, int axis) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      CellHit const& hit = *cells[i];
      CellPlace const place = PlaceOf(*geometry, hit);
      double weight = weights[i];
      if (energies)
        weight *= energies->Of(hit);
      transverse.Add(place.center[axis], weight);
      z.Add(place.center[2], weight);
    }
  };
  visit(fXCell, fXWeights, x, 0);
  visit(fYCell, fYWeights, y, 1);
  return TVector3(x.Value(), y.Value(), z.Value());
}

double Cluster::MeanTNS(AveragingScheme scheme) const {
  MeanOf time;
  // The geometry service is obtained only for kByEnergy, since times come from the hits
  // themselves. Because it is declared before energies, it is destroyed after the HitEnergies that
  // refers to it.
  std::optional<art::ServiceHandle<geo::Geometry>> geometry;
  std::optional<HitEnergies> energies;
  if (scheme == kByEnergy) {
    geometry.emplace();
    energies.emplace(**geometry, fXCell, fYCell);
  }
  auto const visit = [&](art::PtrVector<CellHit> const& cells, std::vector<double> const& weights) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      CellHit const& hit = *cells[i];
      double weight = weights[i];
      if (energies)
        weight *= energies->Of(hit);
      time.Add(hit.TNS(), weight);
    }
  };
  visit(fXCell, fXWeights);
  visit(fYCell, fYWeights);
  return time.Value();
}

TVector3 Cluster::MinXYZ() const {
  art::ServiceHandle<geo::Geometry> geometry;
  // Any real cell centre replaces the infinite start value. Coordinates that no hit touched stay
  // infinite and are reset to 0 below.
  double const none = std::numeric_limits<double>::infinity();
  double lowest[3] = {none, none, none};
  for (auto const& cell : fXCell) {
    CellPlace const place = PlaceOf(*geometry, *cell);
    lowest[0] = std::min(lowest[0], place.center[0]);
    lowest[2] = std::min(lowest[2], place.center[2]);
  }
  for (auto const& cell : fYCell) {
    CellPlace const place = PlaceOf(*geometry, *cell);
    lowest[1] = std::min(lowest[1], place.center[1]);
    lowest[2] = std::min(lowest[2], place.center[2]);
  }
  for (double& value : lowest)
    if (value == none)
      value = 0;
  return TVector3(lowest[0], lowest[1], lowest[2]);
}

TVector3 Cluster::MaxXYZ() const {
  art::ServiceHandle<geo::Geometry> geometry;
  // The mirror of MinXYZ, with negative infinity as the start value.
  double const none = -std::numeric_limits<double>::infinity();
  double highest[3] = {none, none, none};
  for (auto const& cell : fXCell) {
    CellPlace const place = PlaceOf(*geometry, *cell);
    highest[0] = std::max(highest[0], place.center[0]);
    highest[2] = std::max(highest[2], place.center[2]);
  }
  for (auto const& cell : fYCell) {
    CellPlace const place = PlaceOf(*geometry, *cell);
    highest[1] = std::max(highest[1], place.center[1]);
    highest[2] = std::max(highest[2], place.center[2]);
  }
  for (double& value : highest)
    if (value == none)
      value = 0;
  return TVector3(highest[0], highest[1], highest[2]);
}

double Cluster::TotalPE() const {
  double sum = 0;
  for (auto const& cell : fXCell)
    sum += cell->PE();
  for (auto const& cell : fYCell)
    sum += cell->PE();
  return sum;
}

double Cluster::TotalGeV() const {
  // An empty cluster returns before the geometry service is obtained or any fit is made.
  if (NCell() == 0)
    return 0;
  art::ServiceHandle<geo::Geometry> geometry;
  HitEnergies const energies(*geometry, fXCell, fYCell);
  double sum = 0;
  // X hits are summed first, then Y hits; the fits are shared by both views.
  for (auto const* cells : {&fXCell, &fYCell})
    for (auto const& cell : *cells)
      sum += energies.Of(*cell);
  return sum;
}

double Cluster::W(CellHit const* hit) const {
  if (hit == nullptr)
    throw cet::exception("Cluster") << "W() of a null hit\n";
  // An X-view cell runs along y, so both the fit axis and the along-cell axis are 1 for an X hit
  // and 0 for a Y hit.
  bool const isX = hit->View() == geo::kX;
  art::PtrVector<CellHit> const& others = isX ? fYCell : fXCell;
  // Returns before the geometry service is touched when the other view has no hits.
  if (others.empty())
    return 0;
  art::ServiceHandle<geo::Geometry> geometry;
  // The line is refitted on every call. Code that needs W for many hits of one cluster pays one
  // fit per hit.
  return LineFit(*geometry, others, isX ? 1 : 0).AlongCell(PlaceOf(*geometry, *hit), isX ? 1 : 0);
}

} // namespace rb

/*
 * Turns a DetectorDescription into the detector's planes and cells and answers lookups on them.
 * Every load, by id or by description, ends in LoadDescription, which validates the description,
 * stores it, rebuilds fPlanes with Build and takes a fresh serial from a counter shared by every
 * instance. A load that throws first leaves the previous description, planes and serial in place.
 * The lookups read only fPlanes and fDescription.
 */
#include "Geometry/GeometryBase.h"

#include "TVector3.h"
#include "cetlib_except/exception.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace geo {

GeometryBase::GeometryBase(veskdaq::cnv::DetId detId) {
  LoadDetector(detId);
}

GeometryBase::GeometryBase(DetectorDescription const& description) {
  LoadDescription(description);
}

// Throws before touching any state when the file cannot be read or names another detector, so the
// loaded detector stays as it was.
void GeometryBase::LoadDetector(veskdaq::cnv::DetId detId) {
  DetectorDescription description =
      DetectorDescription::ReadFile(DetectorDescription::FileFor(detId));
  if (description.detId != detId)
    throw cet::exception("Geometry")
        << "description file " << DetectorDescription::FileFor(detId) << " describes detector id "
        << description.detId << ", not " << detId << "\n";
  LoadDescription(description);
}

void GeometryBase::LoadDescription(DetectorDescription const& description) {
  // A plane pitch below the cell depth would let neighbouring planes overlap in z.
  if (description.planes == 0 || description.cellsX == 0 || description.cellsY == 0 ||
      !(description.cellWidth > 0) || !(description.cellDepth > 0) ||
      !(description.planePitch >= description.cellDepth))
    throw cet::exception("Geometry") << "detector description '" << description.name
                                     << "' needs planes and cells, a positive cell width and depth"
                                     << " and a plane pitch of at least the cell depth\n";
  // Build and the size methods read fDescription, so it must be stored before Build runs.
  fDescription = description;
  Build();
  // One counter serves all instances, so two geometries, or two loads of the same detector, never
  // share a serial; the first load in the process gets 1.
  static std::atomic<std::uint64_t> loads{0};
  fLoadSerial = ++loads;
}

void GeometryBase::Build() {
  DetectorDescription const& d = fDescription;
  double const halfWidth = DetHalfWidth();
  double const halfHeight = DetHalfHeight();
  fPlanes.clear();
  fPlanes.reserve(d.planes);
  for (unsigned int p = 0; p < d.planes; ++p) {
    // Even planes take the first view and odd planes the other; a plane centres at (p + 0.5)
    // pitches, so with a 6.6 cm pitch plane 0 sits at z = 3.3 and plane 1 at z = 9.9.
    View_t const view = (p % 2 == 0) ? d.firstView : (d.firstView == kX ? kY : kX);
    unsigned int const ncells = view == kX ? d.cellsX : d.cellsY;
    double const z = (p + 0.5) * d.planePitch;
    double const halfSpan = view == kX ? halfWidth : halfHeight;
    double const halfLength = view == kX ? halfHeight : halfWidth;
    std::vector<CellGeo> cells;
    cells.reserve(ncells);
    for (unsigned int c = 0; c < ncells; ++c) {
      // Cells tile the measured coordinate upward from -halfSpan, and each cell's half length
      // spans the other detector dimension. Example: 96 cells of 3.9 cm give halfSpan 187.2 and
      // cell 0 centred at -185.25.
      double const v = (c + 0.5) * d.cellWidth - halfSpan;
      cells.emplace_back(view, view == kX ? v : 0.0, view == kX ? 0.0 : v, z, 0.5 * d.cellWidth,
                         halfLength, 0.5 * d.cellDepth);
    }
    fPlanes.emplace_back(view, z, std::move(cells));
  }
}

const PlaneGeo* GeometryBase::Plane(unsigned int p) const {
  if (p >= fPlanes.size())
    throw cet::exception("Geometry")
        << "plane " << p << " does not exist: detector '" << fDescription.name << "' has "
        << fPlanes.size() << " planes\n";
  return &fPlanes[p];
}

unsigned int GeometryBase::NextPlaneInView(unsigned int p, int d) const {
  // Only the sign of d counts; a p past the last plane gives kPLANE_NOT_FOUND rather than
  // throwing.
  if (d == 0)
    throw cet::exception("Geometry")
        << "NextPlaneInView(" << p << ", 0): the direction must be positive or negative\n";
  if (p >= fPlanes.size())
    return kPLANE_NOT_FOUND;
  View_t const view = fPlanes[p].View();
  if (d > 0) {
    for (std::size_t q = p + 1; q < fPlanes.size(); ++q)
      if (fPlanes[q].View() == view)
        return static_cast<unsigned int>(q);
  } else {
    // Decrementing inside the test starts the scan at p - 1 and stops after plane 0 without
    // wrapping the unsigned index.
    for (std::size_t q = p; q-- > 0;)
      if (fPlanes[q].View() == view)
        return static_cast<unsigned int>(q);
  }
  return kPLANE_NOT_FOUND;
}

unsigned int GeometryBase::FirstPlaneInView(View_t view) const {
  for (std::size_t q = 0; q < fPlanes.size(); ++q)
    if (fPlanes[q].View() == view)
      return static_cast<unsigned int>(q);
  return kPLANE_NOT_FOUND;
}

double GeometryBase::DetHalfWidth() const {
  // Both transverse sizes use cellWidth; width and height differ only through cellsX and cellsY.
  return 0.5 * fDescription.cellsX * fDescription.cellWidth;
}

double GeometryBase::DetHalfHeight() const {
  return 0.5 * fDescription.cellsY * fDescription.cellWidth;
}

double GeometryBase::DetLength() const {
  return fDescription.planes * fDescription.planePitch;
}

TVector3 GeometryBase::TarvBeamDirection() const {
  return TVector3(fDescription.beamDirection[0], fDescription.beamDirection[1],
                  fDescription.beamDirection[2]);
}

int GeometryBase::CellAt(unsigned int p, double v) const {
  if (p >= fPlanes.size() || !std::isfinite(v))
    return -1;
  PlaneGeo const& plane = fPlanes[p];
  double const halfSpan = plane.View() == kX ? DetHalfWidth() : DetHalfHeight();
  if (v < -halfSpan || v > halfSpan)
    return -1;
  // Example: halfSpan 187.2 and width 3.9 send v = 0 to floor(48.0) = 48, and v = -183.3, the edge
  // between cells 0 and 1, to cell 1.
  auto const cell = static_cast<long>(std::floor((v + halfSpan) / fDescription.cellWidth));
  // v exactly on the upper edge belongs to the last cell.
  return static_cast<int>(std::min<long>(cell, static_cast<long>(plane.Ncells()) - 1));
}

} // namespace geo

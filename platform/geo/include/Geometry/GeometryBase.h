#pragma once

#include "Geometry/DetectorDescription.h"
#include "Geometry/PlaneGeo.h"
#include "Geometry/View.h"
#include "veskdaq/cnv/DetId.h"

#include <cstdint>
#include <vector>

class TVector3;

namespace geo {

/// Returned by GeometryBase::NextPlaneInView when there is no further plane of the view.
inline constexpr unsigned int kPLANE_NOT_FOUND = 999000;

/// The geometry of one detector as planes of cells (positions in cm, z along the beam).
/// The detector can be changed with LoadDetector (e.g. between runs); plane and cell objects
/// handed out before are invalidated then.
class GeometryBase {
public:
  /// The geometry of a detector read from its description file in the data folder.
  explicit GeometryBase(veskdaq::cnv::DetId detId);
  /// The geometry of an explicit description (e.g. one read from a file elsewhere).
  explicit GeometryBase(DetectorDescription const& description);
  virtual ~GeometryBase() = default;

  /// Replaces the detector by the one of `detId` (read from its description file).
  void LoadDetector(veskdaq::cnv::DetId detId);
  /// Replaces the detector by an explicit description (validated as the file reader does).
  void LoadDescription(DetectorDescription const& description);

  /// Identity of the current detector.
  veskdaq::cnv::DetId DetId() const { return fDescription.detId; }
  /// A number that names the detector as loaded now: every load (construction, LoadDetector,
  /// LoadDescription) of any geometry in the process gets a new one, so that tables kept by
  /// this number are never served for another detector.
  std::uint64_t LoadSerial() const { return fLoadSerial; }
  /// The description the planes were built from.
  DetectorDescription const& Description() const { return fDescription; }
  /// Number of planes.
  unsigned int NPlanes() const { return static_cast<unsigned int>(fPlanes.size()); }
  /// Plane p; throws cet::exception (category "Geometry") when p is not below NPlanes().
  const PlaneGeo* Plane(unsigned int p) const;
  /// The next plane after p (d > 0) or before p (d < 0) of the same view as p, or
  /// kPLANE_NOT_FOUND (999000) when there is none or p is not a plane. d == 0 throws
  /// cet::exception (category "Geometry").
  unsigned int NextPlaneInView(unsigned int p, int d = +1) const;
  /// The first (lowest-numbered) plane of a view (kX or kY), or kPLANE_NOT_FOUND.
  unsigned int FirstPlaneInView(View_t view) const;
  /// The detector spans x in [-DetHalfWidth(), DetHalfWidth()] (cm).
  double DetHalfWidth() const;
  /// The detector spans y in [-DetHalfHeight(), DetHalfHeight()] (cm).
  double DetHalfHeight() const;
  /// The detector spans z in [0, DetLength()] (cm).
  double DetLength() const;
  /// Unit vector of the beam direction in detector coordinates.
  TVector3 TarvBeamDirection() const;
  /// The cell of plane p that contains the measured coordinate v (x for X planes, y for Y
  /// planes), or -1 when v lies outside the plane or p is not a plane.
  int CellAt(unsigned int p, double v) const;

private:
  void Build();

  DetectorDescription fDescription;
  std::vector<PlaneGeo> fPlanes;
  std::uint64_t fLoadSerial = 0;
};

} // namespace geo

#pragma once

#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace rb {

/// An interaction point: position (cm) and time (ns).
class Vertex {
public:
  /// The origin at time 0.
  Vertex() = default;
  /// The point (x, y, z) at time t.
  Vertex(double x, double y, double z, double t) : fX(x), fY(y), fZ(z), fT(t) {}

  /// Position (cm) and time (ns).
  double GetX() const { return fX; }
  double GetY() const { return fY; }
  double GetZ() const { return fZ; }
  double GetT() const { return fT; }
  /// Writes x, y, z to xyz[0..2].
  void GetXYZ(double* xyz) const {
    xyz[0] = fX;
    xyz[1] = fY;
    xyz[2] = fZ;
  }

private:
  friend struct ::DictionaryAccess<Vertex>;
  double fX = 0;
  double fY = 0;
  double fZ = 0;
  double fT = 0;
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::Vertex);

#pragma once

#include "canvas/Utilities/TypeName.h"

#include <cstdint>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's private members.
template <class T> struct DictionaryAccess;

namespace geo {

/// A detector channel named by plane and cell, ordered by plane then cell (the key order of
/// per-channel maps).
class OfflineChan {
public:
  /// Plane 0, cell 0.
  OfflineChan() = default;
  /// The channel (plane, cell).
  OfflineChan(std::uint16_t plane, std::uint16_t cell) : fPlane(plane), fCell(cell) {}

  /// Plane number.
  std::uint16_t Plane() const { return fPlane; }
  /// Cell number within the plane.
  std::uint16_t Cell() const { return fCell; }
  /// Changes the plane number.
  void SetPlane(std::uint16_t plane) { fPlane = plane; }
  /// Changes the cell number.
  void SetCell(std::uint16_t cell) { fCell = cell; }

  /// Strict weak order: by plane, then by cell.
  bool operator<(OfflineChan const& other) const {
    return fPlane != other.fPlane ? fPlane < other.fPlane : fCell < other.fCell;
  }
  /// Same plane and same cell.
  bool operator==(OfflineChan const& other) const = default;

private:
  friend struct ::DictionaryAccess<OfflineChan>;
  std::uint16_t fPlane = 0;
  std::uint16_t fCell = 0;
};

} // namespace geo

ART_DECLARE_TYPE_NAME(geo::OfflineChan);

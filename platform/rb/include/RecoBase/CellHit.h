#pragma once

#include "Geometry/OfflineChan.h"
#include "Geometry/View.h"
#include "canvas/Utilities/TypeName.h"

#include <cstdint>

template <class T> struct DictionaryAccess;

namespace rb {

/// A hit of one detector cell: where (plane, cell, view), how much light (photo-electrons and
/// ADC) and when (ns).
class CellHit {
public:
  /// An empty hit: plane 0, cell 0, view kX, no light, time 0.
  CellHit() = default;
  /// A hit of cell (plane, cell) in `view` with `pe` photo-electrons, pulse height `adc` and
  /// time `tns` (ns).
  CellHit(std::uint16_t plane, std::uint16_t cell, geo::View_t view, float pe, std::int16_t adc,
          float tns, bool goodTiming = true)
      : fPlane(plane), fCell(cell), fView(view), fPE(pe), fADC(adc), fTNS(tns),
        fGoodTiming(goodTiming) {}

  /// Plane number.
  std::uint16_t Plane() const { return fPlane; }
  /// Cell number within the plane.
  std::uint16_t Cell() const { return fCell; }
  /// View of the hit's plane (kX or kY).
  geo::View_t View() const { return fView; }
  /// Photo-electrons.
  float PE() const { return fPE; }
  /// Pulse height (ADC counts).
  std::int16_t ADC() const { return fADC; }
  /// Hit time (ns).
  float TNS() const { return fTNS; }
  /// Whether the time is trustworthy.
  bool GoodTiming() const { return fGoodTiming; }
  /// The hit's channel.
  geo::OfflineChan OfflineChan() const { return geo::OfflineChan(fPlane, fCell); }

  /// Setters of the members above.
  void SetPlane(std::uint16_t plane) { fPlane = plane; }
  void SetCell(std::uint16_t cell) { fCell = cell; }
  void SetView(geo::View_t view) { fView = view; }
  void SetPE(float pe) { fPE = pe; }
  void SetADC(std::int16_t adc) { fADC = adc; }
  void SetTNS(float tns, bool goodTiming = true) {
    fTNS = tns;
    fGoodTiming = goodTiming;
  }

  /// Same channel, light and time.
  bool operator==(CellHit const&) const = default;

private:
  friend struct ::DictionaryAccess<CellHit>;
  std::uint16_t fPlane = 0;
  std::uint16_t fCell = 0;
  geo::View_t fView = geo::kX;
  float fPE = 0;
  std::int16_t fADC = 0;
  float fTNS = 0;
  bool fGoodTiming = true;
};

} // namespace rb

ART_DECLARE_TYPE_NAME(rb::CellHit);

#pragma once
// Marker attributes of drawable objects (ROOT's TAttMarker, class version 2).

#include "Rtypes.h"

namespace root {
template <class T> class MemberTable;
} // namespace root

/// Marker colour, style and size. On file: ROOT's TAttMarker record (see Members).
class TAttMarker {
public:
  /// Colour 1, style 1, size 1.
  TAttMarker() = default;
  TAttMarker(Color_t color, Style_t style, Size_t size)
      : fMarkerColor(color), fMarkerStyle(style), fMarkerSize(size) {}
  virtual ~TAttMarker() = default;

  /// Marker colour, style and size.
  virtual Color_t GetMarkerColor() const { return fMarkerColor; }
  virtual Style_t GetMarkerStyle() const { return fMarkerStyle; }
  virtual Size_t GetMarkerSize() const { return fMarkerSize; }
  /// Sets the marker colour, style or size.
  virtual void SetMarkerColor(Color_t color) { fMarkerColor = color; }
  virtual void SetMarkerStyle(Style_t style) { fMarkerStyle = style; }
  virtual void SetMarkerSize(Size_t size) { fMarkerSize = size; }

  /// How the class is stored (written and read through its StreamerInfo record).
  static const root::MemberTable<TAttMarker>& Members();

protected:
  Color_t fMarkerColor = 1; ///< marker colour
  Style_t fMarkerStyle = 1; ///< marker style
  Size_t fMarkerSize = 1;   ///< marker size
};

#pragma once
// Marker attributes of drawable objects (ROOT's TAttMarker, class version 2).

#include "Rtypes.h"

namespace root {
class ReadBuffer;
class WriteBuffer;
} // namespace root

/// Marker colour, style and size. On file: header (version 2), i16 colour, i16 style, f32 size.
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

  /// Writes the TAttMarker record.
  void WriteAttMarker(root::WriteBuffer& buffer) const;
  /// Reads a TAttMarker record (versions 1 and 2).
  void ReadAttMarker(root::ReadBuffer& buffer);

protected:
  Color_t fMarkerColor = 1; ///< marker colour
  Style_t fMarkerStyle = 1; ///< marker style
  Size_t fMarkerSize = 1;   ///< marker size
};

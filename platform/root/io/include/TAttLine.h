#pragma once
// Line attributes of drawable objects (ROOT's TAttLine, class version 2).

#include "Rtypes.h"

namespace root {
template <class T> class MemberTable;
} // namespace root

/// Line colour, style and width. On file: ROOT's TAttLine record (see Members).
class TAttLine {
public:
  /// Colour 1, style 1, width 1.
  TAttLine() = default;
  TAttLine(Color_t color, Style_t style, Width_t width)
      : fLineColor(color), fLineStyle(style), fLineWidth(width) {}
  virtual ~TAttLine() = default;

  /// Line colour, style and width.
  virtual Color_t GetLineColor() const { return fLineColor; }
  virtual Style_t GetLineStyle() const { return fLineStyle; }
  virtual Width_t GetLineWidth() const { return fLineWidth; }
  /// Sets the line colour, style or width.
  virtual void SetLineColor(Color_t color) { fLineColor = color; }
  virtual void SetLineStyle(Style_t style) { fLineStyle = style; }
  virtual void SetLineWidth(Width_t width) { fLineWidth = width; }

  /// How the class is stored (written and read through its StreamerInfo record).
  static const root::MemberTable<TAttLine>& Members();

protected:
  Color_t fLineColor = 1; ///< line colour
  Style_t fLineStyle = 1; ///< line style
  Width_t fLineWidth = 1; ///< line width
};

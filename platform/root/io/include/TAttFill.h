#pragma once
// Fill-area attributes of drawable objects (ROOT's TAttFill, class version 2).

#include "Rtypes.h"

namespace root {
template <class T> class MemberTable;
} // namespace root

/// Fill colour and style. On file: ROOT's TAttFill record (see Members).
class TAttFill {
public:
  /// Colour 1, style 1001 (solid).
  TAttFill() = default;
  TAttFill(Color_t color, Style_t style) : fFillColor(color), fFillStyle(style) {}
  virtual ~TAttFill() = default;

  /// Fill colour and style.
  virtual Color_t GetFillColor() const { return fFillColor; }
  virtual Style_t GetFillStyle() const { return fFillStyle; }
  /// Sets the fill colour or style.
  virtual void SetFillColor(Color_t color) { fFillColor = color; }
  virtual void SetFillStyle(Style_t style) { fFillStyle = style; }

  /// How the class is stored (written and read through its StreamerInfo record).
  static const root::MemberTable<TAttFill>& Members();

protected:
  Color_t fFillColor = 1;    ///< fill colour
  Style_t fFillStyle = 1001; ///< fill style
};

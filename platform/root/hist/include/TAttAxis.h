#pragma once
// Axis drawing attributes (ROOT's TAttAxis, class version 4).

#include "Rtypes.h"

namespace root {
template <class T> class MemberTable;
} // namespace root

/// Divisions, colours, fonts, sizes and offsets of an axis, with ROOT's default values.
/// On file: ROOT's TAttAxis record (see Members).
class TAttAxis {
public:
  TAttAxis() = default;
  virtual ~TAttAxis() = default;

  /// The drawing attributes.
  virtual Int_t GetNdivisions() const { return fNdivisions; }
  virtual Color_t GetAxisColor() const { return fAxisColor; }
  virtual Color_t GetLabelColor() const { return fLabelColor; }
  virtual Style_t GetLabelFont() const { return fLabelFont; }
  virtual Float_t GetLabelOffset() const { return fLabelOffset; }
  virtual Float_t GetLabelSize() const { return fLabelSize; }
  virtual Float_t GetTickLength() const { return fTickLength; }
  virtual Float_t GetTitleOffset() const { return fTitleOffset; }
  virtual Float_t GetTitleSize() const { return fTitleSize; }
  virtual Color_t GetTitleColor() const { return fTitleColor; }
  virtual Style_t GetTitleFont() const { return fTitleFont; }

  /// Number of divisions (negated when `optimize` is off, as ROOT stores it).
  virtual void SetNdivisions(Int_t divisions, Bool_t optimize = kTRUE);
  /// Sets one drawing attribute.
  virtual void SetAxisColor(Color_t color) { fAxisColor = color; }
  virtual void SetLabelColor(Color_t color) { fLabelColor = color; }
  virtual void SetLabelFont(Style_t font) { fLabelFont = font; }
  virtual void SetLabelOffset(Float_t offset) { fLabelOffset = offset; }
  virtual void SetLabelSize(Float_t size) { fLabelSize = size; }
  virtual void SetTickLength(Float_t length) { fTickLength = length; }
  virtual void SetTickSize(Float_t length) { fTickLength = length; }
  virtual void SetTitleOffset(Float_t offset) { fTitleOffset = offset; }
  virtual void SetTitleSize(Float_t size) { fTitleSize = size; }
  virtual void SetTitleColor(Color_t color) { fTitleColor = color; }
  virtual void SetTitleFont(Style_t font) { fTitleFont = font; }

  /// How the class is stored (written and read through its StreamerInfo record).
  static const root::MemberTable<TAttAxis>& Members();

protected:
  Int_t fNdivisions = 510;       ///< 10000 n3 + 100 n2 + n1 (negative: no optimisation)
  Color_t fAxisColor = 1;        ///< colour of the axis line
  Color_t fLabelColor = 1;       ///< colour of the labels
  Style_t fLabelFont = 42;       ///< font of the labels
  Float_t fLabelOffset = 0.005f; ///< offset of the labels
  Float_t fLabelSize = 0.035f;   ///< size of the labels
  Float_t fTickLength = 0.03f;   ///< length of the tick marks
  Float_t fTitleOffset = 1.0f;   ///< offset of the title
  Float_t fTitleSize = 0.035f;   ///< size of the title
  Color_t fTitleColor = 1;       ///< colour of the title
  Style_t fTitleFont = 42;       ///< font of the title
};

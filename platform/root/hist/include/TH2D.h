#pragma once
// Two-dimensional histogram with double precision bin contents.

#include "TH2.h"
#include "root/detail/HistogramStorage.h"

#include <memory>

/// ROOT's TH2D (class version 4): a TH2 whose cells are Double_t (stored as ROOT's TArrayD).
class TH2D : public root::detail::HistogramStorage<TH2, Double_t> {
public:
  /// One bin over [0, 1] on each axis; not attached to any directory (used when reading).
  TH2D();
  /// Uniform bins on both axes; attaches to the current directory.
  TH2D(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
       Double_t ylow, Double_t yup);
  /// Variable x bins, uniform y bins.
  TH2D(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
       Double_t ylow, Double_t yup);
  /// Uniform x bins, variable y bins.
  TH2D(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
       const Double_t* ybins);
  /// Variable bins on both axes.
  TH2D(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
       const Double_t* ybins);
  TH2D(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
       const Float_t* ybins);
  /// Copy; attaches to the current directory like a new histogram.
  TH2D(const TH2D& other);
  ~TH2D() override;

  const char* ClassName() const override { return "TH2D"; }
  TObject* Clone(const char* newname = "") const override;
  /// Reads the members of a TH2D record of class version `version` (whose header was read).
  static std::unique_ptr<TObject> ReadRecord(root::ReadBuffer& buffer, int version);
};

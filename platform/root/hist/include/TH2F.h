#pragma once
// Two-dimensional histogram with single precision bin contents.

#include "TH2.h"
#include "root/detail/HistogramStorage.h"

#include <memory>

/// ROOT's TH2F (class version 4): a TH2 whose cells are Float_t (stored as ROOT's TArrayF).
class TH2F : public root::detail::HistogramStorage<TH2, Float_t> {
public:
  /// One bin over [0, 1] on each axis; not attached to any directory (used when reading).
  TH2F();
  /// Uniform bins on both axes; attaches to the current directory.
  TH2F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
       Double_t ylow, Double_t yup);
  /// Variable x bins, uniform y bins.
  TH2F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
       Double_t ylow, Double_t yup);
  /// Uniform x bins, variable y bins.
  TH2F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup, Int_t nbinsy,
       const Double_t* ybins);
  /// Variable bins on both axes.
  TH2F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
       const Double_t* ybins);
  TH2F(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
       const Float_t* ybins);
  /// Copy; attaches to the current directory like a new histogram.
  TH2F(const TH2F& other);
  ~TH2F() override;

  const char* ClassName() const override { return "TH2F"; }
  TObject* Clone(const char* newname = "") const override;
  /// Reads the members of a TH2F record of class version `version` (whose header was read).
  static std::unique_ptr<TObject> ReadRecord(root::ReadBuffer& buffer, int version);
};

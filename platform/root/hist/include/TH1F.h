#pragma once
// One-dimensional histogram with single precision bin contents.

#include "TH1.h"
#include "root/detail/HistogramStorage.h"

#include <memory>

/// ROOT's TH1F (class version 3): a TH1 whose cells are Float_t (stored as ROOT's TArrayF).
class TH1F : public root::detail::HistogramStorage<TH1, Float_t> {
public:
  /// One bin over [0, 1]; not attached to any directory (used when reading).
  TH1F();
  /// nbinsx uniform bins over [xlow, xup); attaches to the current directory.
  TH1F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup);
  /// nbinsx variable bins with the nbinsx + 1 increasing edges xbins.
  TH1F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins);
  TH1F(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins);
  /// Copy; attaches to the current directory like a new histogram.
  TH1F(const TH1F& other);
  ~TH1F() override;

  const char* ClassName() const override { return "TH1F"; }
  TObject* Clone(const char* newname = "") const override;
  /// Reads the members of a TH1F record of class version `version` (whose header was read).
  static std::unique_ptr<TObject> ReadRecord(root::ReadBuffer& buffer, int version);
};

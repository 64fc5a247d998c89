#pragma once
// One-dimensional histogram with 32-bit integer bin contents.

#include "TH1.h"
#include "root/detail/HistogramStorage.h"

#include <memory>

/// ROOT's TH1I (class version 3): a TH1 whose cells are Int_t (stored as ROOT's TArrayI).
class TH1I : public root::detail::HistogramStorage<TH1, Int_t> {
public:
  /// One bin over [0, 1]; not attached to any directory (used when reading).
  TH1I();
  /// nbinsx uniform bins over [xlow, xup); attaches to the current directory.
  TH1I(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup);
  /// nbinsx variable bins with the nbinsx + 1 increasing edges xbins.
  TH1I(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins);
  TH1I(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins);
  /// Copy; attaches to the current directory like a new histogram.
  TH1I(const TH1I& other);
  ~TH1I() override;

  const char* ClassName() const override { return "TH1I"; }
  TObject* Clone(const char* newname = "") const override;
  /// Reads the members of a TH1I record of class version `version` (whose header was read).
  static std::unique_ptr<TObject> ReadRecord(root::ReadBuffer& buffer, int version);
};

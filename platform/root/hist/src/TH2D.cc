/*
 * Defines the TH2D constructors for every mix of fixed and variable x and y bin edges, plus Clone
 * and a file reader. The static registration maps "TH2D" to ReadRecord, which default-constructs
 * the histogram and then calls ReadMembers.
 */
#include "TH2D.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH2D", &TH2D::ReadRecord);
} // namespace

TH2D::TH2D() {
  // Sizes contents but skips AttachToCurrentDirectory, which the named constructors call with
  // kTRUE. ReadRecord therefore never passes through it.
  ResizeContents();
}

TH2D::TH2D(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
           Int_t nbinsy, Double_t ylow, Double_t yup)
    : HistogramStorage(name, title, nbinsx, xlow, xup, nbinsy, ylow, yup) {
  // Each named constructor calls ResizeContents after the HistogramStorage base is built, then
  // passes kTRUE to AttachToCurrentDirectory.
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2D::TH2D(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
           Double_t ylow, Double_t yup)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ylow, yup) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2D::TH2D(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
           Int_t nbinsy, const Double_t* ybins)
    : HistogramStorage(name, title, nbinsx, xlow, xup, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2D::TH2D(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
           const Double_t* ybins)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2D::TH2D(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
           const Float_t* ybins)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2D::TH2D(const TH2D& other) : HistogramStorage(other) {
  // A copy passes kFALSE instead of kTRUE and does not call ResizeContents.
  AttachToCurrentDirectory(kFALSE);
}

TH2D::~TH2D() = default;

TObject* TH2D::Clone(const char* newname) const {
  auto* copy = new TH2D(*this);
  // A null or empty newname leaves the copy with the name its copy constructor gave it.
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

std::unique_ptr<TObject> TH2D::ReadRecord(root::ReadBuffer& buffer, int version) {
  auto histogram = std::make_unique<TH2D>();
  histogram->ReadMembers(buffer, version);
  return histogram;
}

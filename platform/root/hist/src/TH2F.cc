/*
 * Defines the TH2F constructors for fixed or variable bin edges on each axis, plus Clone and a
 * file reader. The static registration ties "TH2F" to ReadRecord, which builds a default histogram
 * and then reads its members from the buffer.
 */
#include "TH2F.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH2F", &TH2F::ReadRecord);
} // namespace

TH2F::TH2F() {
  // Only the default constructor skips AttachToCurrentDirectory, so histograms built by ReadRecord
  // never go through it.
  ResizeContents();
}

TH2F::TH2F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
           Int_t nbinsy, Double_t ylow, Double_t yup)
    : HistogramStorage(name, title, nbinsx, xlow, xup, nbinsy, ylow, yup) {
  // ResizeContents follows the HistogramStorage base constructor, then AttachToCurrentDirectory
  // gets kTRUE. All five named constructors share this sequence.
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2F::TH2F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
           Double_t ylow, Double_t yup)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ylow, yup) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2F::TH2F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup,
           Int_t nbinsy, const Double_t* ybins)
    : HistogramStorage(name, title, nbinsx, xlow, xup, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2F::TH2F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins, Int_t nbinsy,
           const Double_t* ybins)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2F::TH2F(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins, Int_t nbinsy,
           const Float_t* ybins)
    : HistogramStorage(name, title, nbinsx, xbins, nbinsy, ybins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH2F::TH2F(const TH2F& other) : HistogramStorage(other) {
  // Copies pass kFALSE where the named constructors pass kTRUE, and they skip ResizeContents.
  AttachToCurrentDirectory(kFALSE);
}

TH2F::~TH2F() = default;

TObject* TH2F::Clone(const char* newname) const {
  auto* copy = new TH2F(*this);
  // With a null or empty newname, the clone keeps the name set by the copy constructor.
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

std::unique_ptr<TObject> TH2F::ReadRecord(root::ReadBuffer& buffer, int version) {
  auto histogram = std::make_unique<TH2F>();
  histogram->ReadMembers(buffer, version);
  return histogram;
}

/*
 * Defines the TH1I constructors, Clone and a file reader. A static registration maps the class
 * name "TH1I" to ReadRecord, which default-constructs a histogram and then calls ReadMembers on
 * it.
 */
#include "TH1I.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH1I", &TH1I::ReadRecord);
} // namespace

TH1I::TH1I() {
  // No AttachToCurrentDirectory call here, so histograms made by ReadRecord are never passed to
  // it.
  ResizeContents();
}

TH1I::TH1I(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup)
    : HistogramStorage(name, title, nbinsx, xlow, xup) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1I::TH1I(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1I::TH1I(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1I::TH1I(const TH1I& other) : HistogramStorage(other) {
  // A copy passes kFALSE rather than kTRUE and does not call ResizeContents.
  AttachToCurrentDirectory(kFALSE);
}

TH1I::~TH1I() = default;

TObject* TH1I::Clone(const char* newname) const {
  auto* copy = new TH1I(*this);
  // With a null or empty newname, the copy keeps the name its copy constructor gave it.
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

std::unique_ptr<TObject> TH1I::ReadRecord(root::ReadBuffer& buffer, int version) {
  auto histogram = std::make_unique<TH1I>();
  histogram->ReadMembers(buffer, version);
  return histogram;
}

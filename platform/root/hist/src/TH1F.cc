/*
 * Defines the TH1F constructors, Clone and a file reader. A static registration maps the class
 * name "TH1F" to ReadRecord, which default-constructs a histogram and fills it through
 * ReadMembers.
 */
#include "TH1F.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH1F", &TH1F::ReadRecord);
} // namespace

TH1F::TH1F() {
  // Sizes contents without calling AttachToCurrentDirectory, so objects built by ReadRecord skip
  // that call.
  ResizeContents();
}

TH1F::TH1F(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup)
    : HistogramStorage(name, title, nbinsx, xlow, xup) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1F::TH1F(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1F::TH1F(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1F::TH1F(const TH1F& other) : HistogramStorage(other) {
  // Copies pass kFALSE where the named constructors pass kTRUE, and they skip ResizeContents.
  AttachToCurrentDirectory(kFALSE);
}

TH1F::~TH1F() = default;

TObject* TH1F::Clone(const char* newname) const {
  auto* copy = new TH1F(*this);
  // A null or empty newname keeps whatever name the copy constructor set.
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

std::unique_ptr<TObject> TH1F::ReadRecord(root::ReadBuffer& buffer, int version) {
  auto histogram = std::make_unique<TH1F>();
  histogram->ReadMembers(buffer, version);
  return histogram;
}

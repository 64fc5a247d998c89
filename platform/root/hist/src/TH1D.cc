/*
 * Defines the TH1D constructors, Clone and a file reader. A static registration maps the class
 * name "TH1D" to ReadRecord, which default-constructs a histogram and fills it through
 * ReadMembers.
 */
#include "TH1D.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH1D", &TH1D::ReadRecord);
} // namespace

TH1D::TH1D() {
  // Unlike the named constructors, this one never calls AttachToCurrentDirectory, so objects made
  // by ReadRecord skip that call.
  ResizeContents();
}

TH1D::TH1D(const char* name, const char* title, Int_t nbinsx, Double_t xlow, Double_t xup)
    : HistogramStorage(name, title, nbinsx, xlow, xup) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1D::TH1D(const char* name, const char* title, Int_t nbinsx, const Double_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1D::TH1D(const char* name, const char* title, Int_t nbinsx, const Float_t* xbins)
    : HistogramStorage(name, title, nbinsx, xbins) {
  ResizeContents();
  AttachToCurrentDirectory(kTRUE);
}

TH1D::TH1D(const TH1D& other) : HistogramStorage(other) {
  // A copy passes kFALSE instead of kTRUE and does not call ResizeContents.
  AttachToCurrentDirectory(kFALSE);
}

TH1D::~TH1D() = default;

TObject* TH1D::Clone(const char* newname) const {
  auto* copy = new TH1D(*this);
  // A null or empty newname leaves the name the copy constructor gave the copy.
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

std::unique_ptr<TObject> TH1D::ReadRecord(root::ReadBuffer& buffer, int version) {
  auto histogram = std::make_unique<TH1D>();
  histogram->ReadMembers(buffer, version);
  return histogram;
}

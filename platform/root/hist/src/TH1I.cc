#include "TH1I.h"

#include "root/ClassFactory.h"

#include <string>

namespace {
const root::ReaderRegistration kReader("TH1I", &TH1I::ReadRecord);
} // namespace

TH1I::TH1I() {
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
  AttachToCurrentDirectory(kFALSE);
}

TH1I::~TH1I() = default;

TObject* TH1I::Clone(const char* newname) const {
  auto* copy = new TH1I(*this);
  if (newname != nullptr && *newname != '\0') {
    copy->SetName(newname);
  }
  return copy;
}

void TH1I::Streamer(root::WriteBuffer& buffer) const {
  buffer.StartObject(3);
  WriteTH1(buffer);
  WriteContents(buffer);
  buffer.EndObject();
}

std::unique_ptr<TObject> TH1I::ReadRecord(root::ReadBuffer& buffer, int version) {
  // Versions 2 and 3 share one layout: the TH1 record, then the cells.
  auto histogram = std::make_unique<TH1I>();
  histogram->ReadHistogram(buffer, "TH1I", version, version == 2 || version == 3);
  return histogram;
}

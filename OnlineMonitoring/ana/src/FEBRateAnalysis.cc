#include "OnlineMonitoring/ana/FEBRateAnalysis.h"

#include "TFile.h"
#include "TH2F.h"
#include "TTree.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <stdexcept>

namespace om {

namespace {

/// Detector identity of a detector name, 0 when the name selects none.
int DetectorOfName(std::string const& det) {
  if (det == "fd" || det == "FD" || det == "FarDet" || det == "far") return 2;
  if (det == "nd" || det == "ND" || det == "NearDet" || det == "near") return 1;
  if (det == "kirp" || det == "KIRP") return 3;
  return 0;
}

/// Content of `hist` at bin (i, j), 0 when there is no histogram or the bin is outside it.
double ContentOrZero(TH2F const* hist, int i, int j) {
  if (hist == nullptr || i > hist->GetNbinsX() || j > hist->GetNbinsY()) return 0.;
  return hist->GetBinContent(i, j);
}

/// Histogram `pattern` (d, m) of `f`, or null when absent or not a TH2F.
TH2F* Lookup(TFile& f, const char* pattern, unsigned int d, unsigned int m) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, d, m);
  return dynamic_cast<TH2F*>(f.Get(name));
}

/// A bin centre truncated toward zero to a display coordinate (a centre between -1 and 0 gives
/// 0); a centre whose truncation no unsigned 32-bit coordinate holds (-1 or less, too large or
/// not a number) gives the invalid coordinate.
std::uint32_t DisplayCoordinate(double centre) {
  if (!(centre > -1. && centre < 4294967296.)) return daqchannelmap::HardwareDisplay::kInvalid;
  return static_cast<std::uint32_t>(centre);
}

}  // namespace

FEBRateAnalysis::FEBRateAnalysis(std::string det)
    : fHardwareMapping(std::make_unique<daqchannelmap::HardwareDisplay>()) {
  const int detector = DetectorOfName(det);
  if (detector == 0)
    throw std::invalid_argument("FEBRateAnalysis: detector name '" + det +
                                "' selects no detector (fd, FD, FarDet, far, nd, ND, NearDet, near, kirp or KIRP)");
  fHardwareMapping->SetupDet(detector);
}

FEBRateAnalysis::~FEBRateAnalysis() = default;

std::string FEBRateAnalysis::SummaryFileName(int run, int subrun) const {
  const char* pattern = nullptr;
  switch (fHardwareMapping->DetId()) {
    case 2: pattern = "FarDet-Summary-pyrlana-subrun-%.2u-%.2u.root"; break;
    case 1: pattern = "NearDet-Summary-pyrlana-subrun-%.2u-%.2u.root"; break;
    default: pattern = "KIRP-Summary-pyrlana-subrun-%.2u-%.2u.root"; break;
  }
  char name[128];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned int>(run), static_cast<unsigned int>(subrun));
  return name;
}

void FEBRateAnalysis::AnaFile(TFile const& f, int run, int subrun) {
  std::cout << "FEBRateAnalysis " << run << ":" << subrun << " " << f.GetName() << std::endl;
  // Reading keys fills the input file's object cache; the file's contents are not changed.
  TFile& input = const_cast<TFile&>(f);

  const std::string summaryName = SummaryFileName(run, subrun);
  TFile summary(summaryName.c_str(), "RECREATE", "", 1);
  if (summary.IsZombie())
    throw std::runtime_error("FEBRateAnalysis: cannot create summary file '" + summaryName + "' for input '" +
                             f.GetName() + "'");
  fNtStorage = std::make_unique<RateSummaryNt>();
  fNt = fNtStorage.get();
  fRatesTree = new TTree("PyrlSummary", "Pyrl Summary Tree", 99);  // owned by the summary file
  fRatesTree->Branch("fRateSummaryNt", "om::RateSummaryNt", &fNt, 1600, 99);

  try {
    StoreAllDCMs(input, run, subrun);
  } catch (...) {
    fRatesTree = nullptr;  // it went with the summary file
    throw;
  }

  const int written = fRatesTree->Write();
  fRatesTree = nullptr;
  summary.Close();
  if (written <= 0)
    throw std::runtime_error("FEBRateAnalysis: cannot write the tree \"PyrlSummary\" to '" + summaryName + "'");
}

void FEBRateAnalysis::StoreAllDCMs(TFile& input, int run, int subrun) {
  for (unsigned int d = 0; d < 16; ++d) {
    for (unsigned int m = 0; m < 16; ++m) {
      TH2F* pixel = Lookup(input, "PixelsRateDCM_%.2u_%.2u", d, m);
      if (pixel == nullptr) continue;
      TH2F* high = Lookup(input, "HighADCPixelsRateDCM_%.2u_%.2u", d, m);
      TH2F* low = Lookup(input, "LowADCPixelsRateDCM_%.2u_%.2u", d, m);
      TH2F* mip = Lookup(input, "MipADCPixelsRateDCM_%.2u_%.2u", d, m);
      TH2F* min = Lookup(input, "MinADCPixelsDCM_%.2u_%.2u", d, m);
      StoreContent(pixel, high, low, mip, min, run, subrun, static_cast<int>(d), static_cast<int>(m));
    }
  }
}

void FEBRateAnalysis::StoreContent(TH2F*& histPix, TH2F*& histPixHigh, TH2F*& histPixLow, TH2F*& histPixMip,
                                   TH2F*& histPixMin, int run, int subrun, int db, int dcm) {
  if (histPix == nullptr || fRatesTree == nullptr) return;
  const int nx = histPix->GetNbinsX();
  const int ny = histPix->GetNbinsY();
  const auto udb = static_cast<std::uint32_t>(db);
  const auto udcm = static_cast<std::uint32_t>(dcm);
  for (int i = 1; i <= nx; ++i) {
    for (int j = 1; j <= ny; ++j) {
      const std::uint32_t x = DisplayCoordinate(histPix->GetXaxis()->GetBinCenter(i));
      const std::uint32_t y = DisplayCoordinate(histPix->GetYaxis()->GetBinCenter(j));
      std::uint32_t mapDb = 0, mapDcm = 0, feb = 0, pixel = 0;
      fHardwareMapping->XYToDAQ(mapDb, mapDcm, feb, pixel, x, y);
      std::uint32_t hwx = 0, hwy = 0;
      fHardwareMapping->DAQToXY(udb, udcm, feb, pixel, hwx, hwy);
      std::uint32_t blk = 0, pinb = 0, view = 0, mod = 0, cell = 0;
      fHardwareMapping->DAQToPlaneInBlockModCell(blk, pinb, view, mod, cell, udb, udcm, feb, pixel);

      fNt->run = run;
      fNt->subrun = subrun;
      fNt->db = db;
      fNt->dcm = dcm;
      fNt->feb = static_cast<int>(feb);
      fNt->pix = static_cast<int>(pixel);
      fNt->hwx = static_cast<int>(hwx);
      fNt->hwy = static_cast<int>(hwy);
      fNt->blk = static_cast<int>(blk);
      fNt->pinb = static_cast<int>(pinb);
      fNt->view = static_cast<int>(view);
      fNt->mod = static_cast<int>(mod);
      fNt->cell = static_cast<int>(cell);
      fNt->minADC = ContentOrZero(histPixMin, i, j);
      fNt->rate = histPix->GetBinContent(i, j);
      fNt->rateHigh = ContentOrZero(histPixHigh, i, j);
      fNt->rateLow = ContentOrZero(histPixLow, i, j);
      fNt->rateMip = ContentOrZero(histPixMip, i, j);
      fRatesTree->Fill();
    }
  }
}

}  // namespace om

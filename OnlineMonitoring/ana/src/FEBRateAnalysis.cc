#include "OnlineMonitoring/ana/FEBRateAnalysis.h"

#include "TFile.h"
#include "TH2F.h"
#include "TKey.h"
#include "TTree.h"
#include "cetlib/replacement_file.h"
#include "cetlib_except/exception.h"

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace om {

namespace {

/// Detector identity of a detector name, 0 when the name selects none.
int DetectorOfName(std::string const& det) {
  if (det == "fd" || det == "FD" || det == "FarDet" || det == "far")
    return 2;
  if (det == "nd" || det == "ND" || det == "NearDet" || det == "near")
    return 1;
  if (det == "kirp" || det == "KIRP")
    return 3;
  return 0;
}

/// Content of `hist` at bin (i, j), 0 when there is no histogram or the bin is outside it.
double ContentOrZero(TH2F const* hist, int i, int j) {
  if (hist == nullptr || i > hist->GetNbinsX() || j > hist->GetNbinsY())
    return 0.;
  return hist->GetBinContent(i, j);
}

/// Name `pattern` of diblock `d` and DCM `m`.
std::string HistogramName(const char* pattern, unsigned int d, unsigned int m) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, d, m);
  return name;
}

void Warn(TFile const& f, const std::string& name, const std::string& why) {
  std::cerr << "FEBRateAnalysis: warning: \"" << name << "\" in '" << f.GetName() << "' " << why
            << ": treated as absent" << std::endl;
}

/// The TH2F `name` of `f`, read from its key and owned by the caller; null when there is no such
/// key, or (with a warning) when the key holds an object of another class. Throws
/// std::runtime_error naming the file and the histogram when the object cannot be read.
std::unique_ptr<TH2F> ReadHistogram(TFile const& f, const std::string& name) {
  const TKey* key = f.GetKey(name.c_str());
  if (key == nullptr)
    return nullptr;
  const std::string keyClass = key->GetClassName();
  if (keyClass == "TDirectory" || keyClass == "TDirectoryFile") {
    Warn(f, name, "is a directory, not a TH2F");
    return nullptr;
  }
  const auto unreadable = [&](const std::string& why) {
    return std::runtime_error("FEBRateAnalysis: cannot read histogram \"" + name + "\" of '" +
                              f.GetName() + "': " + why);
  };
  std::unique_ptr<TObject> object;
  try {
    object = key->ReadObject();
  } catch (std::exception const& error) {
    throw unreadable(error.what());
  }
  if (object == nullptr)
    throw unreadable("no reader for its class " + keyClass);
  if (auto* histogram = dynamic_cast<TH2F*>(object.get())) {
    object.release();
    return std::unique_ptr<TH2F>(histogram);
  }
  Warn(f, name, std::string("is a ") + object->ClassName() + ", not a TH2F");
  return nullptr;
}

/// True when both axes of `a` and `b` have the same number of bins and the same edges.
bool SameBinning(TH2F const& a, TH2F const& b) {
  for (const auto& [axisA, axisB] :
       {std::pair{a.GetXaxis(), b.GetXaxis()}, std::pair{a.GetYaxis(), b.GetYaxis()}}) {
    const int bins = axisA->GetNbins();
    if (axisB->GetNbins() != bins)
      return false;
    for (int bin = 1; bin <= bins + 1; ++bin) {
      if (axisA->GetBinLowEdge(bin) != axisB->GetBinLowEdge(bin))
        return false;
    }
  }
  return true;
}

/// "nx x ny bins over [xlow, xup] x [ylow, yup]".
std::string BinningText(TH2F const& h) {
  std::ostringstream text;
  const TAxis* x = h.GetXaxis();
  const TAxis* y = h.GetYaxis();
  text << x->GetNbins() << " x " << y->GetNbins() << " bins over [" << x->GetXmin() << ", "
       << x->GetXmax() << "] x [" << y->GetXmin() << ", " << y->GetXmax() << "]";
  return text.str();
}

/// A bin centre truncated toward zero to a display coordinate (a centre between -1 and 0 gives
/// 0); a centre whose truncation no unsigned 32-bit coordinate holds (-1 or less, too large or
/// not a number) gives the invalid coordinate.
std::uint32_t DisplayCoordinate(double centre) {
  if (!(centre > -1. && centre < 4294967296.))
    return daqchannelmap::HardwareDisplay::kInvalid;
  return static_cast<std::uint32_t>(centre);
}

} // namespace

FEBRateAnalysis::FEBRateAnalysis(std::string det)
    : fHardwareMapping(std::make_unique<daqchannelmap::HardwareDisplay>()) {
  const int detector = DetectorOfName(det);
  if (detector == 0)
    throw std::invalid_argument(
        "FEBRateAnalysis: detector name '" + det +
        "' selects no detector (fd, FD, FarDet, far, nd, ND, NearDet, near, kirp or KIRP)");
  fHardwareMapping->SetupDet(detector);
}

FEBRateAnalysis::~FEBRateAnalysis() = default;

std::string FEBRateAnalysis::SummaryFileName(int run, int subrun) const {
  const char* pattern = nullptr;
  switch (fHardwareMapping->DetId()) {
  case 2:
    pattern = "FarDet-Summary-pyrlana-subrun-%.2u-%.2u.root";
    break;
  case 1:
    pattern = "NearDet-Summary-pyrlana-subrun-%.2u-%.2u.root";
    break;
  default:
    pattern = "KIRP-Summary-pyrlana-subrun-%.2u-%.2u.root";
    break;
  }
  char name[128];
  std::snprintf(name, sizeof name, pattern, static_cast<unsigned int>(run),
                static_cast<unsigned int>(subrun));
  return name;
}

void FEBRateAnalysis::AnaFile(TFile const& f, int run, int subrun) {
  std::cout << "FEBRateAnalysis " << run << ":" << subrun << " " << f.GetName() << std::endl;
  const std::string summaryName = SummaryFileName(run, subrun);
  if (cet::same_file(summaryName, f.GetName()))
    throw std::runtime_error("FEBRateAnalysis: the summary file '" + summaryName +
                             "' is the input file '" + f.GetName() +
                             "' itself: not overwritten, no summary written");
  // Everything is read before the summary file is made: an input that cannot be read leaves an
  // existing summary of the same name as it was.
  std::vector<DCMHistograms> dcms = ReadAllDCMs(f);

  // The summary replaces an existing one of the same name only once it is written whole.
  std::unique_ptr<cet::replacement_file> replacement;
  try {
    replacement = std::make_unique<cet::replacement_file>(summaryName);
  } catch (const cet::exception& e) {
    throw std::runtime_error("FEBRateAnalysis: cannot create summary file '" + summaryName +
                             "' for input '" + f.GetName() + "': " + e.message());
  }
  const std::unique_ptr<TFile> summaryFile =
      TFile::RecreateAs(replacement->temporary_name(), summaryName.c_str(), "", 1);
  TFile& summary = *summaryFile;
  if (summary.IsZombie())
    throw std::runtime_error("FEBRateAnalysis: cannot create summary file '" + summaryName +
                             "' for input '" + f.GetName() + "': " + summary.GetErrorMessage());
  fNtStorage = std::make_unique<RateSummaryNt>();
  fNt = fNtStorage.get();
  fRatesTree = new TTree("PyrlSummary", "Pyrl Summary Tree", 99); // owned by the summary file
  fRatesTree->Branch("fRateSummaryNt", "om::RateSummaryNt", &fNt, 1600, 99);

  try {
    for (DCMHistograms& dcm : dcms) {
      TH2F* pixel = dcm.pixel.get();
      TH2F* high = dcm.high.get();
      TH2F* low = dcm.low.get();
      TH2F* mip = dcm.mip.get();
      TH2F* min = dcm.min.get();
      StoreContent(pixel, high, low, mip, min, run, subrun, static_cast<int>(dcm.db),
                   static_cast<int>(dcm.dcm));
    }
  } catch (...) {
    fRatesTree = nullptr; // it went with the summary file
    throw;
  }

  const int written = fRatesTree->Write();
  fRatesTree = nullptr;
  summary.Close();
  if (written <= 0)
    throw std::runtime_error("FEBRateAnalysis: cannot write the tree \"PyrlSummary\" to '" +
                             summaryName + "'");
  try {
    replacement->commit();
  } catch (const cet::exception& e) {
    throw std::runtime_error("FEBRateAnalysis: " + e.message());
  }
}

std::vector<FEBRateAnalysis::DCMHistograms> FEBRateAnalysis::ReadAllDCMs(TFile const& input) {
  std::vector<DCMHistograms> dcms;
  for (unsigned int d = 0; d < 16; ++d) {
    for (unsigned int m = 0; m < 16; ++m) {
      DCMHistograms dcm{d, m, ReadHistogram(input, HistogramName("PixelsRateDCM_%.2u_%.2u", d, m))};
      if (dcm.pixel == nullptr)
        continue;
      const struct {
        const char* pattern;
        std::unique_ptr<TH2F>& histogram;
      } companions[] = {{"HighADCPixelsRateDCM_%.2u_%.2u", dcm.high},
                        {"LowADCPixelsRateDCM_%.2u_%.2u", dcm.low},
                        {"MipADCPixelsRateDCM_%.2u_%.2u", dcm.mip},
                        {"MinADCPixelsDCM_%.2u_%.2u", dcm.min}};
      for (const auto& companion : companions) {
        const std::string name = HistogramName(companion.pattern, d, m);
        companion.histogram = ReadHistogram(input, name);
        if (companion.histogram != nullptr && !SameBinning(*companion.histogram, *dcm.pixel)) {
          // Read by bin index it would give another pixel's value.
          Warn(input, name,
               "has " + BinningText(*companion.histogram) + ", \"" + dcm.pixel->GetName() +
                   "\" has " + BinningText(*dcm.pixel));
          companion.histogram.reset();
        }
      }
      dcms.push_back(std::move(dcm));
    }
  }
  return dcms;
}

void FEBRateAnalysis::StoreContent(TH2F*& histPix, TH2F*& histPixHigh, TH2F*& histPixLow,
                                   TH2F*& histPixMip, TH2F*& histPixMin, int run, int subrun,
                                   int db, int dcm) {
  if (histPix == nullptr || fRatesTree == nullptr)
    return;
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

} // namespace om

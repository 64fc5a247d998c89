#pragma once

#include "DAQChannelMap/HardwareDisplay.h"
#include "OnlineMonitoring/ana/RateSummaryNt.h"

#include <memory>
#include <string>

class TFile;
class TH2F;
class TTree;

namespace om {

/// Turns the per-DCM pixel-rate histograms of online-monitoring files into summary files
/// holding the tree "PyrlSummary", one entry per pixel.
class FEBRateAnalysis {
public:
  /// An analysis for detector `det` ("fd", "FD", "FarDet", "far", "nd", "ND", "NearDet",
  /// "near", "kirp" or "KIRP"); throws std::invalid_argument for any other name.
  explicit FEBRateAnalysis(std::string det);
  virtual ~FEBRateAnalysis();

  /// Reads the histograms of diblocks and DCMs 0 to 15 in `f` and writes the summary file of
  /// `run` and `subrun` in the current working directory (an existing one is replaced).
  /// Throws std::runtime_error when the summary file cannot be written.
  void AnaFile(TFile const& f, int run, int subrun);

  /// Adds one tree entry per bin of `histPix` (x bins outer, y bins inner); the other
  /// histograms may be null, their members are then 0. A bin outside a companion
  /// histogram's binning also reads 0. Outside an AnaFile call there is no tree and nothing
  /// is done.
  virtual void StoreContent(TH2F*& histPix, TH2F*& histPixHigh, TH2F*& histPixLow, TH2F*& histPixMip,
                            TH2F*& histPixMin, int run, int subrun, int db, int dcm);

  /// The summary file name of `run` and `subrun` for this detector.
  std::string SummaryFileName(int run, int subrun) const;

private:
  /// Calls StoreContent for every DCM of diblocks 0 to 15 that has a pixel-rate histogram.
  void StoreAllDCMs(TFile& input, int run, int subrun);

  std::unique_ptr<daqchannelmap::HardwareDisplay> fHardwareMapping;
  std::unique_ptr<RateSummaryNt> fNtStorage;
  RateSummaryNt* fNt = nullptr;  ///< the record the branch reads (owned by fNtStorage)
  TTree* fRatesTree = nullptr;   ///< owned by the open summary file, null between calls
};

}  // namespace om

#pragma once

#include "DAQChannelMap/HardwareDisplay.h"
#include "OnlineMonitoring/ana/RateSummaryNt.h"

#include <memory>
#include <string>
#include <vector>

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
  /// A companion histogram whose bins differ from the pixel-rate histogram's, and an object of
  /// another class under a histogram's name, are treated as absent, with a warning on standard
  /// error. Throws std::runtime_error, writing nothing, when a histogram cannot be read or the
  /// summary file would be `f` itself; and when the summary file cannot be written.
  void AnaFile(TFile const& f, int run, int subrun);

  /// Adds one tree entry per bin of `histPix` (x bins outer, y bins inner); the other
  /// histograms may be null, their members are then 0. A bin outside a companion
  /// histogram's binning also reads 0. Outside an AnaFile call there is no tree and nothing
  /// is done.
  virtual void StoreContent(TH2F*& histPix, TH2F*& histPixHigh, TH2F*& histPixLow,
                            TH2F*& histPixMip, TH2F*& histPixMin, int run, int subrun, int db,
                            int dcm);

  /// The summary file name of `run` and `subrun` for this detector.
  std::string SummaryFileName(int run, int subrun) const;

private:
  /// The histograms of one DCM that has a pixel-rate histogram (the others may be null).
  struct DCMHistograms {
    unsigned int db;
    unsigned int dcm;
    std::unique_ptr<TH2F> pixel, high{}, low{}, mip{}, min{};
  };
  /// Reads the histograms of every DCM of diblocks 0 to 15 that has a pixel-rate histogram.
  static std::vector<DCMHistograms> ReadAllDCMs(TFile const& input);

  std::unique_ptr<daqchannelmap::HardwareDisplay> fHardwareMapping;
  std::unique_ptr<RateSummaryNt> fNtStorage;
  RateSummaryNt* fNt = nullptr; ///< the record the branch reads (owned by fNtStorage)
  TTree* fRatesTree = nullptr;  ///< owned by the open summary file, null between calls
};

} // namespace om

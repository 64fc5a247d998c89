// pyrlana_example_input: writes an online-monitoring histogram file of the KIRP prototype for
// pyrlana to summarise (README.md). For each DCM, "PixelsRateDCM_<diblock>_<dcm>" holds the
// pixel rates (Hz) over the hardware display (x = plane, y = cell, one bin each), with its
// companions "HighADCPixelsRateDCM_..", "LowADCPixelsRateDCM_..", "MipADCPixelsRateDCM_.." and
// "MinADCPixelsDCM_..". The rates are drawn with a fixed seed: about 100 Hz per pixel, with
// every 500th pixel hot (10 kHz) and every 700th dead.
//
// Usage: pyrlana_example_input FILE. Exit status 0 when FILE was written, 1 otherwise.
#include "Geometry/Geometry.h"
#include "Geometry/HardwareChannelMap.h"
#include "Geometry/PlaneGeo.h"
#include "TFile.h"
#include "TH2F.h"
#include "TRandom.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <utility>

namespace {

/// The five histograms of one DCM, owned by the file they are made in.
struct DCMHistograms {
  TH2F* rate;
  TH2F* high;
  TH2F* low;
  TH2F* mip;
  TH2F* minADC;
};

/// The histograms of diblock `diblock` and DCM `dcm` over `planes` x `cells` display bins.
DCMHistograms MakeHistograms(unsigned int diblock, unsigned int dcm, int planes, int cells) {
  const auto make = [&](const char* pattern) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, diblock, dcm);
    return new TH2F(name, name, planes, 0., planes, cells, 0., cells);
  };
  return {make("PixelsRateDCM_%.2u_%.2u"), make("HighADCPixelsRateDCM_%.2u_%.2u"),
          make("LowADCPixelsRateDCM_%.2u_%.2u"), make("MipADCPixelsRateDCM_%.2u_%.2u"),
          make("MinADCPixelsDCM_%.2u_%.2u")};
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: pyrlana_example_input FILE" << std::endl;
    return 1;
  }
  try {
    const geo::Geometry geometry(veskdaq::cnv::kKIRP);
    const geo::HardwareChannelMap channels(geometry);
    TFile file(argv[1], "RECREATE");
    if (file.IsZombie()) {
      std::cerr << "pyrlana_example_input: cannot create " << argv[1] << std::endl;
      return 1;
    }
    const int planes = static_cast<int>(geometry.NPlanes());
    const int cells = static_cast<int>(geometry.Plane(0)->Ncells());
    std::map<std::pair<unsigned int, unsigned int>, DCMHistograms> dcms;
    TRandom random(1000);
    int pixel = 0;
    for (int plane = 0; plane < planes; ++plane) {
      for (int cell = 0; cell < cells; ++cell, ++pixel) {
        const geo::HardwareChannel address = channels.Hardware(plane, cell);
        const auto [entry, made] = dcms.try_emplace({address.diblock, address.dcm});
        if (made)
          entry->second = MakeHistograms(address.diblock, address.dcm, planes, cells);
        const DCMHistograms& histograms = entry->second;
        const double rate = pixel % 700 == 0 ? 0. : pixel % 500 == 0 ? 1e4 : random.Gaus(100., 10.);
        histograms.rate->Fill(plane, cell, rate);
        histograms.high->Fill(plane, cell, 0.05 * rate);
        histograms.low->Fill(plane, cell, 0.3 * rate);
        histograms.mip->Fill(plane, cell, 0.6 * rate);
        histograms.minADC->Fill(plane, cell, rate > 0. ? random.Gaus(20., 3.) : 0.);
      }
    }
    if (file.Write() <= 0) {
      std::cerr << "pyrlana_example_input: cannot write " << argv[1] << std::endl;
      return 1;
    }
    file.Close();
  } catch (const std::exception& error) {
    std::cerr << "pyrlana_example_input: " << error.what() << std::endl;
    return 1;
  }
  return 0;
}

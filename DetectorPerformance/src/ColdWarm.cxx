#include "DetectorPerformance/ColdWarm.h"

#include "TFile.h"
#include "TH1.h"

#include <iostream>

namespace {

/// The histogram `hname` of directory `dir` ("" = the file) of `file`, or nullptr.
TH1* FindHistogram(TFile& file, const std::string& dir, const std::string& hname) {
  TDirectory* directory = dir.empty() ? &file : file.GetDirectory(dir.c_str());
  return directory == nullptr ? nullptr : directory->Get<TH1>(hname.c_str());
}

} // namespace

TH1* ColdWarm(TFile& warm, TFile& cold, std::string hname, bool rescale, std::string dir) {
  TH1* warmOriginal = FindHistogram(warm, dir, hname);
  if (warmOriginal == nullptr) {
    std::cout << "Could not find warm histogram" << std::endl;
    return nullptr;
  }
  auto* warmClone = static_cast<TH1*>(warmOriginal->Clone((hname + "_Warm").c_str()));
  TH1* coldOriginal = FindHistogram(cold, dir, hname);
  if (coldOriginal == nullptr) {
    std::cout << "Could not find cold histogram" << std::endl;
    return nullptr;
  }
  auto* coldClone = static_cast<TH1*>(coldOriginal->Clone((hname + "_Cold").c_str()));
  warmClone->SetLineColor(632);
  coldClone->SetLineColor(600);
  if (rescale) {
    const double coldIntegral = coldClone->Integral("");
    if (coldIntegral != 0.0)
      coldClone->Scale(warmClone->Integral("") / coldIntegral);
    else
      std::cout << "Cold histogram " << hname << " has integral 0: not rescaled" << std::endl;
  }
  coldClone->Draw("");
  warmClone->Draw("sames");
  return coldClone;
}

#include "DetectorPerformance/ColdWarm.h"

#include "TFile.h"
#include "TH1.h"

#include <iostream>
#include <memory>

namespace {

/// The histogram `hname` of directory `dir` ("" = the file) of `file`, or nullptr.
TH1* FindHistogram(TFile& file, const std::string& dir, const std::string& hname) {
  TDirectory* directory = dir.empty() ? &file : file.GetDirectory(dir.c_str());
  return directory == nullptr ? nullptr : directory->Get<TH1>(hname.c_str());
}

/// A copy of `original` named `name` that belongs to no directory, so closing a file cannot
/// delete it.
std::unique_ptr<TH1> DetachedClone(const TH1& original, const std::string& name) {
  std::unique_ptr<TH1> clone{static_cast<TH1*>(original.Clone(name.c_str()))};
  clone->SetDirectory(nullptr);
  return clone;
}

} // namespace

TH1* ColdWarm(TFile& warm, TFile& cold, std::string hname, bool rescale, std::string dir) {
  TH1* warmOriginal = FindHistogram(warm, dir, hname);
  if (warmOriginal == nullptr) {
    std::cout << "Could not find warm histogram" << std::endl;
    return nullptr;
  }
  std::unique_ptr<TH1> warmClone = DetachedClone(*warmOriginal, hname + "_Warm");
  TH1* coldOriginal = FindHistogram(cold, dir, hname);
  if (coldOriginal == nullptr) {
    std::cout << "Could not find cold histogram" << std::endl;
    return nullptr;
  }
  std::unique_ptr<TH1> coldClone = DetachedClone(*coldOriginal, hname + "_Cold");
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
  // The pad shows the warm clone and owns it from now on (deleted when it is cleared or deleted).
  warmClone->SetBit(TObject::kCanDelete);
  warmClone.release()->Draw("sames");
  return coldClone.release();
}

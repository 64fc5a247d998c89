// Test analyzer: appends, per event, the number of slices, the keys of the noise slices and the
// keys that the filter list of one module lists to a text file:
//   event <n> slices <count> noise <k> ... listed <k1> <k2> ... end
//   SliceLabel: "slicer"   FilterLabel: "presel"   OutputFile: "dump.txt"
#include "RecoBase/Cluster.h"
#include "RecoBase/FilterList.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "fhiclcpp/ParameterSet.h"

#include <fstream>
#include <string>
#include <vector>

namespace preseltest {

/// Writes the keys listed by the configured module's rb::FilterList<rb::Cluster>.
class PreselTestDump : public art::EDAnalyzer {
public:
  explicit PreselTestDump(const fhicl::ParameterSet& pset)
      : art::EDAnalyzer(pset), fSliceLabel(pset.get<std::string>("SliceLabel")),
        fFilterLabel(pset.get<std::string>("FilterLabel")),
        fOut(pset.get<std::string>("OutputFile"), std::ios::app) {}

  void analyze(const art::Event& evt) override {
    art::Handle<rb::FilterList<rb::Cluster>> list;
    art::Handle<std::vector<rb::Cluster>> slices;
    fOut << "event " << evt.event() << " slices";
    if (evt.getByLabel(fSliceLabel, slices)) {
      fOut << " " << slices->size() << " noise";
      for (std::size_t i = 0; i < slices->size(); ++i)
        if ((*slices)[i].IsNoise())
          fOut << " " << i;
    } else
      fOut << " missing noise";
    fOut << " listed";
    if (evt.getByLabel(fFilterLabel, list))
      for (const auto& ptr : list->fFiltered)
        fOut << " " << ptr.key();
    else
      fOut << " missing";
    fOut << " end\n";
  }

private:
  std::string fSliceLabel;
  std::string fFilterLabel;
  std::ofstream fOut;
};

} // namespace preseltest

DEFINE_ART_MODULE(preseltest::PreselTestDump)

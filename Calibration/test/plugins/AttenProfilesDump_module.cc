// Test analyzer: at the end of each run prints, for every block of its Blocks list whose
// caldp::AttenProfilesMap (instance "block<b>") the module SumLabel put into the run, one line
//   dump run <run> block<b> range <minW> <maxW> channels <count>
// and one line per non-empty bin of every profile
//   dump run <run> block<b> chan <plane> <cell> <profile> bin <i> count <n> sum <s> sqsum <q>
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "fhiclcpp/ParameterSet.h"

#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

namespace calibtest {

/// Prints the summed attenuation-profile maps of each run.
class AttenProfilesDump : public art::EDAnalyzer {
public:
  explicit AttenProfilesDump(fhicl::ParameterSet const& pset)
      : art::EDAnalyzer{pset}, fSumLabel{pset.get<std::string>("SumLabel")},
        fBlocks{pset.get<std::vector<int>>("Blocks")} {}

  void analyze(art::Event const&) override {}

  void endRun(art::Run const& run) override {
    for (int block : fBlocks) {
      std::string const instance = "block" + std::to_string(block);
      art::Handle<caldp::AttenProfilesMap> handle;
      if (!run.getByLabel(fSumLabel, instance, handle)) {
        continue;
      }
      caldp::AttenProfilesMap map = *handle; // a copy: the profile lookup is not const
      std::string const head = "dump run " + std::to_string(run.run()) + " " + instance;
      std::cout << std::setprecision(9) << head << " range " << map.MinW() << " " << map.MaxW()
                << " channels " << map.Channels().size() << "\n";
      for (auto const& chan : map.Channels()) {
        caldp::AttenProfiles const& profiles = map.GetProfiles(chan);
        for (auto const& named : caldp::AttenProfiles::Profiles()) {
          caldp::LiteProfile const& profile = profiles.*named.profile;
          for (int i = 0; i < caldp::LiteProfile::kNumBins; ++i) {
            if (profile.Count(i) == 0 && profile.Sum(i) == 0 && profile.SqSum(i) == 0) {
              continue;
            }
            std::cout << head << " chan " << chan.Plane() << " " << chan.Cell() << " " << named.name
                      << " bin " << i << " count " << profile.Count(i) << " sum " << profile.Sum(i)
                      << " sqsum " << profile.SqSum(i) << "\n";
          }
        }
      }
    }
  }

private:
  std::string fSumLabel;
  std::vector<int> fBlocks;
};

} // namespace calibtest

DEFINE_ART_MODULE(calibtest::AttenProfilesDump)

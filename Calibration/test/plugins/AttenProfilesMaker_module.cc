// Test producer: puts hand-written caldp::AttenProfilesMap products into chosen subruns, one per
// entry of its configuration:
//   Inputs: [ { Run: 1 SubRun: 0 Block: 2 MinW: 0 MaxW: 400
//               Fills: [ [plane, cell, profile, w, value], ... ] } ]
// under the instance "block<Block>". `profile` indexes the five profiles in member order (0 WPE
// ... 4 WPE_corr_xy_truth).
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/SubRun.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace calibtest {

/// Puts configured attenuation-profile maps into subruns.
class AttenProfilesMaker : public art::EDProducer {
public:
  // Reads every Inputs entry into fInputs, then declares one subrun product per distinct Block.
  // The set keeps two entries with the same Block (say Block 2 in subruns 0 and 1) from declaring
  // "block2" twice. With no Inputs key the list is empty and nothing is declared.
  explicit AttenProfilesMaker(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    std::set<int> blocks;
    for (auto const& entry : pset.get<std::vector<fhicl::ParameterSet>>("Inputs", {})) {
      fInputs.push_back(Input{entry.get<unsigned>("Run"), entry.get<unsigned>("SubRun"),
                              entry.get<int>("Block"), entry.get<float>("MinW"),
                              entry.get<float>("MaxW"),
                              entry.get<std::vector<std::vector<double>>>("Fills", {})});
      blocks.insert(fInputs.back().block);
    }
    for (int block : blocks) {
      produces<caldp::AttenProfilesMap, art::InSubRun>("block" + std::to_string(block));
    }
  }

  void produce(art::Event&) override {}

  // Each entry whose Run and SubRun match this subrun gets a freshly built map, put under the
  // instance for its Block. Entries naming a subrun that is never processed put nothing.
  void endSubRun(art::SubRun& subRun) override {
    for (Input const& input : fInputs) {
      if (input.run == subRun.run() && input.subRun == subRun.subRun()) {
        subRun.put(MakeMap(input), "block" + std::to_string(input.block));
      }
    }
  }

private:
  struct Input {
    unsigned run;
    unsigned subRun;
    int block;
    float minW;
    float maxW;
    std::vector<std::vector<double>> fills;
  };

  // Builds a map over [minW, maxW] and applies the fills in configuration order. It stops with a
  // Configuration exception at the first fill that is malformed or lands outside the range.
  static std::unique_ptr<caldp::AttenProfilesMap> MakeMap(Input const& input) {
    auto map = std::make_unique<caldp::AttenProfilesMap>(input.minW, input.maxW);
    for (auto const& fill : input.fills) {
      // A fill needs exactly five numbers and a profile index from 0 to 4. For example, [3, 10, 1,
      // 120, 55] fills Profiles()[1] of plane 3, cell 10 at w 120 with value 55.
      if (fill.size() != 5 || fill[2] < 0 || fill[2] > 4) {
        throw art::Exception(art::errors::Configuration)
            << "AttenProfilesMaker: a fill is [plane, cell, profile 0-4, w, value]\n";
      }
      // Plane and cell are plain casts to 16 bits, so a fractional entry such as 3.7 becomes plane
      // 3.
      geo::OfflineChan const chan{static_cast<std::uint16_t>(fill[0]),
                                  static_cast<std::uint16_t>(fill[1])};
      auto const member = caldp::AttenProfiles::Profiles()[static_cast<std::size_t>(fill[2])];
      // Fill's result is checked, and a false return is reported as the position lying outside the
      // map's range.
      if (!(map->GetProfiles(chan).*member.profile)
               .Fill(static_cast<float>(fill[3]), static_cast<float>(fill[4]))) {
        throw art::Exception(art::errors::Configuration)
            << "AttenProfilesMaker: position " << fill[3] << " lies outside the map's range\n";
      }
    }
    return map;
  }

  // One entry per Inputs element, in configuration order; only endSubRun reads it after
  // construction.
  std::vector<Input> fInputs;
};

} // namespace calibtest

DEFINE_ART_MODULE(calibtest::AttenProfilesMaker)

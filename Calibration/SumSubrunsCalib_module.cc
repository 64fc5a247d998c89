// Sums the attenuation profiles that each subrun carries per block ("block<b>") over all subruns
// of a run and puts one summed caldp::AttenProfilesMap per block into the run. Rejects every
// event: all its work is done at the end of subruns and runs.
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace calib {

/// Filter that adds the per-subrun attenuation profiles block by block and puts the run sums.
class SumSubrunsCalib : public art::EDFilter {
public:
  /// Reads the configuration and declares one run product per block, in ascending order.
  explicit SumSubrunsCalib(fhicl::ParameterSet const& pset);

  /// Reads AttenHistsMapLabel, MinBlock and MaxBlock (a negative MaxBlock means 27); a negative
  /// MinBlock, or a MaxBlock below MinBlock, is a Configuration error naming the key.
  void reconfigure(fhicl::ParameterSet const& pset) override;

  /// Rejects the event; reads nothing.
  bool filter(art::Event& event) override;
  /// Adds every block product of the subrun that is present into that block's run sum.
  bool endSubRun(art::SubRun& subRun) override;
  /// Puts every block's sum into the run and starts afresh for the next run.
  bool endRun(art::Run& run) override;

private:
  /// The instance name of block b: "block" followed by b in decimal.
  static std::string BlockInstance(int block);

  std::string fAttenHistsMapLabel;
  int fMinBlock = 0;
  int fMaxBlock = 0;
  /// Running sum per block for the current run; a block has an entry once it had an input.
  std::map<int, std::unique_ptr<caldp::AttenProfilesMap>> fChannelMapProf;
};

namespace {

/// Last block used when MaxBlock is negative.
constexpr int kDefaultMaxBlock = 27;

} // namespace

SumSubrunsCalib::SumSubrunsCalib(fhicl::ParameterSet const& pset) : art::EDFilter{pset} {
  reconfigure(pset);
  // A 64-bit counter, so that a MaxBlock of the largest int ends the loop.
  for (std::int64_t block = fMinBlock; block <= fMaxBlock; ++block) {
    produces<caldp::AttenProfilesMap, art::InRun>(BlockInstance(static_cast<int>(block)));
  }
}

void SumSubrunsCalib::reconfigure(fhicl::ParameterSet const& pset) {
  fAttenHistsMapLabel = pset.get<std::string>("AttenHistsMapLabel");
  fMinBlock = pset.get<int>("MinBlock");
  fMaxBlock = pset.get<int>("MaxBlock");

  if (fMinBlock < 0) {
    throw art::Exception(art::errors::Configuration)
        << "SumSubrunsCalib: MinBlock is " << fMinBlock << "; the first block must be 0 or more\n";
  }
  if (fMaxBlock < 0) {
    fMaxBlock = kDefaultMaxBlock;
  } else if (fMaxBlock < fMinBlock) {
    throw art::Exception(art::errors::Configuration)
        << "SumSubrunsCalib: MaxBlock is " << fMaxBlock << ", below MinBlock " << fMinBlock
        << "; the last block must be at least the first (a negative MaxBlock means "
        << kDefaultMaxBlock << ")\n";
  }
}

bool SumSubrunsCalib::filter(art::Event&) {
  return false;
}

bool SumSubrunsCalib::endSubRun(art::SubRun& subRun) {
  for (std::int64_t wide = fMinBlock; wide <= fMaxBlock; ++wide) {
    const int block = static_cast<int>(wide);
    art::Handle<caldp::AttenProfilesMap> input;
    subRun.getByLabel(fAttenHistsMapLabel, BlockInstance(block), input);
    if (input.failedToGet()) {
      continue;
    }
    const auto found = fChannelMapProf.find(block);
    if (found == fChannelMapProf.end() || !found->second) {
      // The first input of the run fixes the block's range. The new sum is stored only once the
      // input has been added to it, so a refused input leaves no sum behind.
      auto first = std::make_unique<caldp::AttenProfilesMap>(static_cast<float>(input->MinW()),
                                                             static_cast<float>(input->MaxW()));
      *first += *input;
      fChannelMapProf[block] = std::move(first);
    } else {
      // Refuses, naming the channel and adding nothing, when a profile's range differs.
      *found->second += *input;
    }
    subRun.removeCachedProduct(input);
  }
  return false;
}

bool SumSubrunsCalib::endRun(art::Run& run) {
  for (auto& [block, sum] : fChannelMapProf) {
    if (sum) {
      run.put(std::move(sum), BlockInstance(block));
    }
  }
  fChannelMapProf.clear();
  return true;
}

std::string SumSubrunsCalib::BlockInstance(int block) {
  return "block" + std::to_string(block);
}

} // namespace calib

DEFINE_ART_MODULE(calib::SumSubrunsCalib)

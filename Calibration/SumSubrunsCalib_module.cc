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
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace calib {

/// Filter that adds the per-subrun attenuation profiles block by block and puts the run sums.
///
/// An input with a profile whose range differs from the sum it is added to is refused whole,
/// with an error naming label, block, subrun and channel; the run goes on. At the end of every
/// run an informational message accounts, block by block, for the inputs added and refused and
/// names the blocks that had no input; a warning then names the blocks whose inputs were refused.
class SumSubrunsCalib : public art::EDFilter {
public:
  /// Reads the configuration and declares one run product per block, in ascending order. A
  /// range of more than kManyBlocks blocks, or an empty one, is accepted with a warning, given
  /// before the blocks are declared.
  explicit SumSubrunsCalib(fhicl::ParameterSet const& pset);

  /// Reads AttenHistsMapLabel, MinBlock and MaxBlock (a negative MaxBlock means 27); a negative
  /// MinBlock, a MaxBlock below MinBlock, or (once the products are declared) another block
  /// range is a Configuration error naming it. Nothing changes when it throws.
  void reconfigure(fhicl::ParameterSet const& pset) override;

  /// Rejects the event; reads nothing.
  bool filter(art::Event& event) override;
  /// Adds every block product of the subrun that is present into that block's run sum.
  bool endSubRun(art::SubRun& subRun) override;
  /// Puts every block's sum into the run, accounts for the run's inputs and starts afresh.
  bool endRun(art::Run& run) override;

private:
  /// Inputs of one block in the current run.
  struct InputCount {
    int added = 0;
    int refused = 0;
    bool operator==(InputCount const&) const = default;
  };

  /// The instance name of block b: "block" followed by b in decimal.
  static std::string BlockInstance(int block);
  /// "block<first>", "block<first> to block<last>", or "no block" when last < first.
  static std::string BlockRange(int first, int last);
  /// Adds `input` of `block` into that block's sum, or refuses all of it (logged, counted).
  void AddInput(caldp::AttenProfilesMap const& input, int block, art::SubRun const& subRun);
  /// The account of the run's inputs block by block, neighbouring blocks of equal counts
  /// together (Info), and a warning naming the blocks with refused inputs, if any.
  void ReportInputs(art::Run const& run) const;

  std::string fAttenHistsMapLabel;
  int fMinBlock = 0;
  int fMaxBlock = 0;
  /// Running sum per block for the current run; a block has an entry once it had an input.
  std::map<int, std::unique_ptr<caldp::AttenProfilesMap>> fChannelMapProf;
  /// Inputs added and refused per block in the current run; blocks without input are absent.
  std::map<int, InputCount> fInputCounts;
  /// Whether the run products of the block range are declared (its range is then fixed).
  bool fBlocksDeclared = false;
};

namespace {

/// Last block used when MaxBlock is negative.
constexpr int kDefaultMaxBlock = 27;
/// Block ranges larger than this are accepted with a warning.
constexpr std::int64_t kManyBlocks = 1000;

} // namespace

SumSubrunsCalib::SumSubrunsCalib(fhicl::ParameterSet const& pset) : art::EDFilter{pset} {
  reconfigure(pset);
  // Said before the blocks are declared, which for a very large range may take long or fail.
  const std::int64_t blocks = std::int64_t{fMaxBlock} - fMinBlock + 1;
  if (blocks <= 0) {
    mf::LogWarning("SumSubrunsCalib") << "MinBlock " << fMinBlock << " lies above the last block "
                                      << fMaxBlock << ": the filter sums no block";
  } else if (blocks > kManyBlocks) {
    mf::LogWarning("SumSubrunsCalib")
        << "the block range holds " << blocks << " blocks, " << BlockRange(fMinBlock, fMaxBlock)
        << " (more than " << kManyBlocks
        << "): every one is declared, looked for in every subrun and accounted for in every run";
  }
  // A 64-bit counter, so that a MaxBlock of the largest int ends the loop.
  for (std::int64_t block = fMinBlock; block <= fMaxBlock; ++block) {
    produces<caldp::AttenProfilesMap, art::InRun>(BlockInstance(static_cast<int>(block)));
  }
  fBlocksDeclared = true;
}

void SumSubrunsCalib::reconfigure(fhicl::ParameterSet const& pset) {
  std::string label = pset.get<std::string>("AttenHistsMapLabel");
  const int minBlock = pset.get<int>("MinBlock");
  int maxBlock = pset.get<int>("MaxBlock");

  if (minBlock < 0) {
    throw art::Exception(art::errors::Configuration)
        << "SumSubrunsCalib: MinBlock is " << minBlock << "; the first block must be 0 or more\n";
  }
  if (maxBlock < 0) {
    maxBlock = kDefaultMaxBlock;
  } else if (maxBlock < minBlock) {
    throw art::Exception(art::errors::Configuration)
        << "SumSubrunsCalib: MaxBlock is " << maxBlock << ", below MinBlock " << minBlock
        << "; the last block must be at least the first (a negative MaxBlock means "
        << kDefaultMaxBlock << ")\n";
  }
  if (fBlocksDeclared && (minBlock != fMinBlock || maxBlock != fMaxBlock)) {
    throw art::Exception(art::errors::Configuration)
        << "SumSubrunsCalib: reconfigure cannot change the block range from "
        << BlockRange(fMinBlock, fMaxBlock) << " to " << BlockRange(minBlock, maxBlock)
        << ": the run products of the blocks were declared when the module was built\n";
  }
  fAttenHistsMapLabel = std::move(label);
  fMinBlock = minBlock;
  fMaxBlock = maxBlock;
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
    AddInput(*input, block, subRun);
    subRun.removeCachedProduct(input);
  }
  return false;
}

void SumSubrunsCalib::AddInput(caldp::AttenProfilesMap const& input, int block,
                               art::SubRun const& subRun) {
  InputCount& count = fInputCounts[block];
  try {
    const auto found = fChannelMapProf.find(block);
    if (found == fChannelMapProf.end() || !found->second) {
      // The first input of the run fixes the block's range. The new sum is stored only once the
      // input has been added to it, so a refused input leaves no sum behind.
      auto first = std::make_unique<caldp::AttenProfilesMap>(static_cast<float>(input.MinW()),
                                                             static_cast<float>(input.MaxW()));
      *first += input;
      fChannelMapProf[block] = std::move(first);
    } else {
      // Refuses, naming the channel and adding nothing, when a profile's range differs.
      *found->second += input;
    }
    ++count.added;
  } catch (const cet::exception& error) {
    ++count.refused;
    std::string reason = error.message();
    while (!reason.empty() && reason.back() == '\n') {
      reason.pop_back();
    }
    mf::LogError("SumSubrunsCalib")
        << "refused the input \"" << fAttenHistsMapLabel << "\" " << BlockInstance(block) << " of "
        << subRun.id() << ", nothing of it was added: " << reason;
  }
}

bool SumSubrunsCalib::endRun(art::Run& run) {
  for (auto& [block, sum] : fChannelMapProf) {
    if (sum) {
      run.put(std::move(sum), BlockInstance(block));
    }
  }
  ReportInputs(run);
  fChannelMapProf.clear();
  fInputCounts.clear();
  return true;
}

void SumSubrunsCalib::ReportInputs(art::Run const& run) const {
  if (fMaxBlock < fMinBlock) {
    return;
  }
  const auto countOf = [this](int block) {
    const auto found = fInputCounts.find(block);
    return found == fInputCounts.end() ? InputCount{} : found->second;
  };
  const std::string head = [&] {
    std::ostringstream text;
    text << run.id() << ", inputs \"" << fAttenHistsMapLabel << "\"";
    return text.str();
  }();
  // Every block, neighbouring blocks of equal counts together.
  std::string account;
  std::string refused;
  std::int64_t first = fMinBlock;
  while (first <= fMaxBlock) {
    const InputCount count = countOf(static_cast<int>(first));
    std::int64_t last = first;
    while (last < fMaxBlock && countOf(static_cast<int>(last + 1)) == count) {
      ++last;
    }
    const std::string blocks = BlockRange(static_cast<int>(first), static_cast<int>(last));
    account += (account.empty() ? "" : "; ") + blocks + ": " +
               (count == InputCount{} ? std::string{"no input"}
                                      : std::to_string(count.added) + " added, " +
                                            std::to_string(count.refused) + " refused");
    if (count.refused > 0) {
      refused += (refused.empty() ? "" : "; ") + blocks + ": " + std::to_string(count.refused) +
                 " refused, " + std::to_string(count.added) + " added";
    }
    first = last + 1;
  }
  mf::LogInfo("SumSubrunsCalib") << head << ": " << account;
  if (!refused.empty()) {
    mf::LogWarning("SumSubrunsCalib") << head << " refused: " << refused;
  }
}

std::string SumSubrunsCalib::BlockInstance(int block) {
  return "block" + std::to_string(block);
}

std::string SumSubrunsCalib::BlockRange(int first, int last) {
  if (last < first) {
    return "no block";
  }
  return first == last ? BlockInstance(first) : BlockInstance(first) + " to " + BlockInstance(last);
}

} // namespace calib

DEFINE_ART_MODULE(calib::SumSubrunsCalib)

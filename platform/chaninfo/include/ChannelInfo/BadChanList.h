#pragma once

#include "Geometry/OfflineChan.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace fhicl {
class ParameterSet;
}
namespace art {
class ActivityRegistry;
}

namespace chaninfo {

/// The detector's bad and low-efficiency channels, looked up in constant time.
///
/// Configuration (services.BadChanList), both optional, lists of [plane, cell] pairs:
///   BadChannels: [[10, 3], [11, 40]]
///   LowEfficiencyChannels: [[12, 7]]
class BadChanList {
public:
  /// The service as the framework makes it from its configuration table; a pair that is not
  /// two whole numbers from 0 to 65535 throws fhicl::exception naming the key.
  BadChanList(fhicl::ParameterSet const& pset, art::ActivityRegistry& registry);
  /// A list without the framework.
  BadChanList(std::vector<geo::OfflineChan> const& bad,
              std::vector<geo::OfflineChan> const& lowEfficiency);

  /// Whether channel (plane, cell) is bad; false for channels that cannot exist (negative or
  /// above 65535) and for channels not listed.
  bool IsBad(int plane, int cell) const;
  /// Whether channel (plane, cell) has a low efficiency; false as IsBad for unlisted channels.
  bool IsLowEfficiency(int plane, int cell) const;
  /// Number of distinct bad channels.
  std::size_t NBadChannels() const { return fBad.size(); }
  /// The distinct bad channels, by plane then cell (what a count over a detector walks instead
  /// of asking IsBad for every channel).
  std::vector<geo::OfflineChan> const& BadChannels() const { return fBadInOrder; }
  /// Number of distinct low-efficiency channels.
  std::size_t NLowEfficiencyChannels() const { return fLowEfficiency.size(); }

private:
  static bool Holds(std::unordered_set<std::uint32_t> const& set, int plane, int cell);

  std::unordered_set<std::uint32_t> fBad;
  std::unordered_set<std::uint32_t> fLowEfficiency;
  std::vector<geo::OfflineChan> fBadInOrder;
};

} // namespace chaninfo

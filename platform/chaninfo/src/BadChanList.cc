/*
 * Keeps two sets of packed (plane, cell) keys, one for bad channels and one for low-efficiency
 * channels, and a sorted list of the distinct bad channels. Both constructors end in the vector
 * one; the configuration constructor first reads the two lists of pairs. Lookups range-check the
 * plane and cell before packing them, so that no out-of-range channel can alias a listed one.
 */
#include "ChannelInfo/BadChanList.h"

#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <utility>

namespace chaninfo {
namespace {

std::uint32_t Key(unsigned int plane, unsigned int cell) {
  // Plane in the high 16 bits, cell in the low 16 bits: (10, 3) gives 10 × 65536 + 3 = 655363.
  return (plane << 16) | cell;
}

std::unordered_set<std::uint32_t> KeysOf(std::vector<geo::OfflineChan> const& channels) {
  std::unordered_set<std::uint32_t> keys;
  for (auto const& channel : channels)
    keys.insert(Key(channel.Plane(), channel.Cell()));
  return keys;
}

std::vector<geo::OfflineChan> DistinctInOrder(std::vector<geo::OfflineChan> channels) {
  std::sort(channels.begin(), channels.end());
  // Sorting by the channels' own ordering, which the tests show as plane then cell, puts
  // duplicates side by side for unique.
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  return channels;
}

std::vector<geo::OfflineChan> ChannelsAt(fhicl::ParameterSet const& pset, std::string const& key) {
  using Pair = std::pair<std::uint16_t, std::uint16_t>;
  std::vector<geo::OfflineChan> channels;
  // A missing key gives an empty list. An entry that is not two values from 0 to 65535 makes get
  // throw.
  for (auto const& [plane, cell] : pset.get<std::vector<Pair>>(key, {}))
    channels.emplace_back(plane, cell);
  return channels;
}

} // namespace

BadChanList::BadChanList(fhicl::ParameterSet const& pset, art::ActivityRegistry&)
    : BadChanList(ChannelsAt(pset, "BadChannels"), ChannelsAt(pset, "LowEfficiencyChannels")) {}

BadChanList::BadChanList(std::vector<geo::OfflineChan> const& bad,
                         std::vector<geo::OfflineChan> const& lowEfficiency)
    : fBad(KeysOf(bad)), fLowEfficiency(KeysOf(lowEfficiency)), fBadInOrder(DistinctInOrder(bad)) {}

bool BadChanList::Holds(std::unordered_set<std::uint32_t> const& set, int plane, int cell) {
  // Without this check, plane 65546 would shift past 32 bits into the key of plane 10 and match
  // (10, 3).
  if (plane < 0 || cell < 0 || plane > 0xFFFF || cell > 0xFFFF)
    return false;
  return set.count(Key(static_cast<unsigned int>(plane), static_cast<unsigned int>(cell))) != 0;
}

bool BadChanList::IsBad(int plane, int cell) const {
  return Holds(fBad, plane, cell);
}

bool BadChanList::IsLowEfficiency(int plane, int cell) const {
  return Holds(fLowEfficiency, plane, cell);
}

} // namespace chaninfo

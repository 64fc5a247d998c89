/*
 * Keeps AttenProfiles by channel with one position range for new entries. Lookup creates missing
 * channels over that range, and += checks every range first, then adds.
 * GetAllProfilesByPlaneAndCell turns each profile into a named histogram.
 */
#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "TH1F.h"
#include "cetlib_except/exception.h"

#include <cstdint>
#include <memory>
#include <string>

namespace caldp {

namespace {

// OfflineChan takes 16-bit plane and cell numbers.
constexpr int kMaxChannelNumber = 65535;

bool IsChannelNumber(int number) {
  return number >= 0 && number <= kMaxChannelNumber;
}

} // namespace

// Only the WPE profile's range is read; the other four are not compared.
AttenProfilesMap::AttenProfilesMap(const AttenProfiles& profiles)
    : fMinW(profiles.WPE.MinW()), fMaxW(profiles.WPE.MaxW()) {}

AttenProfiles& AttenProfilesMap::GetProfiles(const geo::OfflineChan& chan) {
  auto found = fMap.find(chan);
  if (found == fMap.end()) {
    // New entries use the map's range, not the unset range of a default AttenProfiles.
    found = fMap.emplace(chan, AttenProfiles(fMinW, fMaxW)).first;
  }
  return found->second;
}

AttenProfiles& AttenProfilesMap::GetProfiles(int plane, int cell) {
  if (!IsChannelNumber(plane) || !IsChannelNumber(cell)) {
    throw cet::exception("AttenProfilesMap")
        << "GetProfiles: plane " << plane << ", cell " << cell << " is not a channel\n";
  }
  return GetProfiles(
      geo::OfflineChan(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell)));
}

bool AttenProfilesMap::HasProfiles(const geo::OfflineChan& chan) const {
  return fMap.count(chan) != 0;
}

bool AttenProfilesMap::HasProfiles(int plane, int cell) const {
  // Numbers outside 0..65535 give false instead of throwing as GetProfiles does.
  return IsChannelNumber(plane) && IsChannelNumber(cell) &&
         HasProfiles(
             geo::OfflineChan(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell)));
}

AttenProfilesMap& AttenProfilesMap::operator+=(const AttenProfilesMap& rhs) {
  // A channel missing here would be created by GetProfiles over this range, so its incoming
  // profiles are compared with empty profiles of this range.
  const AttenProfiles emptyOfThisRange(fMinW, fMaxW);
  for (const auto& [chan, profiles] : rhs.fMap) {
    const auto found = fMap.find(chan);
    const AttenProfiles& target = found != fMap.end() ? found->second : emptyOfThisRange;
    if (const char* mismatch = target.FirstRangeMismatch(profiles)) {
      throw cet::exception("AttenProfilesMap")
          << "cannot add the profiles of channel (plane " << chan.Plane() << ", cell "
          << chan.Cell() << "): the ranges of " << mismatch << " differ"
          << (found == fMap.end() ? " from this map's range" : "") << "; nothing was added\n";
    }
  }
  // Every range has passed the first loop, so this loop only inserts and adds.
  for (const auto& [chan, profiles] : rhs.fMap) {
    GetProfiles(chan) += profiles;
  }
  return *this;
}

std::vector<geo::OfflineChan> AttenProfilesMap::Channels() const {
  std::vector<geo::OfflineChan> channels;
  channels.reserve(fMap.size());
  for (const auto& entry : fMap) {
    channels.push_back(entry.first);
  }
  return channels;
}

std::map<int, std::map<int, std::vector<TH1F*>>>
AttenProfilesMap::GetAllProfilesByPlaneAndCell() const {
  // Owned until every histogram is made, so that a refused profile leaks nothing.
  std::vector<std::unique_ptr<TH1F>> made;
  for (const auto& [chan, profiles] : fMap) {
    for (const auto& named : AttenProfiles::Profiles()) {
      // ToTH1F can throw for an unusable range; the histograms made so far are already owned and
      // get freed.
      made.emplace_back((profiles.*named.profile).ToTH1F());
      const std::string name = std::string(named.name) + "_" + std::to_string(chan.Plane()) + "_" +
                               std::to_string(chan.Cell());
      made.back()->SetName(name.c_str());
    }
  }
  std::map<int, std::map<int, std::vector<TH1F*>>> histograms;
  // The entries of made follow fMap's order with five per channel, so this walk gives each channel
  // its own five.
  auto next = made.begin();
  for (const auto& entry : fMap) {
    auto& cellHistograms = histograms[entry.first.Plane()][entry.first.Cell()];
    for (std::size_t i = 0; i < AttenProfiles::Profiles().size(); ++i, ++next) {
      cellHistograms.push_back(next->release());
    }
  }
  return histograms;
}

} // namespace caldp

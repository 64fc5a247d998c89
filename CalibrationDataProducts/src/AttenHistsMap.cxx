/*
 * Keeps AttenHists by channel, creating empty entries on lookup, and merges maps channel by
 * channel through AttenHists::operator+=.
 */
#include "CalibrationDataProducts/AttenHistsMap.h"
#include "cetlib_except/exception.h"

#include <cstdint>

namespace caldp {

AttenHists& AttenHistsMap::GetHists(const geo::OfflineChan& chan) {
  // operator[] inserts a default-constructed AttenHists for a missing channel.
  return fMap[chan];
}

AttenHists& AttenHistsMap::GetHists(int plane, int cell) {
  // OfflineChan takes 16-bit numbers; without this check a plane of 65536 would wrap to 0.
  constexpr int kMaxChannelNumber = 65535;
  if (plane < 0 || plane > kMaxChannelNumber || cell < 0 || cell > kMaxChannelNumber) {
    throw cet::exception("AttenHistsMap")
        << "GetHists: plane " << plane << ", cell " << cell << " is not a channel\n";
  }
  return GetHists(
      geo::OfflineChan(static_cast<std::uint16_t>(plane), static_cast<std::uint16_t>(cell)));
}

std::map<int, std::vector<TH2F*>> AttenHistsMap::GetAllHistsByPlane() const {
  std::map<int, std::vector<TH2F*>> byPlane;
  for (const auto& [chan, hists] : fMap) {
    // The map keeps ownership of these pointers. Each channel appends its five pointers, nulls
    // included, in key order within its plane.
    auto& list = byPlane[chan.Plane()];
    list.insert(list.end(), {hists.WPE, hists.WPE_corr, hists.WPE_corr_xy, hists.WPE_corr_z,
                             hists.WPE_corr_xy_truth});
  }
  return byPlane;
}

AttenHistsMap& AttenHistsMap::operator+=(const AttenHistsMap& rhs) {
  for (const auto& [chan, hists] : rhs.fMap) {
    GetHists(chan) += hists;
  }
  return *this;
}

} // namespace caldp

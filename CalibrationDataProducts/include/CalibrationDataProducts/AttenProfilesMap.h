#pragma once

#include "CalibrationDataProducts/AttenProfiles.h"
#include "Geometry/OfflineChan.h"
#include "canvas/Utilities/TypeName.h"

#include <map>
#include <vector>

class TH1F;

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// Attenuation profiles by channel, with the position range given to every profile the map
/// creates. Looking up a missing channel inserts empty profiles over that range.
class AttenProfilesMap {
public:
  /// Range -1 to -1, no channels.
  AttenProfilesMap() = default;
  /// The range minW to maxW, no channels.
  AttenProfilesMap(float minW, float maxW) : fMinW(minW), fMaxW(maxW) {}
  /// No channels, with the range of the given profiles' WPE profile.
  explicit AttenProfilesMap(const AttenProfiles& profiles);

  /// The channel's profiles; a missing channel is first inserted with five empty profiles over
  /// the map's range. The reference stays valid while the entry is not removed.
  AttenProfiles& GetProfiles(const geo::OfflineChan& chan);
  /// As above for (plane, cell); throws cet::exception when either lies outside 0..65535.
  AttenProfiles& GetProfiles(int plane, int cell);
  /// Whether the channel has profiles (inserting nothing).
  bool HasProfiles(const geo::OfflineChan& chan) const;
  bool HasProfiles(int plane, int cell) const;

  /// Adds every channel of rhs, in rhs's key order, into GetProfiles(channel). Every affected
  /// range is checked first (a channel missing here is compared with this map's range): a
  /// mismatch throws cet::exception naming the channel, and nothing is added or inserted. The
  /// map's own range is neither compared nor changed.
  AttenProfilesMap& operator+=(const AttenProfilesMap& rhs);

  /// The channels with profiles, in key order.
  std::vector<geo::OfflineChan> Channels() const;
  /// Histograms of every channel's five profiles (ToTH1F, in member order, named
  /// "<profile>_<plane>_<cell>"), by plane then cell; the caller owns them.
  std::map<int, std::map<int, std::vector<TH1F*>>> GetAllProfilesByPlaneAndCell() const;
  /// Removes every channel; the range stays.
  void Clear() { fMap.clear(); }
  double MinW() const { return fMinW; }
  double MaxW() const { return fMaxW; }

protected:
  friend struct ::DictionaryAccess<AttenProfilesMap>;

  float fMinW = -1;
  float fMaxW = -1;
  std::map<geo::OfflineChan, AttenProfiles> fMap;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::AttenProfilesMap);

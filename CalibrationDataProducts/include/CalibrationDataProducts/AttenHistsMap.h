#pragma once

#include "CalibrationDataProducts/AttenHists.h"
#include "Geometry/OfflineChan.h"
#include "canvas/Utilities/TypeName.h"

#include <map>
#include <vector>

class TH2F;

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// Attenuation histograms by channel. Looking up a missing channel inserts empty histograms.
class AttenHistsMap {
public:
  AttenHistsMap() = default;

  /// The channel's histograms, inserted empty (all null) when missing.
  AttenHists& GetHists(const geo::OfflineChan& chan);
  /// As above for (plane, cell); throws cet::exception when either lies outside 0..65535.
  AttenHists& GetHists(int plane, int cell);
  /// By plane: for each channel of the plane in cell order, its five histograms in member order
  /// (null where absent). The map keeps ownership.
  std::map<int, std::vector<TH2F*>> GetAllHistsByPlane() const;
  /// Adds every channel of rhs into GetHists(channel).
  AttenHistsMap& operator+=(const AttenHistsMap& rhs);
  /// Removes (and deletes) every channel's histograms.
  void Clear() { fMap.clear(); }

protected:
  friend struct ::DictionaryAccess<AttenHistsMap>;

  std::map<geo::OfflineChan, AttenHists> fMap;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::AttenHistsMap);

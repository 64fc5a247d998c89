#pragma once

#include "CalibrationDataProducts/PCHit.h"
#include "TVector3.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Utilities/TypeName.h"

#include <vector>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// A calibration track: its X-view, Y-view and dropped hits, start and stop points (cm), total
/// length (cm) and the light speed in the fibre. Empty, with zero points and lengths, when
/// constructed.
class TCTrack {
public:
  TCTrack() = default;
  TCTrack(const TCTrack&) = default;
  TCTrack& operator=(const TCTrack&) = default;
  virtual ~TCTrack() = default;

  const std::vector<art::Ptr<PCHit>>& XPCHits() const { return fXPCHits; }
  const std::vector<art::Ptr<PCHit>>& YPCHits() const { return fYPCHits; }
  const std::vector<art::Ptr<PCHit>>& DropPCHits() const { return fDropPCHits; }
  const TVector3& Start() const { return fStart; }
  const TVector3& Stop() const { return fStop; }
  double TotalLength() const { return fTotalLength; }
  double FiberVelocity() const { return fFiberVelocity; }

  /// Appends a hit to the list of its view (X or Y); hits of any other view are refused with
  /// cet::exception.
  void AddPCHit(const art::Ptr<PCHit>& hit, geo::View_t view);
  /// Appends a hit that the calibration dropped.
  void AddDropPCHit(const art::Ptr<PCHit>& hit) { fDropPCHits.push_back(hit); }
  void SetStart(const TVector3& start) { fStart = start; }
  void SetStop(const TVector3& stop) { fStop = stop; }
  void SetTotalLength(double length) { fTotalLength = length; }
  void SetFiberVelocity(double velocity) { fFiberVelocity = velocity; }

protected:
  friend struct ::DictionaryAccess<TCTrack>;

  std::vector<art::Ptr<PCHit>> fXPCHits;
  std::vector<art::Ptr<PCHit>> fYPCHits;
  std::vector<art::Ptr<PCHit>> fDropPCHits;
  TVector3 fStart;
  TVector3 fStop;
  double fTotalLength = 0;
  double fFiberVelocity = 0;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::TCTrack);

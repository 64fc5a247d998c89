#pragma once

#include "CalibrationDataProducts/MeanStruct.h"
#include "canvas/Utilities/TypeName.h"

#include <cstdint>
#include <map>

/// Access point for persistence dictionaries: a dictionary specialises this template for a class
/// it registers and so may take the offsets of the class's non-public members.
template <class T> struct DictionaryAccess;

namespace caldp {

/// A run's drift response: its start and end time and each channel's mean response.
class DriftResponse {
public:
  /// Run 0, times 0, no channels.
  DriftResponse() = default;
  /// An empty response of the run from startTime to endTime.
  DriftResponse(int run, uint32_t startTime, uint32_t endTime);
  DriftResponse(const DriftResponse&) = default;
  DriftResponse& operator=(const DriftResponse&) = default;

  int Run() const { return run; }
  uint32_t StartTime() const { return startTime; }
  uint32_t EndTime() const { return endTime; }

  /// Sets (or replaces) the response of channel `channel`.
  void AddChannelResponse(int channel, double mean, double meanerr, double rms, int nhits);
  /// The channel's values; each throws cet::exception for a channel without a response.
  double Mean(int channel) const;
  double MeanErr(int channel) const;
  double RMS(int channel) const;
  double NHits(int channel) const;
  /// Whether the channel has a response.
  bool CheckForChannel(int channel) const;
  /// Copies the channel's values into the arguments and returns true; false (arguments
  /// untouched) for a channel without a response.
  bool GetChannelResponse(int channel, double& mean, double& meanerr, double& rms,
                          int& nhits) const;
  /// Every channel's response.
  const std::map<int, MeanStruct>& ReturnMap() const { return meanMap; }

private:
  friend struct ::DictionaryAccess<DriftResponse>;

  const MeanStruct& Response(int channel) const;

  int run = 0;
  uint32_t startTime = 0;
  uint32_t endTime = 0;
  std::map<int, MeanStruct> meanMap;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::DriftResponse);

/*
 * Builds the calibration products the job test expects for event n and run r, so the writing and
 * reading modules produce identical values from the same numbers. The difference functions compare
 * two products field by field with exact equality and return a short label for the first mismatch,
 * or an empty string when everything matches. Callers therefore test only for emptiness and put
 * the label into their error message.
 */
#pragma once

// The calibration products the job test writes for event n and run r, and how to compare them
// member by member (an empty result means equal).

#include "CalibrationDataProducts/AttenProfilesMap.h"
#include "CalibrationDataProducts/DriftResponse.h"
#include "CalibrationDataProducts/LiteProfile.h"

#include <string>
#include <vector>

namespace calibjob {

/// Two drift responses per event with run-, time- and channel-dependent values.
inline std::vector<caldp::DriftResponse> DriftResponses(unsigned n) {
  std::vector<caldp::DriftResponse> responses;
  for (unsigned k = 0; k < 2; ++k) {
    // The run is 100 + n, the start time is 1000 * n + k and the end time is 4000000000 - n. For
    // example, event 3 with k = 1 gives run 103, start 3001 and end 3999999997.
    caldp::DriftResponse response(static_cast<int>(100 + n), 1000 * n + k, 4000000000u - n);
    // Channels run from -1 to n + k - 1, so each response holds n + k + 1 channels. For example, n
    // = 2 and k = 1 give channels -1, 0, 1 and 2, and a negative key is always included.
    for (int channel = -1; channel < static_cast<int>(n + k); ++channel) {
      response.AddChannelResponse(channel, 0.5 * channel, 0.25 * n, 1.0 + k, channel * 3);
    }
    responses.push_back(response);
  }
  return responses;
}

/// A profile over 0..400 with n + 1 entries.
inline caldp::LiteProfile Profile(unsigned n) {
  caldp::LiteProfile profile(0, 400);
  for (unsigned i = 0; i <= n; ++i) {
    // Entry i has position 4i + 1 and value 0.5 * (i + n). For example, n = 2 fills w = 1, 5 and 9
    // with 1.0, 1.5 and 2.0.
    profile.Fill(4.0f * static_cast<float>(i) + 1.0f, 0.5f * static_cast<float>(i + n));
  }
  return profile;
}

/// The run's attenuation profiles: three channels over 0..500.
inline caldp::AttenProfilesMap RunProfiles(unsigned r) {
  caldp::AttenProfilesMap map(0, 500);
  for (int cell = 0; cell < 3; ++cell) {
    // GetProfiles creates the channel with plane r and cells 0 to 2. Each new channel's profiles
    // take the map's 0 to 500 range.
    caldp::AttenProfiles& profiles = map.GetProfiles(static_cast<int>(r), cell);
    profiles.WPE.Fill(5.0f * static_cast<float>(cell), 10.0f + static_cast<float>(r));
    profiles.WPE_corr_xy_truth.Fill(499.0f, -1.0f);
  }
  return map;
}

inline std::string ProfileDifference(const caldp::LiteProfile& a, const caldp::LiteProfile& b) {
  // Exact float comparisons work here because both sides are built by the same code from the same
  // inputs.
  if (a.MinW() != b.MinW() || a.MaxW() != b.MaxW())
    return "range";
  for (int i = 0; i < caldp::LiteProfile::kNumBins; ++i) {
    if (a.Count(i) != b.Count(i) || a.Sum(i) != b.Sum(i) || a.SqSum(i) != b.SqSum(i)) {
      return "bin " + std::to_string(i);
    }
  }
  return {};
}

inline std::string ResponseDifference(const caldp::DriftResponse& a,
                                      const caldp::DriftResponse& b) {
  if (a.Run() != b.Run())
    return "run";
  if (a.StartTime() != b.StartTime() || a.EndTime() != b.EndTime())
    return "times";
  if (a.ReturnMap().size() != b.ReturnMap().size())
    return "channel count";
  // The sizes are already equal, so finding every channel of a in b proves that both maps have the
  // same key set.
  for (const auto& [channel, response] : a.ReturnMap()) {
    const auto other = b.ReturnMap().find(channel);
    if (other == b.ReturnMap().end())
      return "channel " + std::to_string(channel);
    if (response.mean != other->second.mean || response.meanerr != other->second.meanerr ||
        response.rms != other->second.rms || response.nhits != other->second.nhits) {
      return "response of channel " + std::to_string(channel);
    }
  }
  return {};
}

// The maps are taken by value because GetProfiles can insert a missing channel. Channels are
// compared first, so the later lookups find existing entries and add none.
inline std::string MapDifference(caldp::AttenProfilesMap a, caldp::AttenProfilesMap b) {
  if (a.MinW() != b.MinW() || a.MaxW() != b.MaxW())
    return "range";
  if (a.Channels() != b.Channels())
    return "channels";
  for (const auto& chan : a.Channels()) {
    for (const auto& named : caldp::AttenProfiles::Profiles()) {
      const std::string what =
          ProfileDifference(a.GetProfiles(chan).*named.profile, b.GetProfiles(chan).*named.profile);
      if (!what.empty())
        return std::string(named.name) + " " + what;
    }
  }
  return {};
}

} // namespace calibjob

#pragma once

#include "CalibrationDataProducts/LiteProfile.h"
#include "canvas/Utilities/TypeName.h"

#include <array>

namespace caldp {

/// The five attenuation profiles of one channel, named like the histograms of AttenHists.
class AttenProfiles {
public:
  /// Five profiles with unset ranges.
  AttenProfiles() = default;
  /// Five empty profiles over the range minW to maxW.
  AttenProfiles(float minW, float maxW);

  /// Adds rhs's five profiles pairwise. Every range is checked first: a mismatch throws
  /// cet::exception naming the profile and nothing is added.
  AttenProfiles& operator+=(const AttenProfiles& rhs);
  /// The name of the first profile whose range differs from rhs's, or null when all agree.
  const char* FirstRangeMismatch(const AttenProfiles& rhs) const;

  /// The five profiles with their names, in declaration order.
  struct Named {
    const char* name;
    LiteProfile AttenProfiles::*profile;
  };
  static const std::array<Named, 5>& Profiles();

  LiteProfile WPE;
  LiteProfile WPE_corr;
  LiteProfile WPE_corr_xy;
  LiteProfile WPE_corr_z;
  LiteProfile WPE_corr_xy_truth;
};

} // namespace caldp

ART_DECLARE_TYPE_NAME(caldp::AttenProfiles);

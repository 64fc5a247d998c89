/*
 * Builds and merges the five profiles of a channel, using one name-to-member table for both range
 * checks and adding.
 */
#include "CalibrationDataProducts/AttenProfiles.h"
#include "cetlib_except/exception.h"

namespace caldp {

AttenProfiles::AttenProfiles(float minW, float maxW)
    : WPE(minW, maxW), WPE_corr(minW, maxW), WPE_corr_xy(minW, maxW), WPE_corr_z(minW, maxW),
      WPE_corr_xy_truth(minW, maxW) {}

const std::array<AttenProfiles::Named, 5>& AttenProfiles::Profiles() {
  // The table is built once and gives the order in which names are reported and profiles added.
  static const std::array<Named, 5> profiles = {
      {{"WPE", &AttenProfiles::WPE},
       {"WPE_corr", &AttenProfiles::WPE_corr},
       {"WPE_corr_xy", &AttenProfiles::WPE_corr_xy},
       {"WPE_corr_z", &AttenProfiles::WPE_corr_z},
       {"WPE_corr_xy_truth", &AttenProfiles::WPE_corr_xy_truth}}};
  return profiles;
}

const char* AttenProfiles::FirstRangeMismatch(const AttenProfiles& rhs) const {
  for (const auto& [name, profile] : Profiles()) {
    if (!(this->*profile).HasSameRange(rhs.*profile)) {
      return name;
    }
  }
  return nullptr;
}

AttenProfiles& AttenProfiles::operator+=(const AttenProfiles& rhs) {
  // Every range is checked before any adding; a later profile's own += throwing would otherwise
  // leave earlier ones already summed.
  if (const char* mismatch = FirstRangeMismatch(rhs)) {
    throw cet::exception("AttenProfiles")
        << "cannot add profiles whose " << mismatch << " ranges differ; nothing was added\n";
  }
  for (const auto& named : Profiles()) {
    this->*named.profile += rhs.*named.profile;
  }
  return *this;
}

} // namespace caldp

#pragma once

namespace cheat {

/// The share of one simulated track in a hit or a group of hits.
struct TrackIDE {
  /// Track id of the particle.
  int trackID = 0;
  /// Its energy over all energy deposited in the hit(s).
  float energyFrac = 0;
  /// Its energy deposited in the hit(s) (GeV).
  float energy = 0;
};

} // namespace cheat

#pragma once

#include "TLorentzVector.h"

#include <utility>
#include <vector>

template <class T> struct DictionaryAccess;

namespace simb {

/// The path of a simulated particle: points of (x, y, z, t) in cm and ns with the four-momentum
/// (px, py, pz, E) in GeV at each. Index errors throw cet::exception (category "MCTrajectory").
class MCTrajectory {
public:
  /// An empty trajectory.
  MCTrajectory() = default;

  /// Number of points.
  unsigned int size() const { return static_cast<unsigned int>(fPoints.size()); }
  /// Whether there are no points.
  bool empty() const { return fPoints.empty(); }
  /// Appends a point.
  void Add(TLorentzVector const& position, TLorentzVector const& momentum) {
    fPoints.emplace_back(position, momentum);
  }
  /// Position (x, y, z, t) of point i.
  TLorentzVector const& Position(unsigned int i) const;
  /// Four-momentum (px, py, pz, E) at point i.
  TLorentzVector const& Momentum(unsigned int i) const;

private:
  friend struct ::DictionaryAccess<MCTrajectory>;
  std::vector<std::pair<TLorentzVector, TLorentzVector>> fPoints;
};

} // namespace simb

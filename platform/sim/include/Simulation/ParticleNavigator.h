#pragma once

#include "Simulation/Particle.h"

#include <map>
#include <vector>

namespace sim {

/// The simulated particles of an event by track id (ascending), with lookups along the family
/// tree. Copyable: it holds its particles by value.
class ParticleNavigator {
public:
  using const_iterator = std::map<int, Particle>::const_iterator;

  /// An empty navigator.
  ParticleNavigator() = default;
  /// A navigator over `particles`; a repeated track id keeps the first.
  explicit ParticleNavigator(std::vector<Particle> const& particles);

  /// Adds a particle; returns false (and keeps the old one) when the track id is present.
  bool Add(Particle const& particle);
  /// The particle of `trackId`, or nullptr when the navigator does not hold it.
  Particle const* operator[](int trackId) const;
  /// Same as operator[].
  Particle const* Find(int trackId) const { return (*this)[trackId]; }
  /// Number of particles.
  std::size_t size() const { return fParticles.size(); }
  bool empty() const { return fParticles.empty(); }
  const_iterator begin() const { return fParticles.begin(); }
  const_iterator end() const { return fParticles.end(); }
  /// The particles whose mother is 0, in track-id order.
  std::vector<Particle const*> Primaries() const;
  /// The track id of the earliest ancestor of `trackId` that the navigator holds (the primary
  /// when the family is complete; itself for a primary); 0 for an unknown id.
  int EveId(int trackId) const;
  /// Removes every particle.
  void Clear() { fParticles.clear(); }

private:
  std::map<int, Particle> fParticles;
};

} // namespace sim

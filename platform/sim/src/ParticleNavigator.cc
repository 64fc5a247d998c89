/*
 * Indexes particles by track id for lookup, lists primaries, and walks mother links up to a
 * particle's earliest known ancestor. Lookups return null, and EveId returns 0, for unknown ids,
 * so callers can query any id.
 */
#include "Simulation/ParticleNavigator.h"

#include <set>

namespace sim {

ParticleNavigator::ParticleNavigator(std::vector<Particle> const& particles) {
  for (auto const& particle : particles)
    Add(particle);
}

// A repeated track id is rejected and the first particle kept; the return tells which happened.
bool ParticleNavigator::Add(Particle const& particle) {
  return fParticles.emplace(particle.TrackId(), particle).second;
}

Particle const* ParticleNavigator::operator[](int trackId) const {
  auto const found = fParticles.find(trackId);
  return found == fParticles.end() ? nullptr : &found->second;
}

// A mother of 0 marks a primary; a particle whose mother is simply not held does not count.
std::vector<Particle const*> ParticleNavigator::Primaries() const {
  std::vector<Particle const*> primaries;
  for (auto const& [id, particle] : fParticles)
    if (particle.Mother() == 0)
      primaries.push_back(&particle);
  return primaries;
}

int ParticleNavigator::EveId(int trackId) const {
  Particle const* current = (*this)[trackId];
  if (current == nullptr)
    return 0;
  // Starts with the queried id so a loop back to it also stops the walk.
  std::set<int> visited{trackId};
  while (current->Mother() != 0) {
    Particle const* mother = (*this)[current->Mother()];
    // A missing mother, or a loop in bad input, ends the walk at the last known particle.
    if (mother == nullptr || !visited.insert(mother->TrackId()).second)
      break;
    current = mother;
  }
  return current->TrackId();
}

} // namespace sim

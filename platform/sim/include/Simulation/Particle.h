#pragma once

#include "SimulationBase/MCParticle.h"
#include "canvas/Utilities/TypeName.h"

template <class T> struct DictionaryAccess;

namespace sim {

/// A particle of the detector simulation: a simb::MCParticle that also knows which generated
/// interaction (the index in the event's simb::MCTruth collection) it descends from.
class Particle : public simb::MCParticle {
public:
  /// An empty particle of no interaction.
  Particle() = default;
  /// The particle `particle`, descending from interaction `truthIndex` (-1: none known).
  Particle(simb::MCParticle const& particle, int truthIndex)
      : simb::MCParticle(particle), fTruthIndex(truthIndex) {}

  /// Index of the particle's interaction in the event's simb::MCTruth collection, or -1.
  int TruthIndex() const { return fTruthIndex; }

private:
  friend struct ::DictionaryAccess<Particle>;
  int fTruthIndex = -1;
};

} // namespace sim

ART_DECLARE_TYPE_NAME(sim::Particle);

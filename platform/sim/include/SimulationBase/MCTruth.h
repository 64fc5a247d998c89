#pragma once

#include "SimulationBase/MCNeutrino.h"
#include "SimulationBase/MCParticle.h"
#include "canvas/Utilities/TypeName.h"

#include <vector>

template <class T> struct DictionaryAccess;

namespace simb {

/// Where a generated interaction comes from.
enum Origin_t {
  kUnknown = 0,
  kBeamNeutrino = 1,
  kCosmicRay = 2,
  kSuperNovaNeutrino = 3,
  kSingleParticle = 4
};

/// One generated interaction: its origin, its primary particles and, for a neutrino
/// interaction, the neutrino record.
class MCTruth {
public:
  /// An empty record of unknown origin.
  MCTruth() = default;

  /// Where the interaction comes from.
  Origin_t Origin() const { return fOrigin; }
  void SetOrigin(Origin_t origin) { fOrigin = origin; }
  /// Number of primary particles.
  int NParticles() const { return static_cast<int>(fPartList.size()); }
  /// Primary particle i; throws cet::exception (category "MCTruth") when out of range.
  MCParticle const& GetParticle(int i) const;
  /// Appends a primary particle.
  void Add(MCParticle const& particle) { fPartList.push_back(particle); }
  /// Records the neutrino interaction.
  void SetNeutrino(MCNeutrino const& neutrino) {
    fMCNeutrino = neutrino;
    fNeutrinoSet = true;
  }
  /// Whether a neutrino interaction was recorded.
  bool NeutrinoSet() const { return fNeutrinoSet; }
  /// The neutrino record (default values when none was set).
  MCNeutrino const& GetNeutrino() const { return fMCNeutrino; }

private:
  friend struct ::DictionaryAccess<MCTruth>;
  std::vector<MCParticle> fPartList;
  MCNeutrino fMCNeutrino;
  Origin_t fOrigin = kUnknown;
  bool fNeutrinoSet = false;
};

} // namespace simb

ART_DECLARE_TYPE_NAME(simb::MCTruth);

#pragma once

#include "SimulationBase/MCParticle.h"

#include <utility>

template <class T> struct DictionaryAccess;

namespace simb {

/// Charged or neutral current.
enum curr_type_ { kCC = 0, kNC = 1 };

/// Interaction modes.
enum int_type_ { kQE = 0, kRes = 1, kDIS = 2, kCoh = 3 };

/// A neutrino interaction: the incoming neutrino, the outgoing lepton, the current, the mode,
/// the interaction type and the target.
class MCNeutrino {
public:
  /// An unset interaction (current and mode -1).
  MCNeutrino() = default;
  /// The interaction of `nu` giving `lepton`, with current, mode, type and target code.
  MCNeutrino(MCParticle nu, MCParticle lepton, int ccnc, int mode, int interactionType, int target)
      : fNu(std::move(nu)), fLepton(std::move(lepton)), fCCNC(ccnc), fMode(mode),
        fInteractionType(interactionType), fTarget(target) {}

  /// The incoming neutrino; its last trajectory point is the interaction point.
  MCParticle const& Nu() const { return fNu; }
  /// The outgoing lepton.
  MCParticle const& Lepton() const { return fLepton; }
  /// kCC or kNC.
  int CCNC() const { return fCCNC; }
  /// kQE, kRes, kDIS or kCoh.
  int Mode() const { return fMode; }
  /// Finer interaction code.
  int InteractionType() const { return fInteractionType; }
  /// Particle code of the struck nucleus.
  int Target() const { return fTarget; }

private:
  friend struct ::DictionaryAccess<MCNeutrino>;
  MCParticle fNu;
  MCParticle fLepton;
  int fCCNC = -1;
  int fMode = -1;
  int fInteractionType = -1;
  int fTarget = 0;
};

} // namespace simb

#pragma once

#include "SimulationBase/MCTruth.h"
#include "canvas/Persistency/Common/Ptr.h"

namespace cheat {

/// A generated interaction and its index in the event's simb::MCTruth collection.
struct NeutrinoWithIndex {
  art::Ptr<simb::MCTruth> neutrinoInt;
  unsigned int truthColIndex = 0;
};

/// How well a group of hits (a slice) matches one generated interaction.
struct NeutrinoEffPur {
  art::Ptr<simb::MCTruth> neutrinoInt;
  /// The interaction's energy in the slice's hits over its energy in all hits.
  double efficiency = 0;
  /// The interaction's energy in the slice's hits over all energy in them.
  double purity = 0;
  unsigned int truthColIndex = 0;
  /// Hits of the slice / of all hits that hold energy of the interaction.
  int nSliceHits = 0;
  int nTotalHits = 0;
  /// The interaction's energy in the slice's hits / in all hits (GeV).
  double energySlice = 0;
  double energyTotal = 0;
};

} // namespace cheat

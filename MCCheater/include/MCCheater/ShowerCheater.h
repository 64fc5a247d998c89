#pragma once

#include "art/Framework/Core/EDProducer.h"

#include <string>

namespace fhicl {
class ParameterSet;
}

namespace cheat {

/// Makes showers from simulation truth.
///
/// Reads clusters of a truth-based clustering step (std::vector<rb::Cluster> with input tag
/// CheatedClusterLabel, each cluster's identifier being 1000 * track id + n) and their
/// cluster-to-hit association (same tag). Clusters are grouped by track id
/// (floor(identifier / 1000)); for every group whose simulated particle (from the back-tracker's
/// particle navigator) is an electron, a photon or a neutral pion (|code| 11, 22 or 111) one
/// rb::Prong is made, in ascending track-id order: its cells are the cells of the group's
/// clusters in cluster order (a cell of two clusters is listed twice), its start the particle's
/// first trajectory point, its direction the unit vector of the particle's momentum components
/// there (whatever its energy) and its identifier the track id. Each prong is associated with every
/// hit the cluster-to-hit association gives for the clusters of its group (duplicates included).
///
/// Puts std::vector<rb::Prong> and art::Assns<rb::Prong, rb::CellHit>, both with the empty
/// instance name. A failure to form an association entry is logged under "AssociationUtil" and
/// the event goes on. A group whose track id the navigator does not know, or whose shower
/// particle has no trajectory point or only zero momentum components at its first point, yields
/// no prong (warning under "ShowerCheater" naming track id and event).
class ShowerCheater : public art::EDProducer {
public:
  /// Reads the configuration (reconfigure) and declares the two products.
  explicit ShowerCheater(fhicl::ParameterSet const& pset);
  ~ShowerCheater() override;

  /// Makes the event's truth showers and their hit associations and puts them.
  void produce(art::Event& evt) override;
  /// Reads CheatedClusterLabel (default "cluster") and G4ModuleLabel (default "geantgen").
  void reconfigure(fhicl::ParameterSet const& pset) override;

private:
  std::string fCheatedClusterLabel; ///< input tag of the truth clusters and their hit association
  std::string fG4ModuleLabel;       ///< label of the simulation module; kept, not used
};

} // namespace cheat

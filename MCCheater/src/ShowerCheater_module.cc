// The truth shower cheater: one prong per simulated electron, photon or neutral pion, made of the
// cells of that particle's truth clusters.
#include "MCCheater/ShowerCheater.h"

#include "BackTracker/BackTracker.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Prong.h"
#include "Simulation/ParticleNavigator.h"
#include "Utilities/AssociationUtil.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/FindManyP.h"
#include "canvas/Persistency/Common/Ptr.h"
#include "canvas/Persistency/Common/PtrVector.h"
#include "fhiclcpp/ParameterSet.h"
#include "messagefacility/MessageLogger/MessageLogger.h"

#include "TVector3.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace cheat {
namespace {

/// The track id a truth cluster's identifier encodes: floor(id / 1000), so 5000..5999 give 5
/// and -1..-1000 give -1.
int TrackIdOfCluster(int clusterId) {
  // Floor is taken on a floating-point quotient because integer division truncates toward zero: it
  // would put identifiers -1 to -999 in group 0 together with 0 to 999.
  return static_cast<int>(std::floor(clusterId / 1000.0));
}

/// Whether a particle code starts a shower: electrons and positrons, photons, neutral pions.
bool IsShowerParticle(int pdg) {
  // The absolute value lets antiparticles count too, so -11 and -111 are accepted just like 11 and
  // 111.
  int const code = std::abs(pdg);
  return code == 11 || code == 22 || code == 111;
}

/// The unit vector of the particle's momentum components at its first trajectory point, whatever
/// its energy says; the zero vector when all components are zero (no direction exists).
TVector3 InitialDirection(simb::MCParticle const& particle) {
  TVector3 const p(particle.Px(0), particle.Py(0), particle.Pz(0));
  double const length = p.Mag();
  // Written as a negated comparison so that NaN components also give the zero vector, which
  // produce() then rejects.
  if (!(length > 0))
    return TVector3(0, 0, 0);
  return p * (1.0 / length);
}

} // namespace

ShowerCheater::ShowerCheater(fhicl::ParameterSet const& pset) : art::EDProducer(pset) {
  // The configuration is read before the products are declared, so a key of the wrong type throws
  // during construction.
  reconfigure(pset);
  produces<std::vector<rb::Prong>>();
  produces<art::Assns<rb::Prong, rb::CellHit>>();
}

ShowerCheater::~ShowerCheater() = default;

void ShowerCheater::reconfigure(fhicl::ParameterSet const& pset) {
  fCheatedClusterLabel = pset.get<std::string>("CheatedClusterLabel", "cluster");
  fG4ModuleLabel = pset.get<std::string>("G4ModuleLabel", "geantgen");
}

void ShowerCheater::produce(art::Event& evt) {
  art::ServiceHandle<cheat::BackTracker> bt;
  sim::ParticleNavigator const pnav = bt->ParticleNavigator();

  art::Handle<std::vector<rb::Cluster>> clusterHandle;
  evt.getByLabel(fCheatedClusterLabel, clusterHandle);
  std::vector<art::Ptr<rb::Cluster>> clusters;
  art::fill_ptr_vector(clusters, clusterHandle); // a missing collection throws here

  // The std::map orders groups by ascending track id, which sets the prong order. Inside a group,
  // clusters keep their collection order: ids 5999, 5000, 5001 stay in that order.
  std::map<int, std::vector<art::Ptr<rb::Cluster>>> clustersOfTrack;
  for (art::Ptr<rb::Cluster> const& cluster : clusters)
    clustersOfTrack[TrackIdOfCluster(cluster->ID())].push_back(cluster);

  auto prongs = std::make_unique<std::vector<rb::Prong>>();
  auto assns = std::make_unique<art::Assns<rb::Prong, rb::CellHit>>();

  for (auto const& [trackId, group] : clustersOfTrack) {
    // The navigator gives null for a track id it does not know; that group is warned about and
    // skipped.
    sim::Particle const* particle = pnav[trackId];
    if (particle == nullptr) {
      mf::LogWarning("ShowerCheater")
          << "no simulated particle with track id " << trackId << " for " << group.size()
          << " cluster(s) of " << fCheatedClusterLabel << " in event " << evt.id()
          << "; no prong made";
      continue;
    }
    // Groups of other particles, such as muons or protons, are dropped without a warning.
    if (!IsShowerParticle(particle->PdgCode()))
      continue;
    // This check has to come before InitialDirection, which reads trajectory point 0.
    if (particle->NumberTrajectoryPoints() == 0) {
      mf::LogWarning("ShowerCheater")
          << "shower particle with track id " << trackId << " has no trajectory point in event "
          << evt.id() << "; no prong made";
      continue;
    }

    TVector3 const direction = InitialDirection(*particle);
    // InitialDirection returns the zero vector when there is no direction.
    if (direction.Mag2() == 0) {
      mf::LogWarning("ShowerCheater") << "shower particle with track id " << trackId
                                      << " has no momentum at its first trajectory point in event "
                                      << evt.id() << "; no prong made";
      continue;
    }

    // Cells are appended cluster by cluster without removing duplicates, so a hit shared by two
    // clusters appears twice.
    art::PtrVector<rb::CellHit> cells;
    for (art::Ptr<rb::Cluster> const& cluster : group)
      for (unsigned int i = 0; i < cluster->NCell(); ++i)
        cells.push_back(cluster->Cell(i));

    TVector3 const start(particle->Vx(0), particle->Vy(0), particle->Vz(0));
    prongs->push_back(rb::Prong(cells, start, direction, trackId));

    // The cluster-to-hit association is only looked up here, after all the filters. An event that
    // lacks it fails only when some group actually becomes a prong.
    art::FindManyP<rb::CellHit> const hitsOfCluster(group, evt, fCheatedClusterLabel);
    // The tests expect the n-th prong's entries to point at index n of this collection. That is
    // why the prong is pushed before its hits are associated.
    for (std::size_t c = 0; c < group.size(); ++c)
      util::CreateAssn(*this, evt, *prongs, hitsOfCluster.at(c), *assns);
  }

  // Both products are put even when they are empty.
  evt.put(std::move(prongs));
  evt.put(std::move(assns));
}

} // namespace cheat

DEFINE_ART_MODULE(cheat::ShowerCheater)

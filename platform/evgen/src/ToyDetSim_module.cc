// ToyDetSim: simulates events in the detector of the geometry service with the toy simulation
// (ToySim/ToySimulator.h, which documents the light model) and puts, with the empty instance
// name:
//   std::vector<rb::CellHit>    the hits
//   std::vector<rb::Cluster>    slices: first a noise slice (flagged, holding the noise hits),
//                               then one slice per generated interaction that made hits (its
//                               hits are those it deposited most energy in); ID = index
//   std::vector<simb::MCTruth>, std::vector<sim::Particle>, std::vector<sim::FLSHit>   truth
//   std::vector<rawdata::RawDigit>   one simulated digit per hit, in hit order: logical and DAQ
//                               channel packed as geo::HardwareChannelMap documents, one ADC
//                               sample (nano-slice version 0), TDC = time / 15.625 ns (64 MHz)
//   with TruthClusters: true, also under the instance "truth": std::vector<rb::Cluster>, one
//                               cluster per particle holding the hits it deposited most
//                               energy in, ID = 1000 * track id, in track-id order, and
//                               art::Assns<rb::Cluster, rb::CellHit> of each with its hits
//   sumdata::POTSum (in each subrun, at its end): one spill per event, POTPerSpill each
// Configuration, all optional (defaults in brackets): Seed [12345], NBeamMuons [1],
// NCosmicMuons [1], NElectronShowers [0], NHadronicBlobs [0], NNoiseHits [5],
// MichelProbability [0.8], BeamProtonProbability [0.5], MuonLengthMin [100], MuonLengthMax [600],
// ElectronEnergyMin [1], ElectronEnergyMax [3], Scatter [false], ScatterStep [20],
// ScatterAngle [0.02], SpillTime [218000], SpillWidth [10000], WindowLength [500000],
// TimeSmear [5], PEPerGeV [8000], AttenuationLength [1200], ThresholdPE [1], POTPerSpill [4.9e13],
// TruthClusters [false].

#include "Geometry/Geometry.h"
#include "Geometry/HardwareChannelMap.h"
#include "RawData/RawDigit.h"
#include "RecoBase/CellHit.h"
#include "RecoBase/Cluster.h"
#include "Simulation/FLSHit.h"
#include "Simulation/Particle.h"
#include "SimulationBase/MCTruth.h"
#include "SummaryData/POTSum.h"
#include "ToySim/ToySimulator.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/SubRun.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"
#include "cetlib_except/exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace evgen {

/// The toy detector simulation as a producer.
class ToyDetSim : public art::EDProducer {
public:
  explicit ToyDetSim(fhicl::ParameterSet const& pset);

  void produce(art::Event& event) override;
  void beginSubRun(art::SubRun& subRun) override;
  void endSubRun(art::SubRun& subRun) override;

private:
  static ToySimConfig ConfigFrom(fhicl::ParameterSet const& pset);
  /// Puts the per-particle clusters of the event's hits and their hit associations.
  void PutTruthClusters(art::Event& event, ToyEvent const& toy,
                        art::PtrMaker<rb::CellHit> const& hitPtr) const;

  double fPOTPerSpill;
  bool fTruthClusters;
  std::unique_ptr<ToySimulator> fSimulator;
  std::unique_ptr<geo::HardwareChannelMap> fChannelMap;
  int fSpillsInSubRun = 0;
};

ToySimConfig ToyDetSim::ConfigFrom(fhicl::ParameterSet const& pset) {
  ToySimConfig c;
  c.seed = pset.get<unsigned int>("Seed", c.seed);
  c.nBeamMuons = pset.get<int>("NBeamMuons", c.nBeamMuons);
  c.nCosmicMuons = pset.get<int>("NCosmicMuons", c.nCosmicMuons);
  c.nElectronShowers = pset.get<int>("NElectronShowers", c.nElectronShowers);
  c.nHadronicBlobs = pset.get<int>("NHadronicBlobs", c.nHadronicBlobs);
  c.nNoiseHits = pset.get<int>("NNoiseHits", c.nNoiseHits);
  c.michelProbability = pset.get<double>("MichelProbability", c.michelProbability);
  c.beamProtonProbability = pset.get<double>("BeamProtonProbability", c.beamProtonProbability);
  c.muonLengthMin = pset.get<double>("MuonLengthMin", c.muonLengthMin);
  c.muonLengthMax = pset.get<double>("MuonLengthMax", c.muonLengthMax);
  c.electronEnergyMin = pset.get<double>("ElectronEnergyMin", c.electronEnergyMin);
  c.electronEnergyMax = pset.get<double>("ElectronEnergyMax", c.electronEnergyMax);
  c.scatter = pset.get<bool>("Scatter", c.scatter);
  c.scatterStep = pset.get<double>("ScatterStep", c.scatterStep);
  c.scatterAngle = pset.get<double>("ScatterAngle", c.scatterAngle);
  c.spillTime = pset.get<double>("SpillTime", c.spillTime);
  c.spillWidth = pset.get<double>("SpillWidth", c.spillWidth);
  c.windowLength = pset.get<double>("WindowLength", c.windowLength);
  c.timeSmear = pset.get<double>("TimeSmear", c.timeSmear);
  c.light.pePerGeV = pset.get<double>("PEPerGeV", c.light.pePerGeV);
  c.light.attenuationLength = pset.get<double>("AttenuationLength", c.light.attenuationLength);
  c.light.thresholdPE = pset.get<int>("ThresholdPE", c.light.thresholdPE);
  return c;
}

ToyDetSim::ToyDetSim(fhicl::ParameterSet const& pset)
    : art::EDProducer(pset), fPOTPerSpill(pset.get<double>("POTPerSpill", 4.9e13)),
      fTruthClusters(pset.get<bool>("TruthClusters", false)) {
  try {
    art::ServiceHandle<geo::Geometry> geometry;
    fSimulator = std::make_unique<ToySimulator>(ConfigFrom(pset), *geometry);
    fChannelMap = std::make_unique<geo::HardwareChannelMap>(*geometry);
  } catch (std::invalid_argument const& e) {
    throw cet::exception("Configuration") << "ToyDetSim: " << e.what() << "\n";
  }
  if (!(fPOTPerSpill >= 0))
    throw cet::exception("Configuration") << "ToyDetSim: POTPerSpill must not be negative\n";
  produces<std::vector<rb::CellHit>>();
  produces<std::vector<rb::Cluster>>();
  produces<std::vector<simb::MCTruth>>();
  produces<std::vector<sim::Particle>>();
  produces<std::vector<sim::FLSHit>>();
  produces<std::vector<rawdata::RawDigit>>();
  if (fTruthClusters) {
    produces<std::vector<rb::Cluster>>("truth");
    produces<art::Assns<rb::Cluster, rb::CellHit>>("truth");
  }
  produces<sumdata::POTSum, art::InSubRun>();
}

void ToyDetSim::produce(art::Event& event) {
  ToyEvent toy = fSimulator->Simulate();
  std::size_t const nHits = toy.hits.size();
  auto digits = std::make_unique<std::vector<rawdata::RawDigit>>();
  digits->reserve(nHits);
  for (auto const& hit : toy.hits) {
    geo::OfflineChan const channel = hit.OfflineChan();
    digits->emplace_back(
        geo::HardwareChannelMap::LogicalChannel(channel),
        geo::HardwareChannelMap::EncodeDaqChannel(fChannelMap->Hardware(hit.Plane(), hit.Cell())),
        std::vector<std::int16_t>{hit.ADC()},
        static_cast<std::int32_t>(std::lround(hit.TNS() / 15.625)));
    digits->back().SetMC();
  }
  // The hits go in first: slices refer to them, and adding a hit to a slice reads its view.
  event.put(std::make_unique<std::vector<rb::CellHit>>(std::move(toy.hits)));
  art::PtrMaker<rb::CellHit> const hitPtr(event);

  auto slices = std::make_unique<std::vector<rb::Cluster>>();
  rb::Cluster noise(geo::kXorY, 0);
  noise.SetNoise(true);
  for (std::size_t i = 0; i < nHits; ++i)
    if (toy.hitInteraction[i] < 0)
      noise.Add(hitPtr(i));
  slices->push_back(noise);
  for (std::size_t truth = 0; truth < toy.truths.size(); ++truth) {
    rb::Cluster slice(geo::kXorY, static_cast<int>(slices->size()));
    for (std::size_t i = 0; i < nHits; ++i)
      if (toy.hitInteraction[i] == static_cast<int>(truth))
        slice.Add(hitPtr(i));
    if (slice.NCell() > 0)
      slices->push_back(slice);
  }

  event.put(std::move(slices));
  if (fTruthClusters)
    PutTruthClusters(event, toy, hitPtr);
  event.put(std::make_unique<std::vector<simb::MCTruth>>(std::move(toy.truths)));
  event.put(std::make_unique<std::vector<sim::Particle>>(std::move(toy.particles)));
  event.put(std::make_unique<std::vector<sim::FLSHit>>(std::move(toy.deposits)));
  event.put(std::move(digits));
  ++fSpillsInSubRun;
}

void ToyDetSim::PutTruthClusters(art::Event& event, ToyEvent const& toy,
                                 art::PtrMaker<rb::CellHit> const& hitPtr) const {
  // The particle with the most energy in each channel.
  std::map<std::uint32_t, std::map<int, double>> energyByChannel;
  for (auto const& deposit : toy.deposits)
    energyByChannel[(static_cast<std::uint32_t>(deposit.GetPlane()) << 16) | deposit.GetCell()]
                   [deposit.GetTrackID()] += deposit.GetEdep();
  std::map<int, std::vector<std::size_t>> hitsOfTrack;
  for (std::size_t i = 0; i < toy.hitInteraction.size(); ++i) {
    if (toy.hitInteraction[i] < 0)
      continue;
    rb::CellHit const& hit = *hitPtr(i);
    auto const found =
        energyByChannel.find((static_cast<std::uint32_t>(hit.Plane()) << 16) | hit.Cell());
    if (found == energyByChannel.end())
      continue;
    int best = 0;
    double most = -1;
    for (auto const& [trackId, energy] : found->second)
      if (energy > most) {
        most = energy;
        best = trackId;
      }
    hitsOfTrack[best].push_back(i);
  }
  auto clusters = std::make_unique<std::vector<rb::Cluster>>();
  auto links = std::make_unique<art::Assns<rb::Cluster, rb::CellHit>>();
  art::PtrMaker<rb::Cluster> const clusterPtr(event, "truth");
  for (auto const& [trackId, indices] : hitsOfTrack) {
    rb::Cluster cluster(geo::kXorY, 1000 * trackId);
    for (std::size_t i : indices) {
      cluster.Add(hitPtr(i));
      links->addSingle(clusterPtr(clusters->size()), hitPtr(i));
    }
    clusters->push_back(cluster);
  }
  event.put(std::move(clusters), "truth");
  event.put(std::move(links), "truth");
}

void ToyDetSim::beginSubRun(art::SubRun&) {
  fSpillsInSubRun = 0;
}

void ToyDetSim::endSubRun(art::SubRun& subRun) {
  auto exposure = std::make_unique<sumdata::POTSum>();
  exposure->totspills = fSpillsInSubRun;
  exposure->goodspills = fSpillsInSubRun;
  exposure->totpot = fSpillsInSubRun * fPOTPerSpill;
  exposure->totgoodpot = exposure->totpot;
  subRun.put(std::move(exposure));
}

} // namespace evgen

DEFINE_ART_MODULE(evgen::ToyDetSim)

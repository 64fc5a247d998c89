#pragma once

#include "art/Framework/Core/EDProducer.h"
#include "trkalg/TrackAlg.h"

#include <memory>
#include <string>

namespace fhicl {
class ParameterSet;
}

namespace trk {

/// Runs a track algorithm of the track-fitting library on every non-noise slice of the event
/// and puts the tracks that hold hits, each associated with the slice it was made from.
/// `TrackingAlgEnumeration` 1 selects trk::WindowTrackingAlg, any other value
/// trk::CosmicTrackAlg; the algorithm is configured by the parameter set `TrackAlgPSet`.
class CosmicTrack : public art::EDProducer {
public:
  /// Reads the configuration, declares the track vector and the track-to-slice association,
  /// and makes the algorithm from `TrackAlgPSet`.
  explicit CosmicTrack(const fhicl::ParameterSet& pset);
  ~CosmicTrack() override;

  /// Makes the tracks of every non-noise slice and puts them with their associations.
  void produce(art::Event& evt) override;
  /// Reads `ClusterInput` and `TrackingAlgEnumeration`; the algorithm is not remade.
  void reconfigure(const fhicl::ParameterSet& pset) override;

  /// The algorithm in use.
  const trk::TrackAlg* TrackAlgorithm() const { return fTrkAlg.get(); }
  /// Replaces the algorithm (lets tests drive the module with an algorithm of their own).
  void SetTrackAlgorithm(std::unique_ptr<trk::TrackAlg> alg) { fTrkAlg = std::move(alg); }

private:
  std::string fClusterInput;              ///< input tag of the slices
  int fTrackAlgEnum = 0;                  ///< which algorithm was asked for
  std::unique_ptr<trk::TrackAlg> fTrkAlg; ///< the algorithm
};

} // namespace trk

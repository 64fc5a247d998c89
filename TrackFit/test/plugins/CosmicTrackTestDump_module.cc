// Test analyzer: writes what the cosmic track producer put to a text file the tests read, one
// line per item:
//   event
//   slice <key> noise <0|1> xhits <n> yhits <n> xplanes <n> yplanes <n>
//   track <index> id <id> hits <n> dir <x y z> truecos <cosine to the true muon direction>
//   assn <track key> slice <slice key> same_product <0|1> track_product <0|1>
// The true direction is that of the first muon of `ParticleLabel` (truecos 2 without one).
#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "Simulation/Particle.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "fhiclcpp/ParameterSet.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace trktest {

/// Dumps slices, tracks and associations of the cosmic track producer.
class CosmicTrackTestDump : public art::EDAnalyzer {
public:
  explicit CosmicTrackTestDump(const fhicl::ParameterSet& pset)
      : art::EDAnalyzer(pset), fTrackLabel(pset.get<std::string>("TrackLabel")),
        fSliceLabel(pset.get<std::string>("SliceLabel")),
        fParticleLabel(pset.get<std::string>("ParticleLabel", "")),
        fOutput(pset.get<std::string>("OutputFile"), std::ios::app) {}

  void analyze(const art::Event& evt) override {
    fOutput << "event\n";
    art::Handle<std::vector<rb::Cluster>> slices;
    evt.getByLabel(fSliceLabel, slices);
    for (std::size_t i = 0; i < slices->size(); ++i) {
      const rb::Cluster& slice = (*slices)[i];
      std::set<unsigned int> xPlanes;
      std::set<unsigned int> yPlanes;
      for (const auto& hit : slice.XCells())
        xPlanes.insert(hit->Plane());
      for (const auto& hit : slice.YCells())
        yPlanes.insert(hit->Plane());
      fOutput << "slice " << i << " noise " << slice.IsNoise() << " xhits " << slice.NXCell()
              << " yhits " << slice.NYCell() << " xplanes " << xPlanes.size() << " yplanes "
              << yPlanes.size() << "\n";
    }

    TVector3 trueDir;
    bool haveTruth = false;
    if (!fParticleLabel.empty()) {
      art::Handle<std::vector<sim::Particle>> particles;
      evt.getByLabel(fParticleLabel, particles);
      for (const auto& particle : *particles) {
        if (std::abs(particle.PdgCode()) != 13 || particle.NumberTrajectoryPoints() < 2)
          continue;
        const auto& first = particle.Position(0);
        const auto& last =
            particle.Position(static_cast<int>(particle.NumberTrajectoryPoints()) - 1);
        trueDir = TVector3(last.X() - first.X(), last.Y() - first.Y(), last.Z() - first.Z()).Unit();
        haveTruth = true;
        break;
      }
    }

    art::Handle<std::vector<rb::Track>> tracks;
    evt.getByLabel(fTrackLabel, tracks);
    for (std::size_t t = 0; t < tracks->size(); ++t) {
      const rb::Track& track = (*tracks)[t];
      const TVector3 dir = track.Dir();
      fOutput << "track " << t << " id " << track.ID() << " hits " << track.NCell() << " dir "
              << dir.X() << " " << dir.Y() << " " << dir.Z() << " truecos "
              << (haveTruth ? dir.Dot(trueDir) : 2.) << "\n";
    }
    art::Handle<art::Assns<rb::Track, rb::Cluster>> assns;
    evt.getByLabel(fTrackLabel, assns);
    for (std::size_t a = 0; a < assns->size(); ++a) {
      const auto& pair = (*assns)[a];
      fOutput << "assn " << pair.first.key() << " slice " << pair.second.key() << " same_product "
              << (pair.second.id() == slices.id()) << " track_product "
              << (pair.first.id() == tracks.id()) << "\n";
    }
    fOutput.flush();
  }

private:
  std::string fTrackLabel;
  std::string fSliceLabel;
  std::string fParticleLabel;
  std::ofstream fOutput;
};

} // namespace trktest

DEFINE_ART_MODULE(trktest::CosmicTrackTestDump)

// Test analyzer: writes what the track finder put, and the veto test's answer for every slice,
// to a text file that the tests read:
//   slice <index> filtered <0|1>
//   track <index> id <id> view <v> hits <n> keys <k...> points <v z ...>
//   assn <track index> slice <slice key> same_product <0|1>
#include "TrackFit/IsFiltered.h"

#include "RecoBase/Cluster.h"
#include "RecoBase/Track.h"
#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Handle.h"
#include "canvas/Persistency/Common/Assns.h"
#include "fhiclcpp/ParameterSet.h"

#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace trktest {

/// Dumps tracks, associations and veto answers.
class KalmanTestDump : public art::EDAnalyzer {
public:
  explicit KalmanTestDump(const fhicl::ParameterSet& pset)
      : art::EDAnalyzer(pset), fTrackLabel(pset.get<std::string>("TrackLabel")),
        fSliceLabel(pset.get<std::string>("SliceLabel")),
        fOutput(pset.get<std::string>("OutputFile"), std::ios::app) {
    // Points to the last bit, so that two dumps are equal only for identical tracks.
    fOutput.precision(std::numeric_limits<double>::max_digits10);
  }

  void analyze(const art::Event& evt) override {
    art::Handle<std::vector<rb::Cluster>> slices;
    evt.getByLabel(fSliceLabel, slices);
    fOutput << "event\n";
    for (std::size_t i = 0; i < slices->size(); ++i)
      fOutput << "slice " << i << " filtered "
              << rb::IsFiltered(evt, art::Ptr<rb::Cluster>(slices, i)) << "\n";
    art::Handle<std::vector<rb::Track>> tracks;
    evt.getByLabel(fTrackLabel, tracks);
    for (std::size_t t = 0; t < tracks->size(); ++t) {
      const rb::Track& track = (*tracks)[t];
      fOutput << "track " << t << " id " << track.ID() << " view " << track.View() << " hits "
              << track.NCell() << " keys";
      for (unsigned int h = 0; h < track.NCell(); ++h)
        fOutput << " " << track.Cell(h).key();
      fOutput << " points";
      for (unsigned int p = 0; p < track.NTrajectoryPoints(); ++p) {
        const TVector3 point = track.TrajectoryPoint(p);
        fOutput << " " << (track.View() == geo::kY ? point.Y() : point.X()) << " " << point.Z();
      }
      fOutput << "\n";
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
  std::ofstream fOutput;
};

} // namespace trktest

DEFINE_ART_MODULE(trktest::KalmanTestDump)

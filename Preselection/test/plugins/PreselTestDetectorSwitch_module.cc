// Test producer: at each begin-run, loads the detector that its list names for that run into
// the geometry service, so that one job sees runs of different detectors.
//   Detectors: ["fd", "nd"]     (run 1 -> "fd", run 2 -> "nd"; later runs keep the last)
#include "Geometry/DetectorDescription.h"
#include "Geometry/Geometry.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <string>
#include <vector>

namespace preseltest {

/// Switches the geometry's detector at every begin-run.
class PreselTestDetectorSwitch : public art::EDProducer {
public:
  explicit PreselTestDetectorSwitch(const fhicl::ParameterSet& pset)
      : art::EDProducer(pset), fDetectors(pset.get<std::vector<std::string>>("Detectors")) {}

  void beginRun(art::Run& run) override {
    if (fDetectors.empty())
      return;
    const std::size_t index =
        std::min<std::size_t>(run.run() > 0 ? run.run() - 1 : 0, fDetectors.size() - 1);
    art::ServiceHandle<geo::Geometry>()->LoadDetector(
        geo::DetectorDescription::FromShortName(fDetectors[index]));
  }

  void produce(art::Event&) override {}

private:
  std::vector<std::string> fDetectors;
};

} // namespace preseltest

DEFINE_ART_MODULE(preseltest::PreselTestDetectorSwitch)

// Puts the calibration products of CalibrationJobValues.h: per event the drift responses and a
// profile, per run the attenuation profiles under the instance "block0".
#include "CalibrationJobValues.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "art/Framework/Principal/Run.h"

#include <memory>
#include <vector>

namespace calibjob {

class CalibrationProductsProducer : public art::EDProducer {
public:
  explicit CalibrationProductsProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<caldp::DriftResponse>>();
    produces<caldp::LiteProfile>();
    produces<caldp::AttenProfilesMap, art::InRun>("block0");
  }

  void produce(art::Event& event) override {
    event.put(std::make_unique<std::vector<caldp::DriftResponse>>(DriftResponses(event.event())));
    event.put(std::make_unique<caldp::LiteProfile>(Profile(event.event())));
  }

  void endRun(art::Run& run) override {
    run.put(std::make_unique<caldp::AttenProfilesMap>(RunProfiles(run.run())), "block0");
  }
};

} // namespace calibjob

DEFINE_ART_MODULE(calibjob::CalibrationProductsProducer)

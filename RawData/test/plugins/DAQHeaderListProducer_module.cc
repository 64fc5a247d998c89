// Puts the list of DAQ headers of DAQHeaderListValues.h.
#include "DAQHeaderListValues.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"

#include <memory>
#include <vector>

namespace daqheaderjob {

/// The writing side of the job test.
class DAQHeaderListProducer : public art::EDProducer {
public:
  explicit DAQHeaderListProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<rawdata::DAQHeader>>();
  }

  void produce(art::Event& event) override {
    event.put(std::make_unique<std::vector<rawdata::DAQHeader>>(Headers(event.event())));
  }
};

} // namespace daqheaderjob

DEFINE_ART_MODULE(daqheaderjob::DAQHeaderListProducer)

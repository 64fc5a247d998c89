// Puts the raw-data products of RawDataValues.h for event n.
#include "RawDataValues.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"

#include <memory>
#include <vector>

namespace arttest {

class RawDataProducer : public art::EDProducer {
public:
  explicit RawDataProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    // Each put in produce needs one of these declarations; the four products have no instance
    // names.
    produces<std::vector<rawdata::RawDigit>>();
    produces<std::vector<rawdata::RawTrigger>>();
    produces<std::vector<rawdata::FlatDAQData>>();
    produces<rawdata::DAQHeader>();
  }

  void produce(art::Event& event) override {
    // Every product depends only on the event number, so RawDataChecker can rebuild the same
    // values from the events it reads.
    const unsigned n = event.event();
    event.put(std::make_unique<std::vector<rawdata::RawDigit>>(MakeDigits(n)));
    event.put(std::make_unique<std::vector<rawdata::RawTrigger>>(MakeTriggers(n)));
    event.put(std::make_unique<std::vector<rawdata::FlatDAQData>>(MakeFlat(n)));
    event.put(std::make_unique<rawdata::DAQHeader>(MakeHeader(n)));
  }
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::RawDataProducer)

// Puts the raw-data products of RawDataJobValues.h: lists of digits, triggers, DAQ headers and
// flat DAQ records, and one DAQ header on its own.
#include "RawDataJobValues.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"

#include <memory>
#include <vector>

namespace rawdatajob {

/// The writing side of the job test.
class RawDataProductsProducer : public art::EDProducer {
public:
  explicit RawDataProductsProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<rawdata::RawDigit>>();
    produces<std::vector<rawdata::RawTrigger>>();
    produces<std::vector<rawdata::DAQHeader>>();
    produces<std::vector<rawdata::FlatDAQData>>();
    produces<rawdata::DAQHeader>();
  }

  void produce(art::Event& event) override {
    const unsigned n = event.event();
    event.put(std::make_unique<std::vector<rawdata::RawDigit>>(Digits(n)));
    event.put(std::make_unique<std::vector<rawdata::RawTrigger>>(Triggers(n)));
    event.put(std::make_unique<std::vector<rawdata::DAQHeader>>(Headers(n)));
    event.put(std::make_unique<std::vector<rawdata::FlatDAQData>>(Records(n)));
    event.put(std::make_unique<rawdata::DAQHeader>(SingleHeader(n)));
  }
};

} // namespace rawdatajob

DEFINE_ART_MODULE(rawdatajob::RawDataProductsProducer)

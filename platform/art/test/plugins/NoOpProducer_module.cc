// A producer that does nothing: the benchmarks measure the framework's own cost with it.
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"

namespace arttest {

class NoOpProducer : public art::EDProducer {
public:
  explicit NoOpProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {}

  void produce(art::Event&) override {}
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::NoOpProducer);

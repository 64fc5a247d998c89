// Passes the events with an even event number.
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"

namespace arttest {

class EvenEventFilter : public art::EDFilter {
public:
  explicit EvenEventFilter(fhicl::ParameterSet const& pset) : art::EDFilter{pset} {}

  bool filter(art::Event& event) override { return event.event() % 2 == 0; }
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::EvenEventFilter)

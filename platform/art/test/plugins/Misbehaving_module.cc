// A producer that fails in the way its Mode says, for the error-path tests:
//   ThrowInConstructor, RefuseSettings (a cet::exception of category "Configuration" from the
//   constructor, as modules report bad settings), PutTwice, PutUndeclared, ReadMissing,
//   UseMissingService, ThrowStd, ThrowAtEvent (at the event numbered Event; the others put an empty
//   product), None.
#include "Recorder.h"

#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Services/Registry/ServiceHandle.h"
#include "canvas/Utilities/Exception.h"
#include "cetlib_except/exception.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace arttest {

class Misbehaving : public art::EDProducer {
public:
  explicit Misbehaving(fhicl::ParameterSet const& pset)
      : art::EDProducer{pset}, mode_{pset.get<std::string>("Mode")},
        failingEvent_{pset.get<unsigned>("Event", 0)} {
    if (mode_ == "ThrowInConstructor")
      throw art::Exception(art::errors::Configuration) << "Misbehaving refuses to be built\n";
    if (mode_ == "RefuseSettings")
      throw cet::exception("Configuration") << "Misbehaving: its settings are refused\n";
    produces<std::vector<int>>();
  }

  void produce(art::Event& event) override {
    if (mode_ == "PutTwice") {
      event.put(std::make_unique<std::vector<int>>(1, 1));
      event.put(std::make_unique<std::vector<int>>(1, 2));
    } else if (mode_ == "PutUndeclared")
      event.put(std::make_unique<std::vector<double>>(1, 1.0), "undeclared");
    else if (mode_ == "ReadMissing") {
      art::Handle<std::vector<float>> missing;
      event.getByLabel(art::InputTag{"nowhere", "nothing"}, missing);
      (void)missing->size();
    } else if (mode_ == "ThrowStd" || (mode_ == "ThrowAtEvent" && event.event() == failingEvent_))
      throw std::runtime_error("a plain standard exception");
    else if (mode_ == "UseMissingService")
      art::ServiceHandle<Recorder>()->record("unreachable");
    else
      event.put(std::make_unique<std::vector<int>>());
  }

private:
  std::string mode_;
  unsigned failingEvent_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::Misbehaving)

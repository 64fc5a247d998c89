// Puts, for event n, the numbers 10n, 10n+1, ..., 10n+(n%3) as std::vector<int>, their decimal
// texts as std::vector<std::string>, and an association of each text with its number, made with
// Ptrs into this module's own outputs before they are put. Also puts the count of events of each
// subrun into the subrun.
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <memory>
#include <string>
#include <vector>

namespace arttest {

class NumberProducer : public art::EDProducer {
public:
  explicit NumberProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<int>>();
    produces<std::vector<std::string>>();
    produces<art::Assns<std::string, int>>();
    produces<int, art::InSubRun>("eventCount");
  }

  void beginSubRun(art::SubRun&) override { eventsInSubRun_ = 0; }

  void produce(art::Event& event) override {
    auto numbers = std::make_unique<std::vector<int>>();
    auto texts = std::make_unique<std::vector<std::string>>();
    auto assns = std::make_unique<art::Assns<std::string, int>>();
    art::PtrMaker<int> const numberPtr{event};
    art::PtrMaker<std::string> const textPtr{event};
    int const n = static_cast<int>(event.event());
    for (int i = 0; i <= n % 3; ++i) {
      numbers->push_back(10 * n + i);
      texts->push_back(std::to_string(10 * n + i));
      // The Ptrs to the elements just appended, as an association helper forms them.
      assns->addSingle(textPtr(texts->size() - 1), numberPtr(numbers->size() - 1));
    }
    event.put(std::move(numbers));
    event.put(std::move(texts));
    event.put(std::move(assns));
    ++eventsInSubRun_;
  }

  void endSubRun(art::SubRun& subRun) override {
    subRun.put(std::make_unique<int>(eventsInSubRun_), "eventCount");
  }

private:
  int eventsInSubRun_{0};
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::NumberProducer)

// A driver-based source for the tests: every input name delivers the same list of events
// (Events: [[run, subRun, event], ...]), each with a std::vector<int> {100 * event} under the
// label "list", starting a new run or subrun whenever the number changes.
#include "art/Framework/IO/Sources/Source.h"
#include "art/Framework/IO/Sources/SourceHelper.h"
#include "art/Framework/IO/Sources/put_product_in_principal.h"

#include <memory>
#include <vector>

namespace arttest {

class ListDriver {
public:
  ListDriver(fhicl::ParameterSet const& pset, art::ProductRegistryHelper& products,
             art::SourceHelper const& principals)
      : events_{pset.get<std::vector<std::vector<unsigned>>>("Events")}, principals_{principals} {
    products.reconstitutes<std::vector<int>, art::InEvent>("list");
  }

  void readFile(std::string const& name, art::FileBlock*& block) {
    next_ = 0;
    block = std::make_unique<art::FileBlock>(name).release(); // the framework owns it
  }

  bool readNext(art::RunPrincipal const* run, art::SubRunPrincipal const* subRun,
                art::RunPrincipal*& newRun, art::SubRunPrincipal*& newSubRun,
                art::EventPrincipal*& newEvent) {
    if (next_ == events_.size())
      return false;
    auto const& id = events_[next_++];
    if (run == nullptr || run->run() != id.at(0))
      newRun = principals_.makeRunPrincipal(id.at(0), art::Timestamp{});
    if (newRun != nullptr || subRun == nullptr || subRun->subRun() != id.at(1))
      newSubRun = principals_.makeSubRunPrincipal(id.at(0), id.at(1), art::Timestamp{});
    newEvent = principals_.makeEventPrincipal(id.at(0), id.at(1), id.at(2), art::Timestamp{42});
    art::put_product_in_principal(
        std::make_unique<std::vector<int>>(1, static_cast<int>(100 * id.at(2))), *newEvent, "list");
    return true;
  }

  void closeCurrentFile() {}

private:
  std::vector<std::vector<unsigned>> events_;
  art::SourceHelper const& principals_;
  std::size_t next_{0};
};

} // namespace arttest

DEFINE_ART_INPUT_SOURCE(art::Source<arttest::ListDriver>)

// Passes the events of the subruns listed in `pass` ([[run, subRun], ...]; empty: none).
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "canvas/Utilities/Exception.h"
#include "fhiclcpp/ParameterSet.h"

#include <algorithm>
#include <vector>

namespace arttest {

// Each event is kept only when its run and subrun match an entry of pass_.
class SubRunFilter : public art::EDFilter {
public:
  explicit SubRunFilter(fhicl::ParameterSet const& pset)
      : art::EDFilter{pset}, pass_{pset.get<std::vector<std::vector<unsigned>>>("pass")} {
    // Every entry is checked here, so filter can read id[0] and id[1] without a size check; an
    // entry of the wrong length throws as a configuration error.
    for (auto const& id : pass_) {
      if (id.size() != 2) {
        throw art::Exception(art::errors::Configuration)
            << "SubRunFilter: each entry of pass is [run, subRun]\n";
      }
    }
  }

  bool filter(art::Event& event) override {
    // With an empty pass list any_of returns false, so every event is rejected; for example, pass
    // [[1, 2]] keeps only the events of run 1, subrun 2.
    return std::any_of(pass_.begin(), pass_.end(), [&](std::vector<unsigned> const& id) {
      return id[0] == event.run() && id[1] == event.subRun();
    });
  }

private:
  std::vector<std::vector<unsigned>> pass_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::SubRunFilter)

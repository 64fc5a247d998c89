// Puts many products at once (see artiotest/ManyProducts.h for what and where).
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Run.h"
#include "art/Framework/Principal/SubRun.h"
#include "artiotest/ManyProducts.h"

#include <memory>
#include <vector>

namespace arttest {

class ManyProducts : public art::EDProducer {
public:
  // Declares one product per instance for each listed branch type; with count 0 nothing is
  // declared. Every put in putAll must match one of these declarations.
  explicit ManyProducts(fhicl::ParameterSet const& pset) : art::EDProducer{pset}, config_{pset} {
    for (long k = 0; k < config_.count; ++k) {
      std::string const instance = ManyProductsConfig::instance(k);
      if (config_.has(art::InEvent))
        produces<std::vector<Record>>(instance);
      if (config_.has(art::InSubRun))
        produces<std::vector<Record>, art::InSubRun>(instance);
      if (config_.has(art::InRun))
        produces<std::vector<Record>, art::InRun>(instance);
    }
  }

  void produce(art::Event& event) override { putAll(event, art::InEvent, event.event()); }
  // Subrun and run products are put at their end, the point where the checker also looks for them.
  void endSubRun(art::SubRun& subRun) override { putAll(subRun, art::InSubRun, subRun.subRun()); }
  void endRun(art::Run& run) override { putAll(run, art::InRun, run.run()); }

private:
  // Returns for branch types the constructor did not declare, so it never puts an undeclared
  // product; number, the event, subrun or run number, becomes each record's b.
  template <class View> void putAll(View& view, art::BranchType type, unsigned number) {
    if (!config_.has(type))
      return;
    for (long k = 0; k < config_.count; ++k) {
      view.put(std::make_unique<std::vector<Record>>(ManyProductsConfig::records(type, k, number)),
               ManyProductsConfig::instance(k));
    }
  }

  ManyProductsConfig config_;
};

} // namespace arttest

DEFINE_ART_MODULE(arttest::ManyProducts)

// Puts the slices, showers, records and log-likelihood map of LikelihoodIDJobValues.h and
// associates item k with item k in both directions: slice with each record kind, shower with
// shower record, slice record with shower record. One direction has no instance name, the other
// is "back" and lists its pairs in reverse order.
#include "LikelihoodIDJobValues.h"
#include "RecoBase/Cluster.h"
#include "RecoBase/Shower.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/ModuleMacros.h"
#include "art/Framework/Principal/Event.h"
#include "canvas/Persistency/Common/Assns.h"
#include "canvas/Persistency/Common/PtrMaker.h"

#include <map>
#include <memory>
#include <vector>

namespace lidjob {

/// The writing side of the job test.
class LikelihoodIDProducer : public art::EDProducer {
public:
  explicit LikelihoodIDProducer(fhicl::ParameterSet const& pset) : art::EDProducer{pset} {
    produces<std::vector<rb::Cluster>>();
    produces<std::vector<rb::Shower>>();
    produces<std::vector<slid::ShowerLID>>();
    produces<std::vector<slid::LID>>();
    produces<std::vector<slid::EventLID>>();
    produces<std::map<int, float>>();
    ProducesBoth<rb::Cluster, slid::ShowerLID>();
    ProducesBoth<rb::Cluster, slid::LID>();
    ProducesBoth<rb::Cluster, slid::EventLID>();
    ProducesBoth<rb::Shower, slid::ShowerLID>();
    ProducesBoth<slid::LID, slid::ShowerLID>();
  }

  void produce(art::Event& event) override {
    const unsigned n = event.event();
    auto slices = std::make_unique<std::vector<rb::Cluster>>();
    auto showers = std::make_unique<std::vector<rb::Shower>>();
    for (unsigned k = 0; k <= n; ++k) {
      slices->emplace_back(geo::kXorY, static_cast<int>(k));
      showers->emplace_back().SetID(100 + static_cast<int>(k));
    }
    const std::size_t count = slices->size();
    event.put(std::move(slices));
    event.put(std::move(showers));
    event.put(std::make_unique<std::vector<slid::ShowerLID>>(ShowerLIDs(n)));
    event.put(std::make_unique<std::vector<slid::LID>>(LIDs(n)));
    event.put(std::make_unique<std::vector<slid::EventLID>>(EventLIDs(n)));
    event.put(std::make_unique<std::map<int, float>>(LogLikelihoods(n)));
    PutBoth<rb::Cluster, slid::ShowerLID>(event, count);
    PutBoth<rb::Cluster, slid::LID>(event, count);
    PutBoth<rb::Cluster, slid::EventLID>(event, count);
    PutBoth<rb::Shower, slid::ShowerLID>(event, count);
    PutBoth<slid::LID, slid::ShowerLID>(event, count);
  }

private:
  template <class A, class B> void ProducesBoth() {
    produces<art::Assns<A, B>>();
    produces<art::Assns<B, A>>("back");
  }

  /// Item k of A with item k of B: forward in order, "back" in reverse order.
  template <class A, class B> static void PutBoth(art::Event& event, std::size_t count) {
    const art::PtrMaker<A> a(event);
    const art::PtrMaker<B> b(event);
    auto forward = std::make_unique<art::Assns<A, B>>();
    auto backward = std::make_unique<art::Assns<B, A>>();
    for (std::size_t k = 0; k < count; ++k) {
      forward->addSingle(a(k), b(k));
    }
    for (std::size_t k = count; k-- > 0;) {
      backward->addSingle(b(k), a(k));
    }
    event.put(std::move(forward));
    event.put(std::move(backward), "back");
  }
};

} // namespace lidjob

DEFINE_ART_MODULE(lidjob::LikelihoodIDProducer)

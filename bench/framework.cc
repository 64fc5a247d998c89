// Framework overhead per event: the event loop with no module, and with a path of three modules
// that do nothing (EmptyEvent source; plug-ins found through the build's plug-in index). And the
// cost of a module that declares many products: its declarations and their registration.
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/EventProcessor/EventProcessor.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "fhiclcpp/parse.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long eventsPerJob = 20000;

// The progress lines are Info messages: the benchmark keeps them off standard error.
std::string const source =
    "source: { module_type: EmptyEvent maxEvents: " + std::to_string(eventsPerJob) +
    " numberEventsInSubRun: 1000 }\n"
    "services: { message: { destinations: { console: { threshold: WARNING } } } }\n";

void runJob(benchmark::State& state, std::string const& document) {
  auto const job = fhicl::parse_document_string(document);
  long events = 0;
  for (auto _ : state) {
    art::EventProcessor processor{job};
    processor.runToCompletion();
    events += static_cast<long>(processor.eventsProcessed());
  }
  state.counters["time/event"] = benchmark::Counter(
      static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void EmptyPath(benchmark::State& state) {
  runJob(state, source);
}

void ThreeTrivialModules(benchmark::State& state) {
  runJob(state, source + R"(
    physics: {
      producers: {
        a: { module_type: NoOpProducer }
        b: { module_type: NoOpProducer }
        c: { module_type: NoOpProducer }
      }
      p: [ a, b, c ]
    })");
}

/// A filter declaring `count` run products "block0", "block1", ... as a block-summing filter does.
class ManyProducts : public art::EDFilter {
public:
  explicit ManyProducts(long count) {
    for (long block = 0; block < count; ++block)
      produces<double, art::InRun>("block" + std::to_string(block));
  }
  bool filter(art::Event&) override { return false; }
};

/// Declares state.range(0) products and registers them as the framework does for a module.
void DeclareAndRegisterProducts(benchmark::State& state) {
  for (auto _ : state) {
    ManyProducts module{state.range(0)};
    art::ProductRegistry registry{"BENCH"};
    for (art::ProductDeclaration const& declaration : module.productDeclarations())
      registry.add(art::BranchDescription{declaration.branchType, declaration.typeName, "sum",
                                          declaration.instance, "BENCH", declaration.runtimeType});
    benchmark::DoNotOptimize(registry.size());
  }
  state.counters["time/product"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(EmptyPath)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeTrivialModules)->Unit(benchmark::kMillisecond);
BENCHMARK(DeclareAndRegisterProducts)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

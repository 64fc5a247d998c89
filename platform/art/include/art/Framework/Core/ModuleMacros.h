#pragma once
// DEFINE_ART_MODULE(Class) makes a shared library the plug-in of one module. It exports, with C
// linkage:
//   art::Worker* make_worker(fhicl::ParameterSet const&, art::ModuleDescription const&)
//     constructs the module from its parameter set and wraps it in a Worker (owned by the caller);
//   int moduleType()
//     1 analyzer, 2 filter, 3 producer, 4 output module.

#include "art/Framework/Core/EDAnalyzer.h"
#include "art/Framework/Core/EDFilter.h"
#include "art/Framework/Core/EDProducer.h"
#include "art/Framework/Core/OutputModule.h"
#include "art/Framework/Core/Worker.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"

#include <memory>
#include <type_traits>

namespace fhicl {
class ParameterSet;
}

namespace art::detail {

/// The kind of a module class, from its base.
template <class Module> constexpr ModuleKind moduleKindOf() {
  if constexpr (std::is_base_of_v<EDAnalyzer, Module>)
    return ModuleKind::Analyzer;
  else if constexpr (std::is_base_of_v<EDFilter, Module>)
    return ModuleKind::Filter;
  else if constexpr (std::is_base_of_v<EDProducer, Module>)
    return ModuleKind::Producer;
  else {
    static_assert(std::is_base_of_v<OutputModule, Module>,
                  "a module derives from EDProducer, EDFilter, EDAnalyzer or OutputModule");
    return ModuleKind::Output;
  }
}

/// Constructs a module and its worker.
template <class Module>
std::unique_ptr<Worker> makeWorker(fhicl::ParameterSet const& pset,
                                   ModuleDescription const& description) {
  return std::make_unique<Worker>(std::make_unique<Module>(pset), description);
}

} // namespace art::detail

#define DEFINE_ART_MODULE(klass)                                                                   \
  extern "C" art::Worker* make_worker(fhicl::ParameterSet const& pset,                             \
                                      art::ModuleDescription const& description) {                 \
    return art::detail::makeWorker<klass>(pset, description).release();                            \
  }                                                                                                \
  extern "C" int moduleType() {                                                                    \
    return static_cast<int>(art::detail::moduleKindOf<klass>());                                   \
  }

/*
 * Names module kinds and indexes the products a module makes. Each added description goes into an
 * ordered list and into a map keyed by branch type, class name and instance, which producedProduct
 * searches.
 */
#include "canvas/Persistency/Provenance/ModuleDescription.h"

namespace art {

char const* moduleKindName(ModuleKind kind) {
  switch (kind) {
  case ModuleKind::Analyzer:
    return "analyzer";
  case ModuleKind::Filter:
    return "filter";
  case ModuleKind::Producer:
    return "producer";
  case ModuleKind::Output:
    return "output";
  case ModuleKind::Source:
    return "source";
  }
  // Reached only for a value outside the listed enumerators, such as one cast from an integer.
  return "unknown";
}

void ModuleDescription::addProducedProduct(BranchDescription const* description) {
  produced_.push_back(description);
  // emplace keeps the first description for a key. A later one with the same key is still listed
  // in produced_, but producedProduct never finds it.
  producedByKey_.emplace(std::tuple{description->branchType(), description->producedClassName(),
                                    description->productInstanceName()},
                         description);
}

BranchDescription const* ModuleDescription::producedProduct(BranchType branchType,
                                                            std::string const& typeName,
                                                            std::string const& instance) const {
  auto const found = producedByKey_.find(std::tuple{branchType, typeName, instance});
  return found == producedByKey_.end() ? nullptr : found->second;
}

} // namespace art

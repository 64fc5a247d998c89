/*
 * Turns each recorded declaration into a branch description for the registry's own process and
 * adds it. A description already registered is kept as it was.
 */
#include "art/Framework/Core/ProductRegistryHelper.h"
#include "art/Framework/Principal/ProductRegistry.h"

namespace art {

void ProductRegistryHelper::registerProducts(ProductRegistry& registry) const {
  for (Declaration const& declaration : declarations_)
    registry.add(BranchDescription{declaration.branchType, declaration.typeName,
                                   declaration.moduleLabel, declaration.instance,
                                   registry.processName(), declaration.runtimeType});
}

} // namespace art

/*
 * Records a module's product declarations in the order they are made, and throws when the same
 * branch type, type name and instance are declared a second time.
 */
#include "art/Framework/Core/ModuleBase.h"
#include "canvas/Utilities/Exception.h"

namespace art {

void ModuleBase::declare(BranchType branchType, std::string const& typeName,
                         std::type_info const& type, std::string const& instance) {
  if (!declaredKeys_.emplace(branchType, typeName, instance).second)
    throw Exception(errors::ProductRegistrationFailure)
        << "produces<" << typeName << ">(\"" << instance << "\") was declared twice for the "
        << branchTypeName(branchType) << "\n";
  declarations_.push_back({branchType, typeName, std::type_index{type}, instance});
}

} // namespace art

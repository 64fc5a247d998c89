#pragma once

#include "canvas/Persistency/Provenance/BranchType.h"
#include "canvas/Persistency/Provenance/ModuleDescription.h"
#include "canvas/Utilities/TypeName.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace art {

class ProductRegistry;

/// Collects the products an input source (or its driver) will deliver, so that the framework
/// registers them before the job runs.
class ProductRegistryHelper {
public:
  /// Declares that the source delivers products of type T in branch type B under `moduleLabel`
  /// and `instance`, made by the current process.
  template <class T, BranchType B = InEvent>
  void reconstitutes(std::string const& moduleLabel, std::string const& instance = "") {
    declarations_.push_back({B, typeName<T>(), std::type_index{typeid(T)}, moduleLabel, instance});
  }

  /// Registers every declaration with `registry` under the registry's process name. Called once
  /// by the source when its driver has been made.
  void registerProducts(ProductRegistry& registry) const;

private:
  struct Declaration {
    BranchType branchType;
    std::string typeName;
    std::type_index runtimeType;
    std::string moduleLabel;
    std::string instance;
  };
  std::vector<Declaration> declarations_;
};

} // namespace art

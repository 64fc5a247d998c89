#pragma once

#include "art/Framework/Principal/Principal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "canvas/Persistency/Common/Wrapper.h"
#include "canvas/Utilities/TypeName.h"

#include <memory>
#include <string>

namespace art {

namespace detail {
/// Throws ProductRegistrationFailure: a source put a product it did not declare.
[[noreturn]] void throwUndeclaredSourceProduct(std::string const& typeName,
                                               std::string const& moduleLabel,
                                               std::string const& instance);
/// Throws NullPointerError: a source put an empty product pointer.
[[noreturn]] void throwNullSourceProduct(std::string const& typeName,
                                         std::string const& moduleLabel,
                                         std::string const& instance);
} // namespace detail

/// Puts a product a source declared with ProductRegistryHelper::reconstitutes into a principal
/// (InsertFailure when it is already there, NullPointerError for an empty pointer).
template <class T>
void put_product_in_principal(std::unique_ptr<T>&& product, Principal& principal,
                              std::string const& moduleLabel, std::string const& instance = "") {
  ProductRegistry const& registry = principal.productRegistry();
  BranchDescription const* description = registry.find(
      principal.branchType(), typeName<T>(), moduleLabel, instance, registry.processName());
  if (description == nullptr)
    detail::throwUndeclaredSourceProduct(typeName<T>(), moduleLabel, instance);
  if (!product)
    detail::throwNullSourceProduct(typeName<T>(), moduleLabel, instance);
  principal.put(*description, std::make_unique<Wrapper<T>>(std::move(product)));
}

} // namespace art

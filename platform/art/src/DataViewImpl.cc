/*
 * Backs a module's view of one principal. Lookups go through the principal's product registry,
 * restricted to the principal's branch type. Stored products come from the principal, and puts go
 * to it once the module's declared description is found. Errors are art::Exceptions of
 * ProductNotFound, ProductRegistrationFailure, LogicError or NullPointerError. The principal is
 * the product getter for every id.
 */
#include "art/Framework/Principal/DataViewImpl.h"
#include "art/Framework/Principal/ProductRegistry.h"

#include <sstream>

namespace art {

DataViewImpl::DataViewImpl(Principal& principal, ModuleDescription const& module)
    : principal_{principal}, module_{module} {}

// Returns the first candidate, in registry order, whose process matches and whose product the
// principal holds; an empty process in the tag matches any process. With no such candidate the
// result is a default Found.
DataViewImpl::Found DataViewImpl::find(std::string const& typeName, InputTag const& tag) const {
  auto const& candidates = principal_.productRegistry().matching(principal_.branchType(), typeName,
                                                                 tag.label(), tag.instance());
  for (BranchDescription const* candidate : candidates) {
    if (!tag.process().empty() && candidate->processName() != tag.process())
      continue;
    if (EDProduct const* product = principal_.product(*candidate))
      return {product, candidate};
  }
  return {};
}

// Builds the error without throwing it; the process line appears only when the tag names a
// process.
std::shared_ptr<art::Exception const> DataViewImpl::notFound(std::string const& typeName,
                                                             InputTag const& tag) const {
  auto error = std::make_shared<art::Exception>(errors::ProductNotFound);
  *error << "getByLabel: Found zero products matching all criteria\n"
         << "Looking for type: " << typeName << "\n"
         << "Looking for module label: " << tag.label() << "\n"
         << "Looking for productInstanceName: " << tag.instance() << "\n";
  if (!tag.process().empty())
    *error << "Looking for process: " << tag.process() << "\n";
  *error << "in the " << branchTypeName(principal_.branchType()) << "\n";
  return error;
}

// The lookup uses this principal's branch type, so a product declared only for the run is not
// found when putting into the event.
BranchDescription const& DataViewImpl::declared(std::string const& typeName,
                                                std::string const& instance) const {
  if (BranchDescription const* description =
          module_.producedProduct(principal_.branchType(), typeName, instance))
    return *description;
  throw Exception(errors::ProductRegistrationFailure)
      << "The module with label \"" << module_.moduleLabel() << "\" (type " << module_.moduleName()
      << ") did not declare the " << branchTypeName(principal_.branchType()) << " product of type "
      << typeName << ", instance \"" << instance
      << "\"; declare it in the constructor with produces<>()\n";
}

// Requires the exact stored type; a base or related type counts as a mismatch.
void DataViewImpl::checkType(EDProduct const& product, std::type_info const& wanted,
                             BranchDescription const& description) const {
  if (product.productType() != wanted)
    throw Exception(errors::LogicError)
        << "The product " << description.branchName() << " holds a " << product.productTypeName()
        << ", not the type that was asked for\n";
}

void DataViewImpl::putProduct(BranchDescription const& description,
                              std::unique_ptr<EDProduct> product) {
  principal_.put(description, std::move(product));
}

void DataViewImpl::throwNullPut(std::string const& typeName, std::string const& instance) const {
  throw Exception(errors::NullPointerError) << "The module with label \"" << module_.moduleLabel()
                                            << "\" put a null pointer as product of type "
                                            << typeName << ", instance \"" << instance << "\"\n";
}

std::vector<BranchDescription const*> DataViewImpl::ofType(std::string const& typeName) const {
  return principal_.productRegistry().ofType(principal_.branchType(), typeName);
}

// False when the registry knows no product with this id; otherwise the principal's answer to the
// removal.
bool DataViewImpl::dropCached(ProductID id) const {
  BranchDescription const* description = principal_.productRegistry().byProductID(id);
  return description != nullptr && principal_.removeCachedProduct(*description);
}

// The id is ignored: every id resolves through this same principal.
EDProductGetter const* DataViewImpl::productGetter(ProductID) const {
  return &principal_;
}

} // namespace art

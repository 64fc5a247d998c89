/*
 * Holds one run's, subrun's or event's products in slots indexed by each branch description's
 * registry index. Products arrive through put or, on first lookup, from an optional delayed
 * reader. A slot records whether a read was tried, so an absent product is read at most once until
 * it is removed. A slot can also cache a partner object built from its product; put and
 * removeCachedProduct clear it.
 */
#include "art/Framework/Principal/Principal.h"
#include "art/Framework/Principal/ProductRegistry.h"
#include "canvas/Utilities/Exception.h"

namespace art {

Principal::Principal(BranchType branchType, ProductRegistry const& registry)
    : branchType_{branchType}, registry_{registry}, slots_(registry.size()) {}

Principal::~Principal() = default;

Principal::Slot& Principal::slot(std::size_t index) const {
  if (index >= slots_.size())
    slots_.resize(registry_.size() > index ? registry_.size() : index + 1);
  return slots_[index];
}

void Principal::put(BranchDescription const& description, std::unique_ptr<EDProduct> product) {
  if (description.branchType() != branchType_)
    throw Exception(errors::LogicError)
        << "Product " << description.branchName() << " belongs in the "
        << branchTypeName(description.branchType()) << ", not in the "
        << branchTypeName(branchType_) << "\n";
  Slot& target = slot(description.index());
  // A slot already filled, whether by put or by an earlier read, refuses a second product.
  if (target.product)
    throw Exception(errors::InsertFailure)
        << "put: the product of type " << description.producedClassName() << ", module label \""
        << description.moduleLabel() << "\", instance \"" << description.productInstanceName()
        << "\" was already put into this " << branchTypeName(branchType_) << "\n";
  target.product = std::move(product);
  target.partner.reset();
  target.readAttempted = true;
}

EDProduct const* Principal::product(BranchDescription const& description) const {
  if (description.branchType() != branchType_)
    return nullptr;
  Slot& target = slot(description.index());
  // The read is marked as tried before reading, so a reader that returns null is not asked again
  // for this slot.
  if (!target.product && reader_ && !target.readAttempted) {
    target.readAttempted = true;
    target.product = reader_->readProduct(description);
  }
  // A product whose isPresent() is false stays in the slot but is reported to callers as absent.
  if (target.product && !target.product->isPresent())
    return nullptr;
  return target.product.get();
}

EDProduct const* Principal::partnerProduct(
    BranchDescription const& description,
    std::function<std::unique_ptr<EDProduct>(EDProduct const&)> const& makePartner) const {
  EDProduct const* stored = product(description);
  if (stored == nullptr)
    return nullptr;
  Slot& target = slot(description.index());
  // The partner is built once per product and reused until the slot is cleared.
  if (!target.partner)
    target.partner = makePartner(*stored);
  return target.partner.get();
}

bool Principal::removeCachedProduct(BranchDescription const& description) const {
  // Without a reader nothing is removed, because nothing could bring the product back.
  if (!reader_ || description.branchType() != branchType_)
    return false;
  Slot& target = slot(description.index());
  bool const had = target.product != nullptr;
  target.product.reset();
  target.partner.reset();
  // Clearing readAttempted lets the next product() call read the product again.
  target.readAttempted = false;
  return had;
}

void Principal::setDelayedReader(std::unique_ptr<DelayedReader> reader) {
  reader_ = std::move(reader);
}

void Principal::forEachProduct(
    std::function<void(BranchDescription const&, EDProduct const&)> const& visit) const {
  // Walks the registry rather than the slots, so visiting can trigger a delayed read of every
  // product of this branch type.
  for (BranchDescription const& description : registry_.all()) {
    if (description.branchType() != branchType_)
      continue;
    if (EDProduct const* stored = product(description))
      visit(description, *stored);
  }
}

EDProduct const* Principal::getIt(ProductID id) const {
  BranchDescription const* description = registry_.byProductID(id);
  if (description == nullptr)
    return nullptr;
  return product(*description);
}

} // namespace art

/*
 * Keeps every branch description of a job, gives each a product id and an index, and finds them by
 * id or by branch type, class, label, instance and process. Descriptions live in descriptions_,
 * while byID_ and byKey_ hold pointers to them. For each key, candidates are kept sorted: the
 * job's own process comes first, then other processes from the latest to the earliest first seen.
 */
#include "art/Framework/Principal/ProductRegistry.h"
#include "canvas/Utilities/Exception.h"

#include <algorithm>

namespace art {

ProductRegistry::ProductRegistry(std::string processName) : processName_{std::move(processName)} {}

int ProductRegistry::processRank(std::string const& process) const {
  if (process == processName_)
    return static_cast<int>(processes_.size()) + 1;
  auto const found = std::find(processes_.begin(), processes_.end(), process);
  return static_cast<int>(found - processes_.begin());
}

BranchDescription const* ProductRegistry::same(BranchDescription const& description) const {
  return find(description.branchType(), description.producedClassName(), description.moduleLabel(),
              description.productInstanceName(), description.processName());
}

BranchDescription const& ProductRegistry::add(BranchDescription description) {
  // A description already present under the same five fields is returned as stored, so registering
  // it again changes nothing.
  if (BranchDescription const* existing = same(description))
    return *existing;
  // Tries ids in turn until one is valid and unused, so two names whose hashes collide still get
  // distinct ids.
  for (unsigned attempt = 0;; ++attempt) {
    ProductID const id = productIDCandidate(description.branchName(), attempt);
    if (id.isValid() && byProductID(id) == nullptr) {
      description.setProductID(id);
      return store(std::move(description));
    }
  }
}

BranchDescription const& ProductRegistry::addStored(BranchDescription description,
                                                    ProductID storedID) {
  // A stored product must keep the id it was written with. If the job already has it under another
  // id, the two cannot both hold, and this throws.
  if (BranchDescription const* existing = same(description)) {
    if (existing->productID() == storedID)
      return *existing;
    throw Exception(errors::ProductRegistrationFailure)
        << "The " << branchTypeName(description.branchType()) << " product \""
        << description.branchName() << "\" has the product id " << existing->productID().value()
        << " in this job, and is stored with the product id " << storedID.value() << "\n";
  }
  // Any other description already holding the stored id is a clash, even if it comes from another
  // branch type.
  if (BranchDescription const* other = byProductID(storedID)) {
    throw Exception(errors::ProductRegistrationFailure)
        << "The " << branchTypeName(other->branchType()) << " product \"" << other->branchName()
        << "\" and the stored " << branchTypeName(description.branchType()) << " product \""
        << description.branchName() << "\" have the same product id " << storedID.value() << "\n";
  }
  if (!storedID.isValid())
    throw Exception(errors::ProductRegistrationFailure)
        << "The " << branchTypeName(description.branchType()) << " product \""
        << description.branchName() << "\" is stored with the invalid product id 0\n";
  description.setProductID(storedID);
  return store(std::move(description));
}

BranchDescription const& ProductRegistry::store(BranchDescription description) {
  if (description.producedClassName().empty() || description.moduleLabel().empty())
    throw Exception(errors::ProductRegistrationFailure)
        << "A product needs a type and a module label (branch \"" << description.branchName()
        << "\")\n";
  // The index is the position in descriptions_, and Principal uses it to pick the product's slot.
  description.setIndex(descriptions_.size());
  BranchDescription const& stored = descriptions_.emplace_back(std::move(description));
  // A process seen for the first time is appended, which ranks it above every process seen before
  // it.
  if (std::find(processes_.begin(), processes_.end(), stored.processName()) == processes_.end())
    processes_.push_back(stored.processName());
  byID_.emplace(stored.productID(), &stored);
  auto& candidates = byKey_[Key{stored.branchType(), stored.producedClassName(),
                                stored.moduleLabel(), stored.productInstanceName()}];
  candidates.push_back(&stored);
  // Re-sorted on each insert. stable_sort keeps insertion order among candidates with equal rank.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [this](BranchDescription const* a, BranchDescription const* b) {
                     return processRank(a->processName()) > processRank(b->processName());
                   });
  return stored;
}

void ProductRegistry::addProcessHistory(std::vector<std::string> const& history) {
  // Only unseen names are appended, so a history sets the rank of new processes only, in the order
  // given.
  for (std::string const& process : history)
    if (std::find(processes_.begin(), processes_.end(), process) == processes_.end())
      processes_.push_back(process);
}

BranchDescription const* ProductRegistry::find(BranchType branchType, std::string_view typeName,
                                               std::string_view label, std::string_view instance,
                                               std::string_view process) const {
  // Returns the first candidate whose process matches exactly, or null when none does.
  for (BranchDescription const* candidate : matching(branchType, typeName, label, instance))
    if (candidate->processName() == process)
      return candidate;
  return nullptr;
}

std::vector<BranchDescription const*> const&
ProductRegistry::matching(BranchType branchType, std::string_view typeName, std::string_view label,
                          std::string_view instance) const {
  // A shared empty vector lets matching return a reference even when the key is absent.
  static std::vector<BranchDescription const*> const none;
  auto const found = byKey_.find(KeyView{branchType, typeName, label, instance});
  return found == byKey_.end() ? none : found->second;
}

std::vector<BranchDescription const*> ProductRegistry::ofType(BranchType branchType,
                                                              std::string_view typeName) const {
  std::vector<BranchDescription const*> result;
  // A linear scan in registration order, because byKey_ also needs label and instance.
  for (BranchDescription const& description : descriptions_)
    if (description.branchType() == branchType && description.producedClassName() == typeName)
      result.push_back(&description);
  return result;
}

BranchDescription const* ProductRegistry::byProductID(ProductID id) const {
  auto const found = byID_.find(id);
  return found == byID_.end() ? nullptr : found->second;
}

} // namespace art

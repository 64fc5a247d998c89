#pragma once

#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Persistency/Common/EDProductGetter.h"
#include "canvas/Persistency/Provenance/BranchDescription.h"

#include <functional>
#include <memory>
#include <vector>

namespace art {

class ProductRegistry;

/// Reads products of one run, subrun or event on demand (a file source installs one).
class DelayedReader {
public:
  virtual ~DelayedReader() = default;
  /// The product described, or nullptr when this principal has none of it.
  virtual std::unique_ptr<EDProduct> readProduct(BranchDescription const& description) = 0;
};

/// The products of one event, subrun or run, one slot per description of the job's registry.
/// Products put here belong to the principal. It is also the EDProductGetter through which Ptrs
/// into its products resolve.
class Principal : public EDProductGetter {
public:
  Principal(BranchType branchType, ProductRegistry const& registry);
  ~Principal() override;
  Principal(Principal const&) = delete;
  Principal& operator=(Principal const&) = delete;

  BranchType branchType() const noexcept { return branchType_; }
  ProductRegistry const& productRegistry() const noexcept { return registry_; }

  /// Stores a product. Throws InsertFailure when the product is already there, and LogicError
  /// when the description belongs to another branch type.
  void put(BranchDescription const& description, std::unique_ptr<EDProduct> product);
  /// The product described (reading it through the delayed reader if needed), or nullptr.
  EDProduct const* product(BranchDescription const& description) const;
  /// The partner product cached with `description`'s product, made by `makePartner` on first
  /// request; nullptr when the product itself is absent.
  EDProduct const* partnerProduct(
      BranchDescription const& description,
      std::function<std::unique_ptr<EDProduct>(EDProduct const&)> const& makePartner) const;
  /// Drops the cached copy of a product that the delayed reader can read again; false when
  /// there is no reader or nothing was cached.
  bool removeCachedProduct(BranchDescription const& description) const;
  /// Installs the reader of products not yet in memory.
  void setDelayedReader(std::unique_ptr<DelayedReader> reader);

  /// Calls `visit` for every present product, in registry order (reading through the delayed
  /// reader as needed).
  void forEachProduct(
      std::function<void(BranchDescription const&, EDProduct const&)> const& visit) const;

  /// Ptr resolution: the product with this id in this principal, or nullptr.
  EDProduct const* getIt(ProductID id) const override;

private:
  struct Slot {
    std::unique_ptr<EDProduct> product;
    std::unique_ptr<EDProduct> partner;
    bool readAttempted{false};
  };
  Slot& slot(std::size_t index) const;

  BranchType branchType_;
  ProductRegistry const& registry_;
  std::unique_ptr<DelayedReader> reader_;
  mutable std::vector<Slot> slots_;
};

} // namespace art

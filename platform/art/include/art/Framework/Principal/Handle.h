#pragma once

#include "canvas/Persistency/Common/EDProductGetter.h"
#include "canvas/Persistency/Provenance/BranchDescription.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "canvas/Utilities/Exception.h"
#include "canvas/Utilities/TypeName.h"

#include <memory>

namespace art {

namespace detail {
/// Throws NullPointerError for dereferencing a handle that was never filled.
[[noreturn]] void throwEmptyHandle(std::string const& typeName);
} // namespace detail

/// The result of a product lookup: the product and its provenance, or the reason of failure.
/// Dereferencing a failed handle throws its stored exception (ProductNotFound naming the type,
/// label and instance).
template <class T> class Handle {
public:
  using element_type = T;

  /// An empty handle: neither valid nor failed.
  Handle() = default;
  /// A valid handle.
  Handle(T const* product, BranchDescription const* provenance, ProductID id,
         EDProductGetter const* getter)
      : product_{product}, provenance_{provenance}, id_{id}, getter_{getter} {}
  /// A failed handle carrying why.
  explicit Handle(std::shared_ptr<art::Exception const> whyFailed)
      : whyFailed_{std::move(whyFailed)} {}

  bool isValid() const noexcept { return product_ != nullptr; }
  bool failedToGet() const noexcept { return whyFailed_ != nullptr; }
  std::shared_ptr<art::Exception const> whyFailed() const noexcept { return whyFailed_; }

  T const& operator*() const { return *product(); }
  T const* operator->() const { return product(); }
  /// The product; throws the stored failure, or NullPointerError for an empty handle.
  T const* product() const {
    if (product_ != nullptr)
      return product_;
    if (whyFailed_)
      throw *whyFailed_;
    detail::throwEmptyHandle(typeName<T>());
  }

  /// The product's ProductID (invalid unless valid).
  ProductID id() const noexcept { return id_; }
  /// Provenance: module label, instance, process, type and branch name; nullptr unless valid.
  Provenance const* provenance() const noexcept { return provenance_; }
  /// The principal that holds the product (for making Ptrs).
  EDProductGetter const* productGetter() const noexcept { return getter_; }

  /// Back to an empty handle.
  void clear() noexcept { *this = Handle{}; }

private:
  T const* product_{nullptr};
  BranchDescription const* provenance_{nullptr};
  ProductID id_{};
  EDProductGetter const* getter_{nullptr};
  std::shared_ptr<art::Exception const> whyFailed_;
};

/// A handle that is valid by construction (getValidHandle throws instead of returning a failed
/// one).
template <class T> class ValidHandle {
public:
  using element_type = T;

  /// Takes a valid handle; a failed or empty one throws its failure.
  explicit ValidHandle(Handle<T> const& handle)
      : product_{handle.product()},
        provenance_{handle.provenance()}, id_{handle.id()}, getter_{handle.productGetter()} {}

  bool isValid() const noexcept { return true; }
  bool failedToGet() const noexcept { return false; }
  T const& operator*() const noexcept { return *product_; }
  T const* operator->() const noexcept { return product_; }
  T const* product() const noexcept { return product_; }
  operator T const*() const noexcept { return product_; } // NOLINT: as the framework's
  ProductID id() const noexcept { return id_; }
  Provenance const* provenance() const noexcept { return provenance_; }
  EDProductGetter const* productGetter() const noexcept { return getter_; }

private:
  T const* product_;
  BranchDescription const* provenance_;
  ProductID id_;
  EDProductGetter const* getter_;
};

} // namespace art

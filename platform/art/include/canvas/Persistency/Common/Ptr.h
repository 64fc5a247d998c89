#pragma once

#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Persistency/Common/EDProductGetter.h"
#include "canvas/Persistency/Provenance/ProductID.h"
#include "canvas/Utilities/TypeName.h"

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <limits>
#include <typeinfo>

namespace art {

namespace detail {
/// Throws InvalidReference for a Ptr that cannot be resolved.
[[noreturn]] void throwUnresolvablePtr(std::string const& elementType, ProductID id,
                                       std::size_t key, char const* why);
} // namespace detail

/// A persistent reference to element `key` of a sequence product (std::vector) identified by its
/// ProductID. It resolves lazily through the EDProductGetter (the principal) it was made with and
/// caches the address. Equality and order: by ProductID, then key.
template <class T> class Ptr {
public:
  using key_type = std::size_t;
  using value_type = T;
  using const_pointer = T const*;
  using const_reference = T const&;
  static constexpr key_type invalidKey = std::numeric_limits<key_type>::max();

  /// A null Ptr.
  Ptr() = default;

  /// Element `key` of the product a handle refers to (a Handle or ValidHandle of a vector of T).
  template <class H>
  requires requires(H const& h) {
    h.id();
    h.productGetter();
  }
  Ptr(H const& handle, key_type key)
      : id_{handle.id()}, key_{key}, getter_{handle.productGetter()} {}

  /// Element `key` of product `id`, resolved through `getter` when first dereferenced; the
  /// product may be put after the Ptr is made (the module's own output).
  Ptr(ProductID id, key_type key, EDProductGetter const* getter)
      : id_{id}, key_{key}, getter_{getter} {}

  /// Element `key` of product `id` whose address is already known.
  Ptr(ProductID id, T const* item, key_type key) : id_{id}, key_{key}, item_{item} {}

  /// The element; throws InvalidReference when null or not available.
  T const& operator*() const { return *checkedGet(); }
  /// The element; throws InvalidReference when null or not available.
  T const* operator->() const { return checkedGet(); }
  /// The element, nullptr for a null Ptr; throws InvalidReference when the product is missing.
  T const* get() const { return isNull() ? nullptr : checkedGet(); }

  /// True when the Ptr refers to nothing (no valid ProductID or key).
  bool isNull() const noexcept { return !id_.isValid() || key_ == invalidKey; }
  bool isNonnull() const noexcept { return !isNull(); }
  /// True when the referred element can be reached now.
  bool isAvailable() const {
    if (item_ != nullptr)
      return true;
    if (isNull() || getter_ == nullptr)
      return false;
    EDProduct const* product = getter_->getIt(id_);
    return product != nullptr && product->isPresent() && key_ < product->elementCount();
  }
  /// True when non-null and available.
  explicit operator bool() const { return isNonnull() && isAvailable(); }

  /// Sets the getter a Ptr read from a file resolves through (the principal being read) and
  /// forgets any cached address.
  void setProductGetter(EDProductGetter const* getter) noexcept {
    getter_ = getter;
    item_ = nullptr;
  }

  key_type key() const noexcept { return key_; }
  ProductID id() const noexcept { return id_; }
  EDProductGetter const* productGetter() const noexcept { return getter_; }

  friend bool operator==(Ptr const& a, Ptr const& b) noexcept {
    return a.id_ == b.id_ && a.key_ == b.key_;
  }
  friend std::strong_ordering operator<=>(Ptr const& a, Ptr const& b) noexcept {
    if (auto order = a.id_ <=> b.id_; order != 0)
      return order;
    return a.key_ <=> b.key_;
  }

private:
  T const* checkedGet() const {
    if (item_ != nullptr)
      return item_;
    if (isNull())
      detail::throwUnresolvablePtr(typeName<T>(), id_, key_, "the Ptr is null");
    if (getter_ == nullptr)
      detail::throwUnresolvablePtr(typeName<T>(), id_, key_, "the Ptr has no product getter");
    EDProduct const* product = getter_->getIt(id_);
    if (product == nullptr || !product->isPresent())
      detail::throwUnresolvablePtr(typeName<T>(), id_, key_, "the product is not available");
    item_ = static_cast<T const*>(product->getElementAddress(typeid(T), key_));
    return item_;
  }

  ProductID id_{};
  key_type key_{invalidKey};
  EDProductGetter const* getter_{nullptr};
  mutable T const* item_{nullptr};
};

template <class T> struct TypeName<Ptr<T>> {
  static std::string name() { return detail::templateSpelling("art::Ptr", {typeName<T>()}); }
};

/// Fills `ptrs` with one Ptr per element of the vector product a handle refers to.
template <class T, class H> void fill_ptr_vector(std::vector<Ptr<T>>& ptrs, H const& handle) {
  std::size_t const count = handle->size();
  ptrs.reserve(ptrs.size() + count);
  for (std::size_t key = 0; key != count; ++key)
    ptrs.emplace_back(handle, key);
}

} // namespace art

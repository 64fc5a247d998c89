#pragma once

#include "canvas/Persistency/Common/EDProduct.h"
#include "canvas/Utilities/TypeName.h"

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace art {

namespace detail {
/// Element access of sequence products for Ptr; other product types have none.
template <class T> struct ElementAccess {
  static constexpr bool supported = false;
  static std::size_t size(T const&) noexcept { return 0; }
  static void const* address(T const&, std::size_t) noexcept { return nullptr; }
  static std::type_info const& elementType() noexcept { return typeid(void); }
};
template <class E, class A> struct ElementAccess<std::vector<E, A>> {
  static constexpr bool supported = true;
  static std::size_t size(std::vector<E, A> const& v) noexcept { return v.size(); }
  static void const* address(std::vector<E, A> const& v, std::size_t key) noexcept {
    return &v[key];
  }
  static std::type_info const& elementType() noexcept { return typeid(E); }
};
} // namespace detail

/// A stored product: the value and whether it is present.
template <class T> class Wrapper : public EDProduct {
public:
  Wrapper() = default;
  /// Takes the product's value over (an empty pointer gives an absent product).
  explicit Wrapper(std::unique_ptr<T> product)
      : present_{product != nullptr}, obj_{product ? std::move(*product) : T{}} {}

  /// The product, or nullptr when absent.
  T const* product() const noexcept { return present_ ? &obj_ : nullptr; }
  /// The value for filling while reading from a file; marks the product present.
  T& fill() noexcept {
    present_ = true;
    return obj_;
  }

  std::type_info const& productType() const noexcept override { return typeid(T); }
  std::string const& productTypeName() const override { return typeName<T>(); }
  void const* productAddress() const noexcept override { return &obj_; }
  bool isPresent() const noexcept override { return present_; }
  void const* getElementAddress(std::type_info const& elementType, std::size_t key) const override {
    using Access = detail::ElementAccess<T>;
    if (!Access::supported || Access::elementType() != elementType)
      detail::throwNoElementAccess(typeName<T>(), elementType);
    if (key >= Access::size(obj_))
      detail::throwKeyOutOfRange(typeName<T>(), key, Access::size(obj_));
    return Access::address(obj_, key);
  }
  std::size_t elementCount() const noexcept override {
    return detail::ElementAccess<T>::size(obj_);
  }

private:
  bool present_{false};
  T obj_{};
};

template <class T> struct TypeName<Wrapper<T>> {
  static std::string name() { return detail::templateSpelling("art::Wrapper", {typeName<T>()}); }
};

} // namespace art

#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>

namespace art {

/// Type-erased base of every stored product (the framework stores each product in a Wrapper).
class EDProduct {
public:
  virtual ~EDProduct() = default;
  /// The C++ type of the wrapped product.
  virtual std::type_info const& productType() const noexcept = 0;
  /// The spelling of the wrapped product's type, e.g. "std::vector<rb::Track>".
  virtual std::string const& productTypeName() const = 0;
  /// Address of the wrapped product.
  virtual void const* productAddress() const noexcept = 0;
  /// Whether the product holds a value (a wrapper read from a file may be empty).
  virtual bool isPresent() const noexcept = 0;
  /// Address of element `key` of a sequence product whose element type is `elementType`;
  /// throws ProductDoesNotSupportPtr for other products and InvalidReference past the end.
  virtual void const* getElementAddress(std::type_info const& elementType,
                                        std::size_t key) const = 0;
  /// Number of elements of a sequence product (0 for others).
  virtual std::size_t elementCount() const noexcept = 0;
};

namespace detail {
/// Throws ProductDoesNotSupportPtr naming the product type.
[[noreturn]] void throwNoElementAccess(std::string const& productType,
                                       std::type_info const& requested);
/// Throws InvalidReference naming the product type, key and size.
[[noreturn]] void throwKeyOutOfRange(std::string const& productType, std::size_t key,
                                     std::size_t size);
} // namespace detail

} // namespace art

#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace art {

/// Identity of one product in a job and in the files it writes.
///
/// The value is a 32-bit FNV-1a hash of the product's branch name
/// "<friendly type>_<module label>_<instance>_<process>", so the same product gets the same id in
/// every job and a file can store it as is (0 is never used: it marks an invalid id). The product
/// registry refuses two different branch names whose hashes collide.
class ProductID {
public:
  using value_type = std::uint32_t;
  ProductID() = default;
  explicit constexpr ProductID(value_type value) : value_{value} {}

  constexpr bool isValid() const noexcept { return value_ != 0; }
  constexpr value_type value() const noexcept { return value_; }

  friend constexpr auto operator<=>(ProductID, ProductID) = default;

private:
  value_type value_{0};
};

/// The id of a branch name (FNV-1a, 32 bit; never 0).
ProductID productIDForBranchName(std::string_view branchName);

std::ostream& operator<<(std::ostream& os, ProductID id);

} // namespace art

template <> struct std::hash<art::ProductID> {
  std::size_t operator()(art::ProductID id) const noexcept { return id.value(); }
};

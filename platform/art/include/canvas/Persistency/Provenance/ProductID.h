#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>

namespace art {

/// Identity of one product in a job and in the files it writes.
///
/// The product registry gives each product the first of its candidate ids (productIDCandidate)
/// that no other product of the job holds, so two products of a job never share an id, whatever
/// their branch types and however many they are. The first candidate is the 32-bit FNV-1a hash of
/// the branch name "<friendly type>_<module label>_<instance>_<process>.", so a product gets the
/// same id in every job unless another product took it first. A file stores the id of each of its
/// products, and a job reading the file keeps it, so Ptrs written by one job resolve in the next
/// (0 is never used: it marks an invalid id).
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
/// Candidate `attempt` of a branch name's id: productIDForBranchName for attempt 0, then the
/// hashes of the name followed by ";" and the attempt number. May be invalid (0).
ProductID productIDCandidate(std::string_view branchName, unsigned attempt);

std::ostream& operator<<(std::ostream& os, ProductID id);

} // namespace art

template <> struct std::hash<art::ProductID> {
  std::size_t operator()(art::ProductID id) const noexcept { return id.value(); }
};

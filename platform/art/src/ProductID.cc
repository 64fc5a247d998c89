/*
 * Derives 32-bit product ids from branch names with the FNV-1a hash, and produces further
 * candidates for when an id is already taken.
 */
#include "canvas/Persistency/Provenance/ProductID.h"

#include <ostream>
#include <string>

namespace art {

namespace {

std::uint32_t fnv1a(std::string_view text, std::uint32_t hash = 2166136261u) {
  for (char const c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

} // namespace

ProductID productIDForBranchName(std::string_view branchName) {
  std::uint32_t const hash = fnv1a(branchName);
  // 0 marks an invalid id; fold it onto 1.
  return ProductID{hash == 0 ? 1u : hash};
}

ProductID productIDCandidate(std::string_view branchName, unsigned attempt) {
  if (attempt == 0)
    return productIDForBranchName(branchName);
  // For attempts after the first, the hash of ";" plus the attempt number is seeded with the
  // name's hash. For example, attempt 2 hashes ";2". These ids are not folded away from 0, so
  // callers must check validity.
  return ProductID{fnv1a(";" + std::to_string(attempt), fnv1a(branchName))};
}

std::ostream& operator<<(std::ostream& os, ProductID id) {
  return os << id.value();
}

} // namespace art

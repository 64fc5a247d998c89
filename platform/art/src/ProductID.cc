#include "canvas/Persistency/Provenance/ProductID.h"

#include <ostream>

namespace art {

ProductID productIDForBranchName(std::string_view branchName) {
  std::uint32_t hash = 2166136261u;
  for (char const c : branchName) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  // 0 marks an invalid id; fold it onto 1 (the registry still refuses real collisions).
  return ProductID{hash == 0 ? 1u : hash};
}

std::ostream& operator<<(std::ostream& os, ProductID id) {
  return os << id.value();
}

} // namespace art

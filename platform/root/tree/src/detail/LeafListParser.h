#pragma once

#include <string>
#include <vector>

namespace root::tree::detail {

/// One leaf of a leaf list such as "x/D:y/I:a[3]/F:v[n]/F:s/C".
struct LeafSpec {
  std::string name;      ///< "a" (brackets removed)
  std::string title;     ///< "a[3]" (the name as written, without the type)
  char type = 'F';       ///< type letter
  std::vector<int> dims; ///< fixed dimensions, in order ({3} for a[3]; {3} for v[n][3])
  std::string countName; ///< "n" for v[n]; empty for fixed-size leaves
  /// Number of fixed elements per entry (per count unit for a variable leaf).
  int FixedLength() const;
};

/// Parses a leaf list. A leaf without "/T" takes the type of the previous leaf, the first one
/// 'F', as ROOT does. Throws std::invalid_argument naming the list and the bad part.
std::vector<LeafSpec> ParseLeafList(const std::string& leafList);

} // namespace root::tree::detail

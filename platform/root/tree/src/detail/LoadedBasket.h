#pragma once

#include <cstdint>
#include <vector>

namespace root::tree::detail {

/// The data of one basket ready for reading: the entries' bytes and where each entry starts
/// (entryStarts has one more element than there are entries: the end of the data).
struct LoadedBasket {
  std::vector<std::uint8_t> data;
  std::vector<std::int32_t> entryStarts;
  long long firstEntry = 0;
  long long Entries() const { return static_cast<long long>(entryStarts.size()) - 1; }
};

}  // namespace root::tree::detail

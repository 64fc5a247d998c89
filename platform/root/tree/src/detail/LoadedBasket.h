#pragma once

#include <cstdint>
#include <vector>

namespace root::tree::detail {

/// The data of one basket ready for reading: the entries' bytes and where each entry starts,
/// either every fixedEntrySize bytes or as listed in entryStarts (one more element than there
/// are entries: the end of the data).
struct LoadedBasket {
  std::vector<std::uint8_t> data;
  std::vector<std::int32_t> entryStarts;
  std::int32_t fixedEntrySize = 0; ///< > 0: entries of this size, entryStarts unused
  long long entries = 0;
  long long firstEntry = 0;
  std::int32_t keyLength = 0; ///< fKeylen of the basket's key: data[0] is at this key position

  long long Entries() const { return entries; }
  /// Offset of entry `local` in data (`local` == Entries() gives the end).
  std::size_t Start(long long local) const {
    return fixedEntrySize > 0
               ? static_cast<std::size_t>(local) * static_cast<std::size_t>(fixedEntrySize)
               : static_cast<std::size_t>(entryStarts[static_cast<std::size_t>(local)]);
  }
};

} // namespace root::tree::detail

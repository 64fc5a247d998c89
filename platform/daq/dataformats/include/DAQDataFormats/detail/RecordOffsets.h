#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace daqdataformats::detail {

/// Word offsets of the sub-records of a record (micro-slices of a milli-slice, micro-blocks of a
/// data block, data blocks of an event), kept as they are appended or parsed so that sub-record
/// i is found at once. The record's words only ever grow at the end or are cut off there, so the
/// offsets of the sub-records its header still counts, within its size, stay valid.
class RecordOffsets {
public:
  /// Keeps the first `count` offsets that lie below `size`.
  void keep(std::uint32_t count, std::uint32_t size) {
    std::size_t kept = std::min<std::size_t>(count, fOffsets.size());
    while (kept > 0 && fOffsets[kept - 1] >= size)
      --kept;
    fOffsets.resize(kept);
  }
  /// Number of offsets kept.
  std::size_t size() const { return fOffsets.size(); }
  /// Records the next sub-record at `offset`.
  void add(std::uint32_t offset) { fOffsets.push_back(offset); }
  /// Offset of sub-record i when it is known and lies below `size`.
  std::optional<std::uint32_t> find(std::uint32_t i, std::uint32_t size) const {
    if (i >= fOffsets.size() || fOffsets[i] >= size)
      return std::nullopt;
    return fOffsets[i];
  }

private:
  std::vector<std::uint32_t> fOffsets;
};

} // namespace daqdataformats::detail

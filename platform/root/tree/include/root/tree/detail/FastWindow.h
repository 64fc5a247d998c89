#pragma once

#include "TLeaf.h"
#include "root/detail/Endian.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace root::tree::detail {

/// The entries of a loaded basket as a flat branch with one fixed-size leaf reads them without
/// the general decoder: `entries` entries from `first` on, `bytes` each at `data`, decoded into
/// `target` (the leaf's place at the branch address `address`).
struct FastWindow {
  long long first = 0;
  unsigned long long entries = 0;
  const std::uint8_t* data = nullptr;
  std::size_t bytes = 0;
  std::size_t word = 0; // 4 or 8 for one 32- or 64-bit value per entry, decoded inline
  std::size_t count = 0;
  void (*decode)(const std::uint8_t* in, std::size_t count, std::uint8_t* target) = nullptr;
  std::uint8_t* address = nullptr;
  std::uint8_t* target = nullptr;
  TLeaf* leaf = nullptr;

  bool Covers(long long entry) const {
    // One unsigned comparison: entries before `first` wrap around to large offsets.
    return static_cast<unsigned long long>(entry) - static_cast<unsigned long long>(first) <
           entries;
  }
  long long End() const { return first + static_cast<long long>(entries); }
  /// Decodes entry `entry` (which the window covers) into the target.
  void Read(long long entry) const {
    Decode(entry);
    leaf->MarkEntryRead(entry);
  }
  void Decode(long long entry) const {
    const std::uint8_t* in = data + static_cast<std::size_t>(entry - first) * bytes;
    if (word == 8) [[likely]] {
      const auto value = root::detail::LoadBigEndian<std::uint64_t>(in);
      std::memcpy(target, &value, sizeof value);
    } else if (word == 4) {
      const auto value = root::detail::LoadBigEndian<std::uint32_t>(in);
      std::memcpy(target, &value, sizeof value);
    } else {
      decode(in, count, target);
    }
  }
};

} // namespace root::tree::detail

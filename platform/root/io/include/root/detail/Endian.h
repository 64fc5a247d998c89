#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace root::detail {

/// Unsigned integer of the same size as T.
template <class T>
using SameSizeUnsigned = std::conditional_t<
    sizeof(T) == 1, std::uint8_t,
    std::conditional_t<sizeof(T) == 2, std::uint16_t,
                       std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>>;

/// Stores `value` big-endian at `out` (sizeof(T) bytes).
template <class T> void StoreBigEndian(T value, std::uint8_t* out) {
  static_assert(std::is_arithmetic_v<T>);
  auto bits = std::bit_cast<SameSizeUnsigned<T>>(value);
  for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>(bits & 0xFFu);
    if constexpr (sizeof(T) > 1)
      bits = static_cast<SameSizeUnsigned<T>>(bits >> 8);
  }
}

/// Loads a big-endian T from `in` (sizeof(T) bytes).
template <class T> T LoadBigEndian(const std::uint8_t* in) {
  static_assert(std::is_arithmetic_v<T>);
  SameSizeUnsigned<T> bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    if constexpr (sizeof(T) > 1)
      bits = static_cast<SameSizeUnsigned<T>>(bits << 8);
    bits = static_cast<SameSizeUnsigned<T>>(bits | in[i]);
  }
  return std::bit_cast<T>(bits);
}

} // namespace root::detail

#pragma once

#include <bit>
#include <cstdint>
#include <string>

namespace daqdataformats::detail {

/// Index of the lowest set bit of `mask` (0 for an empty mask); one instruction, or none when
/// the mask is a constant.
constexpr std::uint32_t lowestBit(std::uint32_t mask) {
  return mask == 0 ? 0 : static_cast<std::uint32_t>(std::countr_zero(mask));
}

/// The field `mask` of `word`, shifted down to bit 0.
constexpr std::uint32_t getField(std::uint32_t word, std::uint32_t mask) {
  return (word & mask) >> lowestBit(mask);
}

/// Replaces the bits `mask` of `word` by `value` shifted up to the mask; bits of `value` that do
/// not fit the mask are dropped, the other bits of `word` are kept.
constexpr void setField(std::uint32_t& word, std::uint32_t mask, std::uint32_t value) {
  word = (word & ~mask) | ((value << lowestBit(mask)) & mask);
}

/// Throws daqdataformats::DataFormatException for a broken convention of record `className`,
/// naming the function, file and line of the caller.
[[noreturn]] void throwFormatError(const char* function, const char* file, int line,
                                   const std::string& className, const std::string& message);

} // namespace daqdataformats::detail

/// Raises a DataFormatException from inside a record class.
#define DAQDATAFORMATS_FAIL(className, message)                                                    \
  ::daqdataformats::detail::throwFormatError(__PRETTY_FUNCTION__, __FILE__, __LINE__, className,   \
                                             message)

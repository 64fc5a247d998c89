#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace root::tree::detail {

/// The value type of a leaf: how one element is laid out in memory and in a basket.
enum class ValueKind {
  kBool,
  kChar,
  kUChar,
  kShort,
  kUShort,
  kInt,
  kUInt,
  kLong64,
  kULong64,
  kFloat,
  kDouble,
  kCharStar, ///< /C: a zero-terminated string in memory, a TString-like record in baskets
  kFloat16,  ///< float in memory; u8 exponent + u16 sign and 12-bit mantissa in baskets
  kDouble32, ///< double in memory; a float in baskets
};

/// Facts about one ValueKind.
struct LeafType {
  ValueKind kind;
  char code;             ///< leaf-list type letter ('I', 'i', 'D', 'C', ...)
  const char* leafClass; ///< class of the leaf on file ("TLeafI", ...)
  const char* typeName;  ///< ROOT type name ("Int_t", ...)
  std::size_t size;      ///< bytes per element in memory
  std::size_t fileSize;  ///< bytes per element in baskets
  bool isUnsigned;
  int streamerType; ///< ROOT type code of one element (3 for int, ...)
};

/// The type of leaf-list letter `code`; throws std::invalid_argument for an unknown letter.
const LeafType& LeafTypeFromCode(char code);
/// The type of a leaf class read from a file ("TLeafI" with fIsUnsigned -> 'i'); throws
/// std::invalid_argument for a leaf class the reader does not handle.
const LeafType& LeafTypeFromClass(const std::string& leafClass, bool isUnsigned);
/// The type of the reduced-precision leaf classes TLeafF16 / TLeafD32 stored without a range
/// (leaf or branch title "[0,0,nbits]" or no bracket); null for any other class or for a range.
const LeafType* ReducedPrecisionType(const std::string& leafClass, const std::string& title);
/// The type of a ROOT streamer type code (basic types 1..18, with 20/40 array offsets removed
/// by the caller); throws std::invalid_argument for other codes.
const LeafType& LeafTypeFromStreamerType(int streamerType);

/// Reverses the byte order of `count` words of T from `in` to `out` (on little-endian hosts;
/// a plain copy on big-endian ones).
template <class T>
inline void Swapped(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, in + i * sizeof(T), sizeof(T));
    if constexpr (std::endian::native == std::endian::little) {
      if constexpr (sizeof(T) == 2)
        value = __builtin_bswap16(value);
      if constexpr (sizeof(T) == 4)
        value = __builtin_bswap32(value);
      if constexpr (sizeof(T) == 8)
        value = __builtin_bswap64(value);
    }
    std::memcpy(out + i * sizeof(T), &value, sizeof(T));
  }
}

/// Writes `count` elements from memory at `source` to `out`, big-endian.
inline void EncodeValues(const LeafType& type, const std::uint8_t* source, std::size_t count,
                         std::uint8_t* out) {
  if (count == 0)
    return;
  switch (type.size) {
  case 1:
    std::memcpy(out, source, count);
    break;
  case 2:
    Swapped<std::uint16_t>(source, count, out);
    break;
  case 4:
    Swapped<std::uint32_t>(source, count, out);
    break;
  default:
    Swapped<std::uint64_t>(source, count, out);
    break;
  }
}

/// Decodes reduced-precision elements (kFloat16, kDouble32).
void DecodeReduced(const LeafType& type, const std::uint8_t* in, std::size_t count,
                   std::uint8_t* target);

/// Converts `count` big-endian elements at `in` into memory at `target`.
inline void DecodeValues(const LeafType& type, const std::uint8_t* in, std::size_t count,
                         std::uint8_t* target) {
  if (count == 0)
    return;
  if (type.fileSize != type.size) {
    DecodeReduced(type, in, count, target);
    return;
  }
  if (type.kind == ValueKind::kBool) {
    // Any non-zero byte is true; a bool object must only ever hold 0 or 1.
    for (std::size_t i = 0; i < count; ++i)
      target[i] = in[i] != 0 ? 1 : 0;
    return;
  }
  switch (type.size) {
  case 1:
    std::memcpy(target, in, count);
    break;
  case 2:
    Swapped<std::uint16_t>(in, count, target);
    break;
  case 4:
    Swapped<std::uint32_t>(in, count, target);
    break;
  default:
    Swapped<std::uint64_t>(in, count, target);
    break;
  }
}
/// A function that converts `count` big-endian elements at `in` into memory at `target`.
using Decoder = void (*)(const std::uint8_t* in, std::size_t count, std::uint8_t* target);

/// DecodeValues specialised for `type` (not for reduced-precision types): the hot path of reading
/// flat branches calls it without looking at the type again.
inline Decoder DecoderFor(const LeafType& type) {
  if (type.kind == ValueKind::kBool) {
    return [](const std::uint8_t* in, std::size_t count, std::uint8_t* target) {
      for (std::size_t i = 0; i < count; ++i)
        target[i] = in[i] != 0 ? 1 : 0;
    };
  }
  switch (type.size) {
  case 1:
    return [](const std::uint8_t* in, std::size_t count, std::uint8_t* target) {
      std::memcpy(target, in, count);
    };
  case 2:
    return &Swapped<std::uint16_t>;
  case 4:
    return &Swapped<std::uint32_t>;
  default:
    return &Swapped<std::uint64_t>;
  }
}

/// Element `index` of the in-memory array at `values`, as a double.
double ValueAsDouble(const LeafType& type, const std::uint8_t* values, std::size_t index);
/// Element `index` as a 64-bit integer (exact for every integer kind; truncates reals).
std::int64_t ValueAsInteger(const LeafType& type, const std::uint8_t* values, std::size_t index);

} // namespace root::tree::detail

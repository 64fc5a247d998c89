/*
 * Holds the table of supported leaf types and looks it up by leaf-list letter, by leaf class or by
 * streamer code, each lookup returning the first matching row. It also decodes reduced-precision
 * Float16/Double32 basket data into in-memory floats and doubles. Finally, it reads single
 * elements of decoded, host-order arrays as a double or a 64-bit integer. The lookups return
 * references into static storage, so a returned LeafType stays valid for the whole program.
 */
#include "detail/LeafType.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace root::tree::detail {

namespace {

// Row order decides the lookups, since the first match wins: "TLeafB" with isUnsigned false yields
// 'B' before 'b'. 'L' and 'G' share kLong64 but keep their own class and streamer code.
constexpr std::array kTypes{
    LeafType{ValueKind::kBool, 'O', "TLeafO", "Bool_t", 1, 1, false, 18},
    LeafType{ValueKind::kChar, 'B', "TLeafB", "Char_t", 1, 1, false, 1},
    LeafType{ValueKind::kUChar, 'b', "TLeafB", "UChar_t", 1, 1, true, 11},
    LeafType{ValueKind::kShort, 'S', "TLeafS", "Short_t", 2, 2, false, 2},
    LeafType{ValueKind::kUShort, 's', "TLeafS", "UShort_t", 2, 2, true, 12},
    LeafType{ValueKind::kInt, 'I', "TLeafI", "Int_t", 4, 4, false, 3},
    LeafType{ValueKind::kUInt, 'i', "TLeafI", "UInt_t", 4, 4, true, 13},
    LeafType{ValueKind::kLong64, 'L', "TLeafL", "Long64_t", 8, 8, false, 16},
    LeafType{ValueKind::kULong64, 'l', "TLeafL", "ULong64_t", 8, 8, true, 17},
    LeafType{ValueKind::kLong64, 'G', "TLeafG", "Long_t", 8, 8, false, 4},
    LeafType{ValueKind::kULong64, 'g', "TLeafG", "ULong_t", 8, 8, true, 14},
    LeafType{ValueKind::kFloat, 'F', "TLeafF", "Float_t", 4, 4, false, 5},
    LeafType{ValueKind::kDouble, 'D', "TLeafD", "Double_t", 8, 8, false, 8},
    LeafType{ValueKind::kCharStar, 'C', "TLeafC", "Char_t", 1, 1, false, 7},
};

// memcpy reads element `index` without needing `values` to be aligned for T; the bytes must
// already be in host order.
template <class T> T Load(const std::uint8_t* values, std::size_t index) {
  T value;
  std::memcpy(&value, values + index * sizeof(T), sizeof(T));
  return value;
}

// These two types are kept out of kTypes, so the code, class and streamer lookups never return
// them; only ReducedPrecisionType hands them out. Their fileSize differs from size, which is what
// sends DecodeValues to DecodeReduced.
constexpr LeafType kFloat16Type{ValueKind::kFloat16, 'f', "TLeafF16", "Float16_t", 4, 3, false, 19};
constexpr LeafType kDouble32Type{
    ValueKind::kDouble32, 'd', "TLeafD32", "Double32_t", 8, 4, false, 9};

} // namespace

const LeafType* ReducedPrecisionType(const std::string& leafClass, const std::string& title) {
  const LeafType* type = leafClass == "TLeafF16"   ? &kFloat16Type
                         : leafClass == "TLeafD32" ? &kDouble32Type
                                                   : nullptr;
  if (type == nullptr)
    return nullptr;
  // "[xmin,xmax,nbits]": only the form without a range (xmin == xmax) is decoded.
  const auto open = title.rfind('[');
  // A title with no '[' or no comma after the last '[' has no range, so the type is kept. For
  // example, "x[3]" keeps it, "x[0,0,12]" parses xmin = xmax = 0 and keeps it, and "x[0,10,12]"
  // returns null.
  if (open == std::string::npos || title.find(',', open) == std::string::npos)
    return type;
  double xmin = 0;
  double xmax = 0;
  if (std::sscanf(title.c_str() + open, "[%lf,%lf", &xmin, &xmax) != 2 || xmin != xmax) {
    return nullptr;
  }
  return type;
}

void DecodeReduced(const LeafType& type, const std::uint8_t* in, std::size_t count,
                   std::uint8_t* target) {
  for (std::size_t i = 0; i < count; ++i) {
    if (type.kind == ValueKind::kDouble32) {
      std::uint32_t bits = 0;
      std::memcpy(&bits, in + 4 * i, 4);
      // A Double32 is stored as a big-endian float here. The word is swapped to host order,
      // bit-cast and widened, so each element reads 4 bytes and writes 8.
      if constexpr (std::endian::native == std::endian::little)
        bits = __builtin_bswap32(bits);
      const double value = std::bit_cast<float>(bits);
      std::memcpy(target + 8 * i, &value, 8);
    } else {
      // Exponent byte, then 16 bits holding the sign (bit 13) and a 12-bit mantissa, as
      // genuine files store a Float16_t without a range.
      const std::uint8_t* element = in + 3 * i;
      const std::uint32_t exponent = element[0];
      const std::uint32_t mantissa = (std::uint32_t{element[1]} << 8) | element[2];
      // Example: bytes {0x7F, 0x00, 0x00} give exponent 127 and mantissa 0, so bits = 0x3F800000,
      // which is 1.0f. A middle byte of 0x20 sets bit 13, giving -1.0f.
      std::uint32_t bits = (exponent << 23) | ((mantissa & 0x1FFFu) << 11);
      if ((mantissa & (1u << 13)) != 0)
        bits |= 0x80000000u;
      const float value = std::bit_cast<float>(bits);
      std::memcpy(target + 4 * i, &value, 4);
    }
  }
}

const LeafType& LeafTypeFromCode(char code) {
  for (const auto& type : kTypes) {
    if (type.code == code)
      return type;
  }
  throw std::invalid_argument(std::string("unknown leaf type letter '") + code + "'");
}

const LeafType& LeafTypeFromClass(const std::string& leafClass, bool isUnsigned) {
  for (const auto& type : kTypes) {
    // Classes that have one signedness in the table ('O', 'C', 'F', 'D') match whatever isUnsigned
    // says.
    if (leafClass == type.leafClass && (type.isUnsigned == isUnsigned || type.code == 'O' ||
                                        type.code == 'C' || type.code == 'F' || type.code == 'D')) {
      return type;
    }
  }
  throw std::invalid_argument("leaf class " + leafClass + " is not supported by the tree reader");
}

const LeafType& LeafTypeFromStreamerType(int streamerType) {
  if (streamerType == 6)
    streamerType = 3; // a counter is an int
  for (const auto& type : kTypes) {
    if (type.streamerType == streamerType)
      return type;
  }
  throw std::invalid_argument("streamer type " + std::to_string(streamerType) +
                              " is not a basic type the tree layer handles");
}

double ValueAsDouble(const LeafType& type, const std::uint8_t* values, std::size_t index) {
  switch (type.kind) {
  case ValueKind::kFloat:
  case ValueKind::kFloat16:
    return Load<float>(values, index);
  case ValueKind::kDouble:
  case ValueKind::kDouble32:
    return Load<double>(values, index);
  case ValueKind::kULong64:
    // The value is converted straight from uint64, so values above the int64 range keep their
    // magnitude instead of going through ValueAsInteger.
    return static_cast<double>(Load<std::uint64_t>(values, index));
  default:
    return static_cast<double>(ValueAsInteger(type, values, index));
  }
}

std::int64_t ValueAsInteger(const LeafType& type, const std::uint8_t* values, std::size_t index) {
  switch (type.kind) {
  case ValueKind::kBool:
    return values[index] != 0 ? 1 : 0;
  case ValueKind::kChar:
  case ValueKind::kCharStar:
    return Load<std::int8_t>(values, index);
  case ValueKind::kUChar:
    return Load<std::uint8_t>(values, index);
  case ValueKind::kShort:
    return Load<std::int16_t>(values, index);
  case ValueKind::kUShort:
    return Load<std::uint16_t>(values, index);
  case ValueKind::kInt:
    return Load<std::int32_t>(values, index);
  case ValueKind::kUInt:
    return Load<std::uint32_t>(values, index);
  case ValueKind::kLong64:
    return Load<std::int64_t>(values, index);
  case ValueKind::kULong64:
    return static_cast<std::int64_t>(Load<std::uint64_t>(values, index));
  case ValueKind::kFloat:
  case ValueKind::kFloat16:
    return static_cast<std::int64_t>(Load<float>(values, index));
  case ValueKind::kDouble:
  case ValueKind::kDouble32:
    return static_cast<std::int64_t>(Load<double>(values, index));
  }
  // This is reached only for a kind outside the enumerators handled above.
  return 0;
}

} // namespace root::tree::detail

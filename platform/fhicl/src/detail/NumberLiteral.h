#pragma once

#include <optional>
#include <string_view>

namespace fhicl::detail {

/// The value of a FHiCL number literal, split so that whole numbers keep full 64-bit precision.
///
/// Accepted forms (an optional sign first): decimal digits "42"; hexadecimal "0x1F", octal "0o17",
/// binary "0b101" (prefix letter in either case); decimal fractions and exponents "1.5", ".5",
/// "5.", "1e-3", "2.5E+4"; and "infinity".
struct NumberLiteral {
  /// True for the digit-only and prefixed forms, whose magnitude is exact.
  bool is_exact_integer = false;
  bool negative = false;
  /// Magnitude of an exact integer; valid when is_exact_integer and !magnitude_overflows.
  unsigned long long magnitude = 0;
  /// An exact integer too large for 64 bits.
  bool magnitude_overflows = false;
  /// The value as a double (±inf for "infinity" or a value beyond the double range).
  double value = 0.0;
};

/// Reads a whole string as a number literal; nothing when it is not one.
std::optional<NumberLiteral> read_number(std::string_view text);

} // namespace fhicl::detail

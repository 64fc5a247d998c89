/*
 * Decides whether a whole string is a FHiCL number literal and what it is worth. read_number
 * strips one sign, then tries "infinity", a base prefix, plain decimal digits and finally fraction
 * or exponent syntax, in that order. The integer forms go through exact_integer, which keeps the
 * 64-bit magnitude and the sign apart; the fraction form yields only a double.
 */
#include "detail/NumberLiteral.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace fhicl::detail {

namespace {

// Accepts digit characters up to base 16: 'f' is valid in base 16, but '2' is not valid in base 2.
bool is_digit_in_base(char c, int base) noexcept {
  int digit = -1;
  if (c >= '0' && c <= '9') {
    digit = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    digit = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    digit = c - 'A' + 10;
  }
  return digit >= 0 && digit < base;
}

// Empty text fails, so "" or a lone "+" is not read as zero.
bool all_digits(std::string_view text, int base) noexcept {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (!is_digit_in_base(c, base)) {
      return false;
    }
  }
  return true;
}

// Decimal fraction / exponent syntax: digits [. digits] [e [sign] digits], at least one digit in
// the mantissa.
bool is_decimal_float(std::string_view text) noexcept {
  std::size_t position = 0;
  std::size_t mantissa_digits = 0;
  while (position < text.size() && is_digit_in_base(text[position], 10)) {
    ++position;
    ++mantissa_digits;
  }
  if (position < text.size() && text[position] == '.') {
    ++position;
    while (position < text.size() && is_digit_in_base(text[position], 10)) {
      ++position;
      ++mantissa_digits;
    }
  }
  // Digits may sit on either side of the point, so ".5" and "5." pass, while "." alone and "e5"
  // fail.
  if (mantissa_digits == 0) {
    return false;
  }
  if (position < text.size() && (text[position] == 'e' || text[position] == 'E')) {
    ++position;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
      ++position;
    }
    // An exponent needs at least one digit: "1e" and "1e+" fail here, and "1ex" fails at the final
    // check.
    if (position == text.size()) {
      return false;
    }
    while (position < text.size() && is_digit_in_base(text[position], 10)) {
      ++position;
    }
  }
  return position == text.size();
}

NumberLiteral exact_integer(std::string_view digits, int base, bool negative) {
  NumberLiteral number;
  number.is_exact_integer = true;
  number.negative = negative;
  // "0x1F" gives magnitude 31 and value 31.0. Because the sign is held apart,
  // "-18446744073709551615" still fits exactly.
  auto const [end, status] =
      std::from_chars(digits.data(), digits.data() + digits.size(), number.magnitude, base);
  if (status == std::errc::result_out_of_range) {
    number.magnitude_overflows = true;
    // Horner's rule in double is close enough for range decisions of a value beyond 64 bits.
    double approximate = 0.0;
    for (char c : digits) {
      // The digits were validated by all_digits, and OR-ing with 0x20 lowercases a letter, so 'F'
      // and 'f' both give 15.
      int const digit = (c >= '0' && c <= '9') ? c - '0' : ((c | 0x20) - 'a' + 10);
      approximate = approximate * base + digit;
    }
    number.value = negative ? -approximate : approximate;
  } else {
    double const magnitude = static_cast<double>(number.magnitude);
    number.value = negative ? -magnitude : magnitude;
  }
  (void)end;
  return number;
}

} // namespace

std::optional<NumberLiteral> read_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text == "infinity") {
    NumberLiteral number;
    number.negative = negative;
    number.value = negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
    return number;
  }
  // A prefix needs at least one digit after it. Leading zeros alone, as in "007", stay decimal and
  // give 7, and "0e5" falls through to the fraction form.
  if (text.size() > 2 && text[0] == '0') {
    int base = 0;
    switch (text[1]) {
    case 'x':
    case 'X':
      base = 16;
      break;
    case 'o':
    case 'O':
      base = 8;
      break;
    case 'b':
    case 'B':
      base = 2;
      break;
    default:
      break;
    }
    if (base != 0) {
      if (!all_digits(text.substr(2), base)) {
        return std::nullopt;
      }
      return exact_integer(text.substr(2), base, negative);
    }
  }
  if (all_digits(text, 10)) {
    return exact_integer(text, 10, negative);
  }
  if (!is_decimal_float(text)) {
    return std::nullopt;
  }
  NumberLiteral number;
  number.negative = negative;
  double magnitude = 0.0;
  auto const [end, status] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (status == std::errc::result_out_of_range || end != text.data() + text.size()) {
    // from_chars reports both overflow and underflow this way; strtod tells them apart
    // (infinity for overflow, a tiny or zero value for underflow).
    std::string const copy(text);
    // The copy supplies the terminating null that strtod needs, since a string_view need not have
    // one. The sign was removed earlier, so both readers see only the magnitude.
    magnitude = std::strtod(copy.c_str(), nullptr);
  }
  number.value = negative ? -magnitude : magnitude;
  return number;
}

} // namespace fhicl::detail

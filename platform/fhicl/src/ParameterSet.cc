/*
 * Implements ParameterSet on top of the detail tree, key-path and writer helpers. Every key is
 * parsed into a path first; find, insert and erase then walk or change entries_ through the detail
 * functions. Reads go through decode_as, which checks the Value's kind and, for numbers, reads the
 * literal with read_number and checks the target type's range before converting. Writes go the
 * other way through encode, which turns C++ values into Values whose atom text later reads back to
 * the same value. Text output has three styles, and equality and id() are both built on the
 * canonical style.
 */
#include "fhiclcpp/ParameterSet.h"

#include "detail/KeyPath.h"
#include "detail/NumberLiteral.h"
#include "detail/TextWriter.h"
#include "detail/Tree.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace fhicl {

using detail::Value;
using detail::ValueKind;

namespace {

// Lookups, inserts and erases all pass through here, so a malformed key throws "Invalid key"
// instead of counting as absent; find() and has_key() therefore throw rather than return nullptr
// or false for such keys.
detail::KeyPath parse_key_or_throw(std::string const& key) {
  std::optional<detail::KeyPath> path = detail::parse_key(key);
  if (!path) {
    throw fhicl::exception(error::invalid_key)
        << "'" << key << "' is not a valid key (expected name(.name|[index])*, e.g. \"a.b[2].c\")";
  }
  return std::move(*path);
}

// "key 'a.b' (defined at f.fcl:3)" or "key 'a.b'" when the origin is unknown.
std::string describe_key(std::string const& key, Value const& value) {
  std::string text = "key '" + key + "'";
  if (std::string const where = value.where.describe(); !where.empty()) {
    text += " (defined at " + where + ")";
  }
  return text;
}

// How the value reads in a message: atoms with their text, containers by kind.
std::string describe_value(Value const& value) {
  switch (value.kind) {
  case ValueKind::nil:
    return "nil";
  case ValueKind::boolean:
    return "boolean " + value.atom;
  case ValueKind::number:
    return "number " + value.atom;
  case ValueKind::string:
    return "string " + detail::quote_string(value.atom);
  case ValueKind::table:
    return "a table";
  case ValueKind::sequence:
    return "a sequence";
  }
  // Reached only when kind holds a value outside the listed enumerators, since every listed case
  // returns.
  return "a value";
}

[[noreturn]] void throw_mismatch(std::string const& key, Value const& value,
                                 std::string const& wanted) {
  throw fhicl::exception(error::type_mismatch) << describe_key(key, value) << ": cannot convert "
                                               << describe_value(value) << " to " << wanted;
}

[[noreturn]] void throw_out_of_range(std::string const& key, Value const& value,
                                     std::string const& wanted) {
  throw fhicl::exception(error::number_out_of_range)
      << describe_key(key, value) << ": " << describe_value(value) << " is outside the range of "
      << wanted;
}

// Only the number kind passes, so the string "5" does not convert to an integer even though a
// number converts to std::string.
detail::NumberLiteral number_of(Value const& value, std::string const& key,
                                std::string const& wanted) {
  if (value.kind != ValueKind::number) {
    throw_mismatch(key, value, wanted);
  }
  std::optional<detail::NumberLiteral> number = detail::read_number(value.atom);
  if (!number) {
    throw_mismatch(key, value, wanted); // cannot happen for parsed or put() numbers
  }
  return *number;
}

// Whole-number value of a literal written with a fraction or exponent ("1.0", "2e3"), as a
// signed magnitude; nothing when it is not whole.
std::optional<double> whole_value(detail::NumberLiteral const& number) {
  // For example "2e3" gives 2000, while "1.5" fails because trunc gives 1; infinities fail the
  // isfinite test.
  if (!std::isfinite(number.value) || std::trunc(number.value) != number.value) {
    return std::nullopt;
  }
  return number.value;
}

// Both are powers of two and exact as doubles; they bound the conversions to long long and
// unsigned long long, whose own maxima round up to these values when converted to double.
constexpr double two_to_63 = 9223372036854775808.0;
constexpr double two_to_64 = 18446744073709551616.0;

} // namespace

// where_ is used only by find_or_throw's "Cant find key" message.
ParameterSet ParameterSet::from_entries(std::vector<detail::TableEntry> entries,
                                        detail::SourceLocation where) {
  ParameterSet set;
  set.entries_ = std::move(entries);
  set.where_ = std::move(where);
  return set;
}

// Copies the members; the returned Value keeps a default, empty location, so a set put() into
// another has no source information.
Value ParameterSet::as_value() const {
  Value value;
  value.kind = ValueKind::table;
  value.table = entries_;
  return value;
}

Value const* ParameterSet::find(std::string const& key) const {
  return detail::find_value(entries_, parse_key_or_throw(key));
}

// The location clause is added only when where_ describes to a non-empty string, as for a set
// decoded from a table value.
Value const& ParameterSet::find_or_throw(std::string const& key) const {
  Value const* value = find(key);
  if (!value) {
    fhicl::exception missing(error::cant_find);
    missing << "key '" << key << "' not found";
    if (std::string const where = where_.describe(); !where.empty()) {
      missing << " in the table defined at " << where;
    }
    throw missing;
  }
  return *value;
}

bool ParameterSet::has_key(std::string const& key) const {
  return find(key) != nullptr;
}

bool ParameterSet::is_key_to_table(std::string const& key) const {
  Value const* value = find(key);
  return value && value->kind == ValueKind::table;
}

bool ParameterSet::is_key_to_sequence(std::string const& key) const {
  Value const* value = find(key);
  return value && value->kind == ValueKind::sequence;
}

// Nil counts as an atom here, matching the header's list.
bool ParameterSet::is_key_to_atom(std::string const& key) const {
  Value const* value = find(key);
  return value && value->kind != ValueKind::table && value->kind != ValueKind::sequence;
}

std::vector<std::string> ParameterSet::get_names() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (detail::TableEntry const& entry : entries_) {
    names.push_back(entry.name);
  }
  return names;
}

// Looks only at top-level members, keeping their definition order.
std::vector<std::string> ParameterSet::get_pset_names() const {
  std::vector<std::string> names;
  for (detail::TableEntry const& entry : entries_) {
    if (entry.value.kind == ValueKind::table) {
      names.push_back(entry.name);
    }
  }
  return names;
}

std::string ParameterSet::get_src_info(std::string const& key) const {
  return find_or_throw(key).where.describe();
}

// The reserved-name check runs before insert_value is called, so such a key is refused before the
// tree is walked.
void ParameterSet::insert(std::string const& key, Value value, bool replace) {
  detail::KeyPath const path = parse_key_or_throw(key);
  if (detail::uses_reserved_name(path)) {
    throw fhicl::exception(error::cant_insert)
        << "cannot put key '" << key << "': BEGIN_PROLOG and END_PROLOG cannot be used as names";
  }
  detail::InsertProblem const problem =
      detail::insert_value(entries_, path, std::move(value), replace);
  if (problem) {
    throw fhicl::exception(error::cant_insert)
        << "cannot put key '" << key << "': " << problem.description;
  }
}

bool ParameterSet::erase(std::string const& key) {
  return detail::erase_value(entries_, parse_key_or_throw(key));
}

std::string ParameterSet::to_string() const {
  return detail::write_table_members(entries_, detail::TextStyle::compact);
}

std::string ParameterSet::to_indented_string() const {
  return detail::write_table_members(entries_, detail::TextStyle::indented);
}

std::string ParameterSet::to_canonical_string() const {
  return detail::write_table_members(entries_, detail::TextStyle::canonical);
}

// The hash runs over the canonical text, so any two sets that compare equal get the same id.
std::string ParameterSet::id() const {
  // 64-bit FNV-1a.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : to_canonical_string()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  static char const hex_digits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Digits are filled from the last position backwards, one nibble at a time, so the text is
  // most-significant first and always exactly 16 characters, with leading zeros kept.
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = hex_digits[hash & 0xf];
    hash >>= 4;
  }
  return text;
}

bool operator==(ParameterSet const& left, ParameterSet const& right) {
  // Builds the full canonical text of both sets on every comparison, so the cost grows with the
  // size of both sets.
  return left.to_canonical_string() == right.to_canonical_string();
}

// ---- decoding -------------------------------------------------------------------------------

bool ParameterSet::decode_as(Value const& value, std::string const& key, Tag<bool>) {
  if (value.kind != ValueKind::boolean) {
    throw_mismatch(key, value, "bool");
  }
  // A boolean atom is always "true" or "false", so one comparison is enough.
  return value.atom == "true";
}

std::string ParameterSet::decode_as(Value const& value, std::string const& key, Tag<std::string>) {
  if (value.kind != ValueKind::string && value.kind != ValueKind::number &&
      value.kind != ValueKind::boolean) {
    throw_mismatch(key, value, "string");
  }
  // A number returns its literal as written, so 0x1F stays "0x1F" rather than becoming "31".
  return value.atom;
}

ParameterSet ParameterSet::decode_as(Value const& value, std::string const& key,
                                     Tag<ParameterSet>) {
  if (value.kind != ValueKind::table) {
    throw_mismatch(key, value, "table (fhicl::ParameterSet)");
  }
  // The nested set carries the table's location, so its own missing-key errors name where that
  // table was defined.
  return from_entries(value.table, value.where);
}

long long ParameterSet::decode_signed(Value const& value, std::string const& key, long long min,
                                      long long max) {
  std::string const wanted =
      "an integer in [" + std::to_string(min) + ", " + std::to_string(max) + "]";
  detail::NumberLiteral const number = number_of(value, key, "an integer");
  // Exact integer literals are checked on their unsigned magnitude and sign flag; other literals
  // are checked on their double value further down.
  if (number.is_exact_integer) {
    if (number.magnitude_overflows) {
      throw_out_of_range(key, value, wanted);
    }
    // Compare magnitudes as unsigned so that the most negative value is reachable.
    if (number.negative) {
      // Computed as -(min+1)+1 so that negating min never overflows. For int, min is -2147483648
      // and limit is 2147483648, so "-2147483648" returns min and "-2147483649" throws.
      unsigned long long const limit = static_cast<unsigned long long>(-(min + 1)) + 1;
      if (number.magnitude > limit) {
        throw_out_of_range(key, value, wanted);
      }
      // Negation is in range here because the magnitude is below limit.
      return number.magnitude == limit ? min : -static_cast<long long>(number.magnitude);
    }
    if (number.magnitude > static_cast<unsigned long long>(max)) {
      throw_out_of_range(key, value, wanted);
    }
    return static_cast<long long>(number.magnitude);
  }
  // An infinite literal is reported as out of range, not as a type mismatch.
  if (std::isinf(number.value)) {
    throw_out_of_range(key, value, wanted);
  }
  std::optional<double> const whole = whole_value(number);
  if (!whole) {
    throw_mismatch(key, value, "an integer (it is not a whole number)");
  }
  // The explicit two_to_63 bound is needed because double(LLONG_MAX) rounds to 2^63, so the max
  // comparison alone would let 2^63 reach the cast.
  if (*whole < -two_to_63 || *whole >= two_to_63 || *whole < static_cast<double>(min) ||
      *whole > static_cast<double>(max)) {
    throw_out_of_range(key, value, wanted);
  }
  return static_cast<long long>(*whole);
}

unsigned long long ParameterSet::decode_unsigned(Value const& value, std::string const& key,
                                                 unsigned long long max) {
  std::string const wanted = "an unsigned integer in [0, " + std::to_string(max) + "]";
  detail::NumberLiteral const number = number_of(value, key, "an unsigned integer");
  if (number.is_exact_integer) {
    // "-0" passes with result 0, while "-1" is out of range rather than a mismatch.
    if (number.magnitude_overflows || (number.negative && number.magnitude != 0) ||
        number.magnitude > max) {
      throw_out_of_range(key, value, wanted);
    }
    return number.magnitude;
  }
  if (std::isinf(number.value)) {
    throw_out_of_range(key, value, wanted);
  }
  std::optional<double> const whole = whole_value(number);
  if (!whole) {
    throw_mismatch(key, value, "an unsigned integer (it is not a whole number)");
  }
  // As in decode_signed, two_to_64 catches 2^64, which double(ULLONG_MAX) would let through.
  if (*whole < 0.0 || *whole >= two_to_64 || *whole > static_cast<double>(max)) {
    throw_out_of_range(key, value, wanted);
  }
  return static_cast<unsigned long long>(*whole);
}

double ParameterSet::decode_floating(Value const& value, std::string const& key,
                                     double max_magnitude) {
  detail::NumberLiteral const number = number_of(value, key, "a floating-point number");
  // For a double, a finite value never exceeds max_magnitude, so this check only triggers for
  // float: "1e39" is outside float's roughly 3.4e38. The 1e300 threshold then picks the name
  // "float" for the message.
  if (std::isfinite(number.value) && std::fabs(number.value) > max_magnitude) {
    throw_out_of_range(key, value, max_magnitude < 1e300 ? "float" : "double");
  }
  // An infinite value is accepted only when its text contains the word infinity; any other
  // infinite reading is out of range.
  bool const literal_is_infinity = value.atom.find("infinity") != std::string::npos;
  if (std::isinf(number.value) && !literal_is_infinity) {
    throw_out_of_range(key, value, "double");
  }
  return number.value;
}

// Vectors pass size_is_required false and accept any length; arrays and pairs demand exactly N or
// 2. The returned reference points into value and lives only as long as value does.
std::vector<Value> const& ParameterSet::sequence_of(Value const& value, std::string const& key,
                                                    std::size_t required_size,
                                                    bool size_is_required) {
  if (value.kind != ValueKind::sequence) {
    throw_mismatch(key, value, "sequence");
  }
  if (size_is_required && value.sequence.size() != required_size) {
    throw fhicl::exception(error::type_mismatch)
        << describe_key(key, value) << ": a sequence of " << value.sequence.size()
        << " elements cannot convert to " << required_size << " elements";
  }
  return value.sequence;
}

std::string ParameterSet::element_key(std::string const& key, std::size_t index) {
  // For example "a.b" with index 2 gives "a.b[2]", so errors deep inside nested sequences name the
  // full path, such as "v[1][0]".
  return key + "[" + std::to_string(index) + "]";
}

// ---- encoding -------------------------------------------------------------------------------

Value ParameterSet::encode(bool value) {
  Value encoded;
  encoded.kind = ValueKind::boolean;
  encoded.atom = value ? "true" : "false";
  return encoded;
}

Value ParameterSet::encode(std::string const& value) {
  Value encoded;
  encoded.kind = ValueKind::string;
  encoded.atom = value;
  return encoded;
}

Value ParameterSet::encode_signed(long long value) {
  Value encoded;
  encoded.kind = ValueKind::number;
  encoded.atom = std::to_string(value);
  return encoded;
}

Value ParameterSet::encode_unsigned(unsigned long long value) {
  Value encoded;
  encoded.kind = ValueKind::number;
  encoded.atom = std::to_string(value);
  return encoded;
}

Value ParameterSet::encode_floating(double value, bool single_precision) {
  // NaN has no FHiCL literal, so it is refused; infinities are written as the words that
  // decode_floating accepts.
  if (std::isnan(value)) {
    throw fhicl::exception(error::cant_insert) << "NaN cannot be written as a FHiCL number";
  }
  Value encoded;
  encoded.kind = ValueKind::number;
  if (std::isinf(value)) {
    encoded.atom = value < 0 ? "-infinity" : "infinity";
    return encoded;
  }
  // Shortest text that reads back to the same value (of the stored precision).
  char buffer[64];
  // to_chars without a precision writes the shortest text that reads back exactly. The float
  // branch keeps 0.1f as "0.1" instead of the longer text of its double widening.
  std::to_chars_result const result =
      single_precision ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value))
                       : std::to_chars(buffer, buffer + sizeof buffer, value);
  encoded.atom.assign(buffer, result.ptr);
  return encoded;
}

// Elements are already encoded, so a sequence of sequences nests with no extra work here.
Value ParameterSet::encode_sequence(std::vector<Value> elements) {
  Value encoded;
  encoded.kind = ValueKind::sequence;
  encoded.sequence = std::move(elements);
  return encoded;
}

} // namespace fhicl

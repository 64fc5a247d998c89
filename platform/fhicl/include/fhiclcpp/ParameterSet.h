#pragma once

#include "fhiclcpp/detail/Value.h"
#include "fhiclcpp/exception.h"

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace fhicl {

/// A FHiCL table: named values (atoms, nested tables, sequences), as parsed from a document or
/// filled with put().
///
/// Keys are dotted and indexed paths: "a", "a.b", "a.b[1]", "a[0][2].c". Names are kept in the
/// order they were first defined; get_names() returns that order. Equality and id() do not
/// depend on that order.
///
/// get<T> supports T = bool, int, unsigned, long, long long, unsigned long, unsigned long long,
/// short, unsigned short, double, float, std::string, fhicl::ParameterSet, and std::vector<U>,
/// std::array<U, N>, std::pair<A, B> of any of these (nested as deep as wanted).
/// Conversion rules:
///   - integers: a number literal whose value is a whole number within the type's range
///     ("5", "-3", "0x1F", "1.0", "2e3"); "1.5", "-1" for unsigned, or too large values throw;
///   - floating point: any number literal (integer, hex, exponent form, "infinity"), within range;
///   - bool: only the atoms true and false;
///   - std::string: a string, or the text of a number or boolean as written in the document;
///   - ParameterSet: a table; vector: a sequence; array: a sequence of exactly N elements;
///     pair: a sequence of exactly 2 elements.
/// A missing key throws fhicl::exception "Cant find key" (naming, when the set was read as a
/// nested table, where that table was defined); a value that does not convert throws
/// "Type mismatch" or "Number out of range"; both name the key and, when known, the file and line
/// where the value was defined.
class ParameterSet {
public:
  /// An empty set.
  ParameterSet() = default;

  /// The value at `key` converted to T; throws fhicl::exception when missing or not convertible.
  template <class T> T get(std::string const& key) const {
    return decode<T>(find_or_throw(key), key);
  }
  /// The value at `key` converted to T, or `default_value` when the key is absent. A present
  /// value that does not convert still throws.
  template <class T> T get(std::string const& key, T const& default_value) const {
    detail::Value const* value = find(key);
    return value ? decode<T>(*value, key) : default_value;
  }
  /// Stores the value at `key` in `out` and returns true, or returns false (out untouched) when
  /// the key is absent. A present value that does not convert throws.
  template <class T> bool get_if_present(std::string const& key, T& out) const {
    detail::Value const* value = find(key);
    if (!value) {
      return false;
    }
    out = decode<T>(*value, key);
    return true;
  }

  /// Whether `key` names a value (of any kind, nil included).
  bool has_key(std::string const& key) const;
  /// Whether `key` names a table.
  bool is_key_to_table(std::string const& key) const;
  /// Whether `key` names a sequence.
  bool is_key_to_sequence(std::string const& key) const;
  /// Whether `key` names an atom (nil, boolean, number or string).
  bool is_key_to_atom(std::string const& key) const;
  /// Whether the set has no names.
  bool is_empty() const noexcept { return entries_.empty(); }

  /// Top-level names, in the order they were first defined.
  std::vector<std::string> get_names() const;
  /// Top-level names whose values are tables, in definition order.
  std::vector<std::string> get_pset_names() const;
  /// "file:line" where the value at `key` was defined ("" when made by put()); throws when absent.
  std::string get_src_info(std::string const& key) const;

  /// Adds `value` at `key`; throws "Cant insert" when the key already exists. Missing
  /// intermediate tables are created; an index may address an existing element or the one just
  /// past the end of a sequence.
  template <class T> void put(std::string const& key, T const& value) {
    insert(key, encode(value), false);
  }
  /// Adds or replaces the value at `key` (same path rules as put()).
  template <class T> void put_or_replace(std::string const& key, T const& value) {
    insert(key, encode(value), true);
  }
  /// Removes `key`; returns whether it was there. An indexed key removes that sequence element.
  bool erase(std::string const& key);

  /// FHiCL text of the set, members in definition order, on one line; parse_document_string of
  /// it gives back an equal set.
  std::string to_string() const;
  /// FHiCL text of the set, one member per line, nested tables and sequences indented.
  std::string to_indented_string() const;
  /// Canonical text: members sorted by name at every level, numbers as written.
  std::string to_canonical_string() const;
  /// A stable identifier: 16 hexadecimal digits of the 64-bit FNV-1a hash of the canonical text.
  std::string id() const;

  /// Same names with equal values (tables compared regardless of member order; numbers compared
  /// by their text as written, so 1 and 1.0 differ).
  friend bool operator==(ParameterSet const& left, ParameterSet const& right);

  /// The members (parser and conversion use; not part of the stable interface).
  std::vector<detail::TableEntry> const& entries() const noexcept { return entries_; }
  /// A set from table members (parser use); `where` is where the table was defined, if known.
  static ParameterSet from_entries(std::vector<detail::TableEntry> entries,
                                   detail::SourceLocation where = {});
  /// The set as a table value (parser use).
  detail::Value as_value() const;
  /// The value at `key`, or nullptr when absent (throws "Invalid key" for a malformed key).
  detail::Value const* find(std::string const& key) const;

private:
  detail::Value const& find_or_throw(std::string const& key) const;
  void insert(std::string const& key, detail::Value value, bool replace);

  template <class T> struct Tag {};

  template <class T> static T decode(detail::Value const& value, std::string const& key) {
    return decode_as(value, key, Tag<T>{});
  }

  static bool decode_as(detail::Value const& value, std::string const& key, Tag<bool>);
  static std::string decode_as(detail::Value const& value, std::string const& key,
                               Tag<std::string>);
  static ParameterSet decode_as(detail::Value const& value, std::string const& key,
                                Tag<ParameterSet>);

  template <class T>
  requires(std::is_integral_v<T>&& std::is_signed_v<T>) static T
      decode_as(detail::Value const& value, std::string const& key, Tag<T>) {
    return static_cast<T>(
        decode_signed(value, key, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
  }
  template <class T>
  requires(std::is_integral_v<T>&& std::is_unsigned_v<T> && !std::is_same_v<T, bool>) static T
      decode_as(detail::Value const& value, std::string const& key, Tag<T>) {
    return static_cast<T>(decode_unsigned(value, key, std::numeric_limits<T>::max()));
  }
  template <class T>
  requires std::is_floating_point_v<T>
  static T decode_as(detail::Value const& value, std::string const& key, Tag<T>) {
    return static_cast<T>(
        decode_floating(value, key, static_cast<double>(std::numeric_limits<T>::max())));
  }
  template <class T>
  static std::vector<T> decode_as(detail::Value const& value, std::string const& key,
                                  Tag<std::vector<T>>) {
    std::vector<detail::Value> const& elements = sequence_of(value, key, 0, false);
    std::vector<T> result;
    result.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      result.push_back(decode<T>(elements[i], element_key(key, i)));
    }
    return result;
  }
  template <class T, std::size_t N>
  static std::array<T, N> decode_as(detail::Value const& value, std::string const& key,
                                    Tag<std::array<T, N>>) {
    std::vector<detail::Value> const& elements = sequence_of(value, key, N, true);
    std::array<T, N> result{};
    for (std::size_t i = 0; i < N; ++i) {
      result[i] = decode<T>(elements[i], element_key(key, i));
    }
    return result;
  }
  template <class A, class B>
  static std::pair<A, B> decode_as(detail::Value const& value, std::string const& key,
                                   Tag<std::pair<A, B>>) {
    std::vector<detail::Value> const& elements = sequence_of(value, key, 2, true);
    return {decode<A>(elements[0], element_key(key, 0)),
            decode<B>(elements[1], element_key(key, 1))};
  }

  static long long decode_signed(detail::Value const& value, std::string const& key, long long min,
                                 long long max);
  static unsigned long long decode_unsigned(detail::Value const& value, std::string const& key,
                                            unsigned long long max);
  static double decode_floating(detail::Value const& value, std::string const& key,
                                double max_magnitude);
  static std::vector<detail::Value> const& sequence_of(detail::Value const& value,
                                                       std::string const& key,
                                                       std::size_t required_size,
                                                       bool size_is_required);
  static std::string element_key(std::string const& key, std::size_t index);

  static detail::Value encode(bool value);
  static detail::Value encode(std::string const& value);
  static detail::Value encode(char const* value) { return encode(std::string(value)); }
  static detail::Value encode(ParameterSet const& value) { return value.as_value(); }
  static detail::Value encode_signed(long long value);
  static detail::Value encode_unsigned(unsigned long long value);
  static detail::Value encode_floating(double value, bool single_precision);
  static detail::Value encode_sequence(std::vector<detail::Value> elements);

  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) static detail::Value encode(T value) {
    if constexpr (std::is_signed_v<T>) {
      return encode_signed(value);
    } else {
      return encode_unsigned(value);
    }
  }
  template <class T>
  requires std::is_floating_point_v<T>
  static detail::Value encode(T value) {
    return encode_floating(static_cast<double>(value), std::is_same_v<T, float>);
  }
  template <class T> static detail::Value encode(std::vector<T> const& values) {
    std::vector<detail::Value> elements;
    elements.reserve(values.size());
    for (auto const& element : values) {
      elements.push_back(encode(static_cast<T const&>(element)));
    }
    return encode_sequence(std::move(elements));
  }
  template <class T, std::size_t N> static detail::Value encode(std::array<T, N> const& values) {
    std::vector<detail::Value> elements;
    for (auto const& element : values) {
      elements.push_back(encode(element));
    }
    return encode_sequence(std::move(elements));
  }
  template <class A, class B> static detail::Value encode(std::pair<A, B> const& values) {
    std::vector<detail::Value> elements;
    elements.push_back(encode(values.first));
    elements.push_back(encode(values.second));
    return encode_sequence(std::move(elements));
  }

  std::vector<detail::TableEntry> entries_;
  detail::SourceLocation where_; // where the set was defined as a table, for messages
};

/// Whether two sets differ (see operator==).
inline bool operator!=(ParameterSet const& left, ParameterSet const& right) {
  return !(left == right);
}

} // namespace fhicl

#pragma once

#include "detail/KeyPath.h"
#include "fhiclcpp/detail/Value.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fhicl::detail {

/// The member of a table with a given name, or nullptr.
Value* find_member(std::vector<TableEntry>& table, std::string const& name) noexcept;
Value const* find_member(std::vector<TableEntry> const& table, std::string const& name) noexcept;

/// The value at `path` below a table, or nullptr when some step does not exist.
Value const* find_value(std::vector<TableEntry> const& root, KeyPath const& path) noexcept;

/// Why an insertion failed; empty when it succeeded.
struct InsertProblem {
  std::string description;
  explicit operator bool() const noexcept { return !description.empty(); }
};

/// Stores `value` at `path` below a table. Missing tables (or sequences, before an index) on the
/// way are created; an index may address an existing element or the one just past the end. An
/// existing value is replaced only when `replace`; otherwise the insertion fails.
InsertProblem insert_value(std::vector<TableEntry>& root, KeyPath const& path, Value value,
                           bool replace);

/// Removes the value at `path` (a member, or a sequence element); returns whether it existed.
bool erase_value(std::vector<TableEntry>& root, KeyPath const& path);

/// Deepest nesting of tables and sequences inside a value (an atom is 0, "{a:1}" is 1).
int nesting_depth(Value const& value) noexcept;
/// Number of values in a value, itself included.
std::size_t value_count(Value const& value) noexcept;

} // namespace fhicl::detail

#pragma once

#include <memory>
#include <string>
#include <vector>

namespace fhicl::detail {

/// Where a value was defined: file name (or "<string>" origin) and 1-based line; line 0 when the
/// value was made by put().
struct SourceLocation {
  std::shared_ptr<std::string const> file;
  int line = 0;

  /// "file:line", or an empty string when unknown.
  std::string describe() const;
};

/// The kind of a FHiCL value.
enum class ValueKind { nil, boolean, number, string, table, sequence };

struct TableEntry;

/// One FHiCL value: an atom (nil, boolean, number, string), a table or a sequence.
struct Value {
  ValueKind kind = ValueKind::nil;
  /// boolean: "true"/"false"; number: the literal as written; string: the decoded characters.
  std::string atom;
  /// Members of a table, in definition order, names unique.
  std::vector<TableEntry> table;
  /// Elements of a sequence.
  std::vector<Value> sequence;
  /// Where the value was defined.
  SourceLocation where;
};

/// A named member of a table.
struct TableEntry {
  std::string name;
  Value value;
};

/// Human-readable name of a value kind ("nil", "boolean", "number", "string", "table", "sequence").
char const* kind_name(ValueKind kind) noexcept;

} // namespace fhicl::detail

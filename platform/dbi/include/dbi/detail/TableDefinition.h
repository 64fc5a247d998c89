#pragma once

#include "dbi/Column.h"

#include <string>
#include <vector>

namespace vesk::dbi::detail {

/// The layout of a conditions table as read from its XML table-definition file.
struct TableDefinition {
  std::string name;
  std::vector<Column> columns;
};

/// Reads and checks a table-definition file (format in platform/dbi/README.md). Throws
/// std::runtime_error naming the file and line when the file cannot be read, is not in the
/// format, or names an invalid identifier, an unknown type, a duplicate or reserved column.
TableDefinition ReadTableDefinition(const std::string& xmlFile);

} // namespace vesk::dbi::detail

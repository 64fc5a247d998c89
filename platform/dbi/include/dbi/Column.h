#pragma once

#include <string>

namespace vesk::dbi {

/// Value type of a conditions-table column, as the table-definition file names it
/// ("int", "double", "text").
enum class ColumnType { kInt, kDouble, kText };

/// One column of a conditions table: its name (a validated SQL identifier) and value type.
struct Column {
  std::string name;
  ColumnType type = ColumnType::kText;
};

} // namespace vesk::dbi

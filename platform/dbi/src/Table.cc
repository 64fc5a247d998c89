/*
 * Table holds one conditions table. The constructor reads its name and typed columns from an XML
 * definition, Load selects matching rows from the SQLite file named by VESK_DBI_DATABASE, GetValue
 * reads them and WriteToCSV writes them out. SetDetector must succeed before Load, and only a
 * successful Load leaves rows. Failures return false, with the reason kept in fLastError by Fail.
 */
#include "dbi/Table.h"

#include "cetlib/replacement_file.h"
#include "dbi/detail/Csv.h"
#include "dbi/detail/OutputFile.h"
#include "dbi/detail/Sql.h"
#include "dbi/detail/TableDefinition.h"

#include <sqlite3.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace vesk::dbi {

namespace {

constexpr std::array<std::string_view, 6> kDetectors = {"FarDet",   "NearDet",  "KIRP",
                                                        "MOLVTest", "TestBeam", "JYXDAQ"};

struct DatabaseCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// std::to_chars without a format gives the shortest text that reads back to the same double, e.g.
// 0.1 becomes "0.1".
std::string FormatDouble(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Integers and doubles are written bare and text goes through CsvField, so an empty string becomes
// "" and stays distinct from a missing value, which yields an empty field.
std::string CsvText(const Table::Value& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    return std::to_string(*integer);
  }
  if (const auto* real = std::get_if<double>(&value)) {
    return FormatDouble(*real);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    return detail::CsvField(*text);
  }
  return {}; // missing value: empty field
}

// The database file named by VESK_DBI_DATABASE, or null when it names none.
const char* DatabaseFile() {
  const char* file = std::getenv("VESK_DBI_DATABASE");
  return file != nullptr && *file != '\0' ? file : nullptr;
}

} // namespace

// A null name is refused before any reading; errors from ReadTableDefinition propagate as
// exceptions, so no Table is built from a bad definition.
Table::Table(const char* xmlFile) {
  if (xmlFile == nullptr) {
    throw std::runtime_error("table definition: no file name given");
  }
  fDefinitionFile = xmlFile;
  detail::TableDefinition definition = detail::ReadTableDefinition(fDefinitionFile);
  fName = std::move(definition.name);
  fColumns = std::move(definition.columns);
}

// Only an exact, case-sensitive match with an entry of kDetectors is taken; an unknown name
// returns false and leaves the previous detector in place.
bool Table::SetDetector(std::string detector) {
  for (const auto known : kDetectors) {
    if (detector == known) {
      fDetector = std::move(detector);
      return true;
    }
  }
  return false;
}

bool Table::Fail(std::string reason) {
  fLastError = "table " + fName + ": " + std::move(reason);
  return false;
}

bool Table::Load() {
  // Cleared first and filled only at the end, so on any failure the table holds no rows.
  fRows.clear();
  if (fDetector.empty()) {
    return Fail("no detector selected");
  }
  const char* databaseFile = DatabaseFile();
  if (databaseFile == nullptr) {
    return Fail("no database: VESK_DBI_DATABASE is not set");
  }

  sqlite3* rawDatabase = nullptr;
  const int openStatus = sqlite3_open_v2(databaseFile, &rawDatabase, SQLITE_OPEN_READONLY, nullptr);
  // Wrapped before the status check: SQLite may return a connection even when opening fails, and
  // that connection must still be closed and supplies the message.
  const std::unique_ptr<sqlite3, DatabaseCloser> database(rawDatabase);
  if (openStatus != SQLITE_OK) {
    return Fail(std::string("cannot open database ") + databaseFile + ": " +
                (database ? sqlite3_errmsg(database.get()) : sqlite3_errstr(openStatus)));
  }

  // A double-quoted name that matches no column would otherwise be read as a string literal.
  sqlite3_db_config(database.get(), SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(database.get(), SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);

  // Names come from the validated definition and are quoted; every value is a bound parameter.
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < fColumns.size(); ++i) {
    if (i > 0) {
      sql += ", ";
    }
    sql += detail::QuoteIdentifier(fColumns[i].name);
  }
  sql += " FROM " + detail::QuoteIdentifier(fName) +
         " WHERE \"detector\" = ?1 AND (\"dataType\" & ?2) != 0 AND \"tsStart\" <= ?3"
         " AND (\"tsEnd\" IS NULL OR \"tsEnd\" > ?4) ORDER BY rowid";
  sqlite3_stmt* rawStatement = nullptr;
  if (sqlite3_prepare_v2(database.get(), sql.c_str(), -1, &rawStatement, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(database.get());
    sqlite3_finalize(rawStatement);
    return Fail("cannot query database " + std::string(databaseFile) + ": " + message);
  }
  const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(rawStatement);

  // Rows must be valid at the minimum; a maximum at or above it must still lie inside the
  // row's validity range, a maximum below it or kNoUpperEnd sets no upper end.
  const bool hasUpperEnd = fMaxTSVld != kNoUpperEnd && fMaxTSVld >= fMinTSVld;
  // For fMinTSVld 100 and fMaxTSVld 200, ?3 is 100 and ?4 is 200, keeping rows with tsStart <= 100
  // whose tsEnd is NULL or above 200; with fMaxTSVld 50, ?4 becomes 100 instead.
  const std::time_t validUntil = hasUpperEnd ? fMaxTSVld : fMinTSVld;
  sqlite3_bind_text(statement.get(), 1, fDetector.c_str(), static_cast<int>(fDetector.size()),
                    SQLITE_TRANSIENT);
  // Parameter 2 is ANDed bitwise with dataType, so a row matches when it shares at least one bit
  // with the mask.
  sqlite3_bind_int64(statement.get(), 2, fDataTypeMask);
  sqlite3_bind_int64(statement.get(), 3, static_cast<sqlite3_int64>(fMinTSVld));
  sqlite3_bind_int64(statement.get(), 4, static_cast<sqlite3_int64>(validUntil));

  std::vector<std::vector<Value>> rows;
  int stepStatus = SQLITE_ROW;
  // stepStatus keeps the code that ended the loop, so an error can be told apart from SQLITE_DONE
  // afterwards.
  while ((stepStatus = sqlite3_step(statement.get())) == SQLITE_ROW) {
    std::vector<Value> row;
    row.reserve(fColumns.size());
    for (std::size_t i = 0; i < fColumns.size(); ++i) {
      const int index = static_cast<int>(i);
      const int storedType = sqlite3_column_type(statement.get(), index);
      if (storedType == SQLITE_NULL) {
        row.emplace_back(std::monostate{});
        continue;
      }
      const Column& column = fColumns[i];
      // A double column also takes integer storage, which sqlite3_column_double converts (3
      // becomes 3.0); int columns refuse floats, and text columns accept only text.
      const bool fits = (column.type == ColumnType::kInt && storedType == SQLITE_INTEGER) ||
                        (column.type == ColumnType::kDouble &&
                         (storedType == SQLITE_FLOAT || storedType == SQLITE_INTEGER)) ||
                        (column.type == ColumnType::kText && storedType == SQLITE_TEXT);
      if (!fits) {
        return Fail("row " + std::to_string(rows.size() + 1) + " of the selection: column " +
                    column.name + " holds a value of the wrong type");
      }
      if (column.type == ColumnType::kInt) {
        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement.get(), index)));
      } else if (column.type == ColumnType::kDouble) {
        row.emplace_back(sqlite3_column_double(statement.get(), index));
      } else {
        const auto* text =
            reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), index));
        // The byte count is taken after sqlite3_column_text, as SQLite advises, and used as the
        // length, so text with embedded NUL bytes is kept whole.
        const int size = sqlite3_column_bytes(statement.get(), index);
        row.emplace_back(std::string(text, static_cast<std::size_t>(size)));
      }
    }
    rows.push_back(std::move(row));
  }
  if (stepStatus != SQLITE_DONE) {
    return Fail("reading database " + std::string(databaseFile) + ": " +
                sqlite3_errmsg(database.get()));
  }
  fRows = std::move(rows);
  return true;
}

const Table::Value& Table::GetValue(std::size_t row, std::size_t column) const {
  return fRows.at(row).at(column);
}

bool Table::WriteToCSV(const std::string& fileName, bool appendToFile, bool writeColNames) {
  // Writing onto the definition file or the database is refused; when VESK_DBI_DATABASE is unset,
  // only the definition check runs.
  if (cet::same_file(fileName, fDefinitionFile)) {
    return Fail("CSV file " + fileName + " is the table-definition file " + fDefinitionFile +
                "; not overwritten");
  }
  const char* databaseFile = DatabaseFile();
  if (databaseFile != nullptr && cet::same_file(fileName, databaseFile)) {
    return Fail("CSV file " + fileName + " is the database " + databaseFile + "; not overwritten");
  }
  // The whole CSV is built in memory first: an optional header of column names, then one line per
  // row, e.g. {3, 1.5, "a,b"} gives 3,1.5,"a,b".
  std::string csv;
  if (writeColNames) {
    for (std::size_t i = 0; i < fColumns.size(); ++i) {
      if (i > 0) {
        csv += ',';
      }
      csv += detail::CsvField(fColumns[i].name);
    }
    csv += '\n';
  }
  for (const auto& row : fRows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) {
        csv += ',';
      }
      csv += CsvText(row[i]);
    }
    csv += '\n';
  }
  try {
    detail::ReplaceFileContent(fileName, csv, appendToFile);
  } catch (const std::runtime_error& error) {
    return Fail("writing CSV file " + fileName + " failed: " + error.what());
  }
  return true;
}

} // namespace vesk::dbi

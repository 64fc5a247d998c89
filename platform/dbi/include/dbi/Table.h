#pragma once

#include "dbi/Column.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <variant>
#include <vector>

namespace vesk::dbi {

/// Client of one conditions-database table: its layout comes from an XML table-definition file,
/// its rows from the SQLite database named by the environment variable VESK_DBI_DATABASE.
/// `Load` selects the rows valid for the chosen detector, data type and validity window;
/// `WriteToCSV` writes them. Formats and selection rules: platform/dbi/README.md.
class Table {
public:
  /// Data-type bits of `SetDataTypeMask` and of the rows' dataType column.
  static constexpr int kMC = 1;
  static constexpr int kData = 2;

  /// One stored value: missing (SQL NULL), integer, floating point or text.
  using Value = std::variant<std::monostate, std::int64_t, double, std::string>;

  /// Reads the table definition from `xmlFile`. Throws std::runtime_error saying what is wrong
  /// and where when the file cannot be read or is not a valid definition.
  explicit Table(const char* xmlFile);

  /// Name of the table, as the definition file gives it.
  const std::string& Name() const { return fName; }
  /// Columns in the order of the definition file (the order of the CSV fields).
  const std::vector<Column>& Columns() const { return fColumns; }

  /// Selects the detector whose rows `Load` reads. Accepts "FarDet", "NearDet", "KIRP",
  /// "MOLVTest", "TestBeam" and "JYXDAQ" (exact spelling); returns false and keeps the
  /// previous choice for any other name.
  bool SetDetector(std::string detector);
  /// Detector chosen by SetDetector; empty before the first accepted call.
  const std::string& Detector() const { return fDetector; }

  /// Selects the rows' data types: kMC (1), kData (2) or both (3). Default: kData.
  void SetDataTypeMask(int mask) { fDataTypeMask = mask; }
  int DataTypeMask() const { return fDataTypeMask; }

  /// Lower end of the validity window: `Load` takes rows valid at this time stamp. Default 0.
  void SetMinTSVld(std::time_t t) { fMinTSVld = t; }
  /// Upper end of the validity window: rows must stay valid up to it. kNoUpperEnd (the
  /// default) or a value below the minimum sets no upper end (only validity at the minimum
  /// counts).
  void SetMaxTSVld(std::time_t t) { fMaxTSVld = t; }
  /// The maximum validity that sets no upper end, whatever the minimum: INT32_MIN.
  static constexpr std::time_t kNoUpperEnd = INT32_MIN;

  /// Replaces the loaded rows by the rows of the database valid for the configured detector,
  /// data types and validity window, in the order they were stored. Returns false, with no rows
  /// loaded and the reason in LastError(), when no detector is chosen, the database is not
  /// named or cannot be opened, the table or a column is missing, or a value has the wrong type.
  bool Load();

  /// Number of rows loaded by the last `Load`.
  std::size_t NRow() const { return fRows.size(); }
  /// Value of column `column` in loaded row `row`; throws std::out_of_range when outside.
  const Value& GetValue(std::size_t row, std::size_t column) const;

  /// Writes the loaded rows to `fileName` as CSV (one line per row, fields in column order),
  /// preceded by a line of column names when `writeColNames` is true; appends when
  /// `appendToFile` is true, else replaces the file. The file changes only once the whole text
  /// is written (written next to it, then renamed over it). Returns false, with the reason in
  /// LastError() and the file as it was, when it cannot be written completely or when it is
  /// the table-definition file or the database.
  bool WriteToCSV(const std::string& fileName, bool appendToFile = false,
                  bool writeColNames = false);

  /// Reason of the last failure of Load or WriteToCSV; empty when none failed yet.
  const std::string& LastError() const { return fLastError; }

private:
  bool Fail(std::string reason);

  std::string fDefinitionFile;
  std::string fName;
  std::vector<Column> fColumns;
  std::string fDetector;
  int fDataTypeMask = kData;
  std::time_t fMinTSVld = 0;
  std::time_t fMaxTSVld = kNoUpperEnd;
  std::vector<std::vector<Value>> fRows;
  std::string fLastError;
};

} // namespace vesk::dbi

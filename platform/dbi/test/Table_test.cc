/*
 * Tests vesk::dbi::Table against a real SQLite file. Each fixture writes an XML table definition
 * and a database holding the "gains" rows, then points VESK_DBI_DATABASE at that database. The
 * tests set a detector, a data-type mask and a validity window before Load, read typed values back
 * with GetValue, and write CSV with WriteToCSV. They expect a failed Load to give a LastError
 * reason and no rows. WriteToCSV is expected to quote fields, keep links and permissions, and
 * refuse to overwrite the table's own definition or database.
 */
#include "dbi/Table.h"

#include "TestFiles.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using vesk::dbi::Table;
using vesk::dbi::test::FreshFolder;
using vesk::dbi::test::ReadFile;
using vesk::dbi::test::WriteFile;

// One stored row of the test table "gains" (columns channel int, gain double, label text).
struct StoredRow {
  std::string detector;
  // The selection keeps a row when dataType shares a bit with the mask, so 3 matches masks 1, 2
  // and 3, and 2 matches masks 2 and 3 but not 1.
  int dataType;
  long long tsStart;
  // No value is written as SQL NULL, which the selection treats as validity with no end.
  std::optional<long long> tsEnd;
  long long channel;
  double gain;
  std::string label;
};

// ASSERT_EQ returns only from Exec, not from the calling test, so a test goes on after a failed
// statement but is already marked failed.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// The four selection columns (detector, dataType, tsStart, tsEnd) come before the three data
// columns named in kGainsXml, and rows are inserted in order, so rows[i] gets rowid i + 1 in a
// fresh file.
void WriteGainsDatabase(const std::filesystem::path& file, const std::vector<StoredRow>& rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Exec(db, "CREATE TABLE gains (detector TEXT, dataType INTEGER, tsStart INTEGER, tsEnd INTEGER, "
           "channel INTEGER, gain REAL, label TEXT)");
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(db, "INSERT INTO gains VALUES (?,?,?,?,?,?,?)", -1, &insert, nullptr),
      SQLITE_OK);
  for (const auto& row : rows) {
    // SQLITE_TRANSIENT makes SQLite copy the text, because the string is only borrowed for this
    // call.
    sqlite3_bind_text(insert, 1, row.detector.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, row.dataType);
    sqlite3_bind_int64(insert, 3, row.tsStart);
    if (row.tsEnd) {
      sqlite3_bind_int64(insert, 4, *row.tsEnd);
    } else {
      sqlite3_bind_null(insert, 4);
    }
    sqlite3_bind_int64(insert, 5, row.channel);
    sqlite3_bind_double(insert, 6, row.gain);
    sqlite3_bind_text(insert, 7, row.label.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // Reset lets the one prepared statement run again; every parameter is bound anew on the next
    // pass.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// Returns count(*) of `table`, or -1 when the statement cannot be prepared or stepped. The name is
// pasted into the SQL as given, so callers quote keyword names themselves.
long long CountRows(const std::filesystem::path& file, const std::string& table) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_stmt* count = nullptr;
  long long rows = -1;
  if (sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &count, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(count) == SQLITE_ROW) {
    rows = sqlite3_column_int64(count, 0);
  }
  sqlite3_finalize(count);
  sqlite3_close(db);
  return rows;
}

// The column order sets GetValue's column index (channel 0, gain 1, label 2) and the order of CSV
// fields and header names.
const char* const kGainsXml = "<table name=\"gains\">\n"
                              "  <column name=\"channel\" type=\"int\"/>\n"
                              "  <column name=\"gain\" type=\"double\"/>\n"
                              "  <column name=\"label\" type=\"text\"/>\n"
                              "</table>\n";

// Validity: row i is valid for tsStart <= t < tsEnd (no tsEnd: open-ended).
const std::vector<StoredRow> kGainRows = {
    {"FarDet", 2, 0, 100, 1, 1.5, "old"},                           // rowid 1
    {"FarDet", 2, 100, std::nullopt, 1, 2.25, "new"},               // rowid 2
    {"FarDet", 1, 0, std::nullopt, 1, 9.0, "sim"},                  // rowid 3
    {"NearDet", 2, 0, std::nullopt, 7, 3.0, "near"},                // rowid 4
    {"FarDet", 3, 50, 150, 2, 0.5, "both"},                         // rowid 5
    {"FarDet", 2, -4000000000, -2500000000, 3, 8.0, "before 1901"}, // rowid 6
};

// VESK_DBI_DATABASE is where Load finds its database. TearDown unsets it so that no later test
// inherits this folder's path.
class TableTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder = FreshFolder();
    xmlFile = (folder / "gains.xml").string();
    databaseFile = folder / "conditions.db";
    WriteFile(xmlFile, kGainsXml);
    WriteGainsDatabase(databaseFile, kGainRows);
    // Overwrite flag 1 replaces any value already in the environment.
    setenv("VESK_DBI_DATABASE", databaseFile.c_str(), 1);
  }
  void TearDown() override { unsetenv("VESK_DBI_DATABASE"); }

  // Column 2 is label; std::get throws std::bad_variant_access if a loaded value is not text.
  std::vector<std::string> LoadedLabels(const Table& table) const {
    std::vector<std::string> labels;
    for (std::size_t row = 0; row < table.NRow(); ++row) {
      labels.push_back(std::get<std::string>(table.GetValue(row, 2)));
    }
    return labels;
  }

  std::filesystem::path folder;
  std::string xmlFile;
  std::filesystem::path databaseFile;
};

struct SelectionCase {
  const char* detector;
  int mask;
  long long minTS;
  long long maxTS;
  std::vector<std::string> labels; // expected rows, in stored order
};

TEST_F(TableTest, LoadSelectsRowsValidForDetectorDataTypeAndWindow) {
  // The expectations follow one rule: a row is kept when tsStart <= minTS and tsEnd is absent or
  // greater than the upper end. The upper end is maxTS, unless maxTS is below minTS or equals
  // INT32_MIN, in which case it is minTS. So 60..120 keeps only "both" (50 <= 60, 150 > 120):
  // "old" ends at 100 and "new" starts after 60.
  const SelectionCase cases[] = {
      // A maximum below the minimum: rows valid at the minimum.
      {"FarDet", 2, 99, INT_MIN, {"old", "both"}},
      {"FarDet", 2, 100, INT_MIN, {"new", "both"}}, // "old" ends at 100 (exclusive)
      {"FarDet", 1, 100, INT_MIN, {"sim", "both"}},
      {"FarDet", 3, 10, INT_MIN, {"old", "sim"}},  // "both" starts at 50
      {"FarDet", 3, 150, INT_MIN, {"new", "sim"}}, // "both" ends at 150
      {"NearDet", 3, 0, INT_MIN, {"near"}},
      {"FarDet", 2, -1, INT_MIN, {}},
      {"KIRP", 3, 60, INT_MIN, {}},
      // A maximum at or above the minimum: valid from the minimum up to the maximum.
      {"FarDet", 2, 99, 99, {"old", "both"}},
      {"FarDet", 2, 60, 120, {"both"}}, // "old" ends at 100, "new" starts at 100
      {"FarDet", 2, 120, 200000, {"new"}},
      // Before INT32_MIN: INT32_MIN as maximum still sets no upper end.
      {"FarDet", 2, -3000000000, INT32_MIN, {"before 1901"}},
      {"FarDet", 2, -2500000000, INT32_MIN, {}},
      {"FarDet", 2, -3000000000, -2600000000, {"before 1901"}},
      {"FarDet", 2, -3000000000, -2500000000, {}},
  };
  // A new Table per case, so no setting or loaded row carries over between cases.
  for (const auto& c : cases) {
    Table table(xmlFile.c_str());
    ASSERT_TRUE(table.SetDetector(c.detector));
    table.SetDataTypeMask(c.mask);
    table.SetMinTSVld(c.minTS);
    table.SetMaxTSVld(c.maxTS);
    ASSERT_TRUE(table.Load()) << table.LastError();
    EXPECT_EQ(LoadedLabels(table), c.labels)
        << c.detector << " mask " << c.mask << " window " << c.minTS << ".." << c.maxTS;
  }
}

// Without SetDataTypeMask the mask is Table::kData, and without SetMaxTSVld the upper end is
// minTS. The expected rows are those of the mask 2, window 99 case.
TEST_F(TableTest, DefaultsAreRealDataAndNoUpperEnd) {
  Table table(xmlFile.c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  EXPECT_EQ(table.DataTypeMask(), Table::kData);
  table.SetMinTSVld(99);
  ASSERT_TRUE(table.Load()) << table.LastError();
  EXPECT_EQ(LoadedLabels(table), (std::vector<std::string>{"old", "both"}));
}

// At minTS 100 the FarDet rows are "new" (channel 1, gain 2.25) and "both" (channel 2). Int
// columns come back as std::int64_t and double columns as double, and a row or column index past
// the end throws std::out_of_range.
TEST_F(TableTest, LoadedValuesKeepTheirTypes) {
  Table table(xmlFile.c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  table.SetMinTSVld(100);
  ASSERT_TRUE(table.Load()) << table.LastError();
  ASSERT_EQ(table.NRow(), 2u);
  EXPECT_EQ(std::get<std::int64_t>(table.GetValue(0, 0)), 1);
  EXPECT_EQ(std::get<double>(table.GetValue(0, 1)), 2.25);
  EXPECT_EQ(std::get<std::int64_t>(table.GetValue(1, 0)), 2);
  EXPECT_THROW(table.GetValue(2, 0), std::out_of_range);
  EXPECT_THROW(table.GetValue(0, 3), std::out_of_range);
}

// A name must match one of a fixed set exactly, case and trailing spaces included, and a refused
// name leaves the earlier choice in place.
TEST_F(TableTest, SetDetectorAcceptsKnownDetectorsOnly) {
  Table table(xmlFile.c_str());
  for (const char* name : {"FarDet", "NearDet", "KIRP", "MOLVTest", "TestBeam", "JYXDAQ"}) {
    EXPECT_TRUE(table.SetDetector(name)) << name;
    EXPECT_EQ(table.Detector(), name);
  }
  ASSERT_TRUE(table.SetDetector("FarDet"));
  for (const char* name : {"fardet", "FarDet ", "", "Far", "FarDet' OR '1'='1"}) {
    EXPECT_FALSE(table.SetDetector(name)) << name;
    EXPECT_EQ(table.Detector(), "FarDet") << "a refused name changed the choice: " << name;
  }
}

TEST_F(TableTest, LoadFailsWithReasonAndNoRows) {
  struct FailureCase {
    const char* what;
    std::string xml;
    std::optional<std::string> database; // value of VESK_DBI_DATABASE; unset when empty
    std::string reasonPart;
  };
  // No case creates this file, so opening it fails and the last check can see whether Load created
  // it.
  const std::string missingFile = (folder / "absent.db").string();
  // Each reason part is searched for as a substring of LastError, which may carry a prefix such as
  // the table name. In the wrong-type case label is read as int while the first selected row,
  // numbered 1, holds the text "old".
  const FailureCase cases[] = {
      {"database not named", kGainsXml, std::nullopt, "VESK_DBI_DATABASE is not set"},
      {"database missing", kGainsXml, missingFile, "cannot open database " + missingFile},
      {"table missing", "<table name=\"pedestals\"><column name=\"channel\" type=\"int\"/></table>",
       databaseFile.string(), "no such table: pedestals"},
      {"column missing", "<table name=\"gains\"><column name=\"offset\" type=\"int\"/></table>",
       databaseFile.string(), "no such column: offset"},
      {"wrong value type", "<table name=\"gains\"><column name=\"label\" type=\"int\"/></table>",
       databaseFile.string(),
       "row 1 of the selection: column label holds a value of the wrong type"},
  };
  for (const auto& c : cases) {
    // Every case rewrites case.xml and sets its own environment, so no case depends on the one
    // before.
    WriteFile(folder / "case.xml", c.xml);
    if (c.database) {
      setenv("VESK_DBI_DATABASE", c.database->c_str(), 1);
    } else {
      unsetenv("VESK_DBI_DATABASE");
    }
    Table table((folder / "case.xml").c_str());
    ASSERT_TRUE(table.SetDetector("FarDet"));
    table.SetMinTSVld(99);
    EXPECT_FALSE(table.Load()) << c.what;
    EXPECT_EQ(table.NRow(), 0u) << c.what;
    EXPECT_NE(table.LastError().find(c.reasonPart), std::string::npos)
        << c.what << ": " << table.LastError();
  }
  // Opening is read-only: a missing database file is not created.
  EXPECT_FALSE(std::filesystem::exists(missingFile));
}

// Load needs a detector first. A later failure, here caused by removing the database variable,
// also drops the two rows an earlier Load kept.
TEST_F(TableTest, LoadWithoutDetectorFailsAndFailureDropsEarlierRows) {
  Table table(xmlFile.c_str());
  EXPECT_FALSE(table.Load());
  EXPECT_EQ(table.LastError(), "table gains: no detector selected");

  ASSERT_TRUE(table.SetDetector("FarDet"));
  table.SetMinTSVld(99);
  ASSERT_TRUE(table.Load());
  ASSERT_EQ(table.NRow(), 2u);
  unsetenv("VESK_DBI_DATABASE");
  EXPECT_FALSE(table.Load());
  EXPECT_EQ(table.NRow(), 0u);
}

TEST_F(TableTest, KeywordNamesAreQuotedAndHostileValuesStayData) {
  // Table and column names that are SQL keywords, and text values that look like SQL.
  const auto db = folder / "keywords.db";
  // The table and columns are named order, select and group, so Load's SQL must quote them. The
  // first row's text closes an SQL string and appends a statement, and the second row's detector
  // is text shaped like an OR condition that must not match FarDet.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  Exec(raw, "CREATE TABLE \"order\" (detector TEXT, dataType INTEGER, tsStart INTEGER, "
            "tsEnd INTEGER, \"select\" TEXT, \"group\" INTEGER)");
  Exec(raw, "INSERT INTO \"order\" VALUES ('FarDet', 2, 0, NULL, "
            "'x''); DROP TABLE \"order\"; --', 1)");
  Exec(raw, "INSERT INTO \"order\" VALUES ('FarDet'' OR ''1''=''1', 2, 0, NULL, 'other', 2)");
  sqlite3_close(raw);
  setenv("VESK_DBI_DATABASE", db.c_str(), 1);

  WriteFile(folder / "order.xml", "<table name=\"order\"><column name=\"select\" type=\"text\"/>"
                                  "<column name=\"group\" type=\"int\"/></table>");
  Table table((folder / "order.xml").c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  ASSERT_TRUE(table.Load()) << table.LastError();
  // Only the first row's detector equals FarDet exactly.
  ASSERT_EQ(table.NRow(), 1u);
  EXPECT_EQ(std::get<std::string>(table.GetValue(0, 0)), "x'); DROP TABLE \"order\"; --");
  EXPECT_EQ(std::get<std::int64_t>(table.GetValue(0, 1)), 1);
  // Quotes inside the quoted CSV field are doubled.
  ASSERT_TRUE(table.WriteToCSV((folder / "order.csv").string(), false, true));
  EXPECT_EQ(ReadFile(folder / "order.csv"),
            "select,group\n\"x'); DROP TABLE \"\"order\"\"; --\",1\n");
  // Both rows are still present, so the stored text was never run as SQL.
  EXPECT_EQ(CountRows(db, "\"order\""), 2);
}

TEST_F(TableTest, WriteToCSVWritesRowsWithRfc4180Quoting) {
  const auto db = folder / "texts.db";
  // A comma, a quote with a newline, and an empty string each force quoting. Doubles print in a
  // short form such as -2 and 1e+21.
  WriteGainsDatabase(db, {
                             {"FarDet", 2, 0, std::nullopt, 3, 0.1, "a,b"},
                             {"FarDet", 2, 0, std::nullopt, 4, -2.0, "say \"hi\"\nbye"},
                             {"FarDet", 2, 0, std::nullopt, 5, 1e21, ""},
                         });
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
  // These give NULLs, written as empty unquoted fields unlike the quoted empty text. They also
  // give an integer 12 in the REAL column, which column affinity stores as 12.0 and which prints
  // as 12.
  Exec(raw, "INSERT INTO gains VALUES ('FarDet', 2, 0, NULL, 6, NULL, NULL)");
  Exec(raw, "INSERT INTO gains VALUES ('FarDet', 2, 0, NULL, 7, 12, 'int in double')");
  sqlite3_close(raw);
  setenv("VESK_DBI_DATABASE", db.c_str(), 1);

  Table table(xmlFile.c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  ASSERT_TRUE(table.Load()) << table.LastError();
  const auto csv = folder / "out.csv";
  ASSERT_TRUE(table.WriteToCSV(csv.string(), false, true)) << table.LastError();
  EXPECT_EQ(ReadFile(csv), "channel,gain,label\n"
                           "3,0.1,\"a,b\"\n"
                           "4,-2,\"say \"\"hi\"\"\nbye\"\n"
                           "5,1e+21,\"\"\n"
                           "6,,\n"
                           "7,12,int in double\n");
}

TEST_F(TableTest, WriteToCSVReplacesOrAppends) {
  Table table(xmlFile.c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  table.SetMinTSVld(99);
  ASSERT_TRUE(table.Load());
  const auto csv = folder / "out.csv";
  WriteFile(csv, "earlier content\n");
  // The default arguments replace the file and write no header line. The (true, true) call appends
  // and writes a header, so the header lands mid-file.
  ASSERT_TRUE(table.WriteToCSV(csv.string()));
  EXPECT_EQ(ReadFile(csv), "1,1.5,old\n2,0.5,both\n");
  ASSERT_TRUE(table.WriteToCSV(csv.string(), true, true));
  EXPECT_EQ(ReadFile(csv), "1,1.5,old\n2,0.5,both\nchannel,gain,label\n1,1.5,old\n2,0.5,both\n");
}

TEST_F(TableTest, WriteToCSVReportsFailures) {
  Table table(xmlFile.c_str());
  const std::string noFolder = (folder / "missing" / "out.csv").string();
  // Each message names the table, the output path and the cause: a missing parent folder, a path
  // that is a folder, or an error raised while writing.
  EXPECT_FALSE(table.WriteToCSV(noFolder));
  EXPECT_EQ(table.LastError(), "table gains: writing CSV file " + noFolder +
                                   " failed: cannot write \"" + noFolder + "\": the folder \"" +
                                   (folder / "missing").string() + "\" does not exist");
  EXPECT_FALSE(table.WriteToCSV(folder.string()));
  EXPECT_EQ(table.LastError(), "table gains: writing CSV file " + folder.string() +
                                   " failed: cannot write \"" + folder.string() +
                                   "\": it is a folder");
  // /dev/full accepts the open but refuses every write.
  ASSERT_TRUE(table.SetDetector("FarDet"));
  table.SetMinTSVld(99);
  ASSERT_TRUE(table.Load());
  EXPECT_FALSE(table.WriteToCSV("/dev/full"));
  EXPECT_EQ(table.LastError(),
            "table gains: writing CSV file /dev/full failed: No space left on device");
}

TEST_F(TableTest, WriteToCSVKeepsPermissionsAndSymbolicLinks) {
  // Writing through a link appends to its target, keeps the link and the target's permissions, and
  // leaves no extra file. The count of 4 also catches any temporary file left behind.
  Table table(xmlFile.c_str()); // no rows loaded: only the line of column names is written
  const auto csv = folder / "out.csv";
  const auto link = folder / "link.csv";
  WriteFile(csv, "earlier content\n");
  namespace fs = std::filesystem;
  fs::permissions(csv, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(csv, link);
  ASSERT_TRUE(table.WriteToCSV(link.string(), true, true)) << table.LastError();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(csv).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(ReadFile(csv), "earlier content\nchannel,gain,label\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4)
      << "only gains.xml, conditions.db, out.csv and link.csv";
}

TEST_F(TableTest, WriteToCSVRefusesToOverwriteItsDefinitionOrDatabase) {
  Table table(xmlFile.c_str());
  ASSERT_TRUE(table.SetDetector("FarDet"));
  ASSERT_TRUE(table.Load());
  std::filesystem::create_directory(folder / "sub");
  std::filesystem::create_hard_link(databaseFile, folder / "sub" / "hard.db");
  std::filesystem::create_symlink(xmlFile, folder / "sub" / "link.xml");
  const std::string definitionText = ReadFile(xmlFile);
  const std::string databaseBytes = ReadFile(databaseFile);
  // Paths are compared by the file they lead to, so routes through "..", ".", a symbolic link or a
  // hard link are refused. The message gives the path as passed and the definition or database
  // path as configured.
  const std::pair<std::string, std::string> cases[] = {
      {xmlFile, "table-definition file " + xmlFile},
      {(folder / "sub" / ".." / "gains.xml").string(), "table-definition file " + xmlFile},
      {(folder / "sub" / "link.xml").string(), "table-definition file " + xmlFile},
      {(folder / "." / "conditions.db").string(), "database " + databaseFile.string()},
      {(folder / "sub" / "hard.db").string(), "database " + databaseFile.string()},
  };
  for (const auto& [output, what] : cases) {
    EXPECT_FALSE(table.WriteToCSV(output)) << output;
    EXPECT_EQ(table.LastError(),
              "table gains: CSV file " + output + " is the " + what + "; not overwritten");
  }
  // Neither file changed after the refusals.
  EXPECT_EQ(ReadFile(xmlFile), definitionText);
  EXPECT_EQ(ReadFile(databaseFile), databaseBytes);
}

TEST(TableConstruction, BadDefinitionThrowsRuntimeError) {
  // A null definition path and a table name containing a semicolon both make construction throw.
  EXPECT_THROW(Table(nullptr), std::runtime_error);
  const auto file = FreshFolder() / "bad.xml";
  WriteFile(file, "<table name=\"a;b\"><column name=\"c\" type=\"int\"/></table>");
  EXPECT_THROW(Table(file.c_str()), std::runtime_error);
}

} // namespace

// Runs the mardrel program on a small conditions database and checks its exit status, its
// standard output and error, and the CSV file it writes.

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// Passed to execve so the child gets this process's environment, including the VESK_DBI_DATABASE
// that SetUp or a failure case has just set.
extern char** environ;

namespace {

// Compared byte for byte with mardrel's standard output; the final newline comes from the
// std::endl after the usage line in main.
const std::string kUsage =
    "Usage: mardrel [KIRP|FarDet|NearDet] [data|mc|datamc] [Validity Time Stamp (seconds)] "
    "[XML table definition file] [CSV data file]\n";

// status stays -1, and out and err stay empty, when mardrel could not be started, ran past the
// deadline or did not exit normally; this can never match an expected status of 0 to 4.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads the file as raw bytes; a file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode, so the bytes land as given with no newline translation; an existing file is
// truncated first.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs mardrel with `arguments`, standard output and error going to files in `folder`. With a
// `fileSizeLimit` (bytes) the program runs under that RLIMIT_FSIZE with SIGXFSZ ignored, so an
// oversized write fails with EFBIG instead of killing it. A run is stopped after a deadline.
RunResult RunMardrel(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                     rlim_t fileSizeLimit = RLIM_INFINITY) {
  // These two files are truncated at each run's start and read back after it ends; FolderListing
  // leaves them out for this reason.
  const auto outFile = folder / "stdout.txt";
  const auto errFile = folder / "stderr.txt";
  // argv[0] is the program path itself; `words` must outlive `argv`, whose entries point into
  // these strings' buffers.
  std::vector<std::string> words = {MARDREL_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  // execve needs the argument array to end with a null pointer.
  argv.push_back(nullptr);

  RunResult result;
  const pid_t pid = fork();
  if (pid < 0) {
    ADD_FAILURE() << "cannot start " << MARDREL_PROGRAM;
    return result;
  }
  if (pid == 0) { // child: only async-signal-safe calls until exec
    // Opened in the child, so the parent's own standard output and error stay untouched.
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      // _exit skips the atexit handlers and stdio buffers copied from the parent; 127 is none of
      // mardrel's statuses 0 to 4, so a failed start shows as a status mismatch.
      _exit(127);
    }
    if (fileSizeLimit != RLIM_INFINITY) {
      const rlimit limit = {fileSizeLimit, fileSizeLimit};
      // Ignored before the limit is set, and an ignored signal stays ignored across execve, so
      // mardrel's oversized write returns EFBIG instead of ending the process.
      signal(SIGXFSZ, SIG_IGN);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        _exit(127);
      }
    }
    // A full path, so no PATH search; execve returns only on failure.
    execve(MARDREL_PROGRAM, argv.data(), environ);
    _exit(127);
  }
  // steady_clock, so changes to the wall clock cannot shorten or stretch the 60 s allowed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int waitStatus = 0;
  pid_t waited = 0;
  // WNOHANG returns 0 while the child still runs; the poll stops on the child's pid, on -1, or at
  // the deadline, sleeping 5 ms between tries.
  while ((waited = waitpid(pid, &waitStatus, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (waited == 0) {
    // The killed child is reaped so it does not linger as a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &waitStatus, 0);
    ADD_FAILURE() << "mardrel did not end within 60 s";
    return result;
  }
  // Covers a waitpid error (-1) and a child ended by a signal; either way status stays -1.
  if (waited != pid || !WIFEXITED(waitStatus)) {
    ADD_FAILURE() << "mardrel did not exit normally";
    return result;
  }
  result.status = WEXITSTATUS(waitStatus);
  result.out = ReadFile(outFile);
  result.err = ReadFile(errFile);
  return result;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  // ASSERT_EQ in a void helper returns only from this helper, not from the calling test; the
  // sqlite3 message, if any, is shown with the SQL that failed.
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// Rows are valid for tsStart <= t < tsEnd (NULL tsEnd: no end); dataType 1 mc, 2 data, 3 both.
// TestBeam has 100 rows, 2692 bytes of CSV.
void WriteConditionsDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Exec(db, "CREATE TABLE gains (detector TEXT, dataType INTEGER, tsStart INTEGER, tsEnd INTEGER, "
           "channel INTEGER, gain REAL, label TEXT)");
  // Rows sit on validity boundaries: 'old' ends at 100 where 'new' begins, 'both' covers 5..12,
  // 'negative' ends at 0, and 'before 1901' lies wholly below -2^31; the label with a comma and
  // quotes exercises CSV quoting.
  Exec(db, "INSERT INTO gains VALUES "
           "('FarDet', 2, 0, 100, 1, 1.5, 'old'), "
           "('FarDet', 2, 100, NULL, 1, 2.25, 'new'), "
           "('FarDet', 1, 0, NULL, 1, 9.0, 'sim, \"quoted\"'), "
           "('NearDet', 2, 0, NULL, 7, 3.0, 'near'), "
           "('FarDet', 3, 5, 13, 2, 0.5, 'both'), "
           "('FarDet', 2, -5, 0, 3, 4.0, 'negative'), "
           "('FarDet', 2, -4000000000, -2500000000, 4, 8.0, 'before 1901')");
  // The recursive CTE counts i from 1 to 100, giving 100 TestBeam rows whose CSV is larger than
  // the 1024-byte limit of the file-size failure case.
  Exec(db, "INSERT INTO gains WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
           "WHERE i < 100) SELECT 'TestBeam', 2, 0, NULL, i, 0.5, 'row of a long table' FROM n");
  sqlite3_close(db);
}

// Each test gets its own folder, named after the test and removed first, so files of an earlier
// run cannot change checks such as exists(csvFile).
class MardrelTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::current_path() / (std::string("mardrel_") + info->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    xmlFile = (folder / "gains.xml").string();
    csvFile = (folder / "gains.csv").string();
    database = (folder / "conditions.db").string();
    // The columns' order here sets the CSV column order, e.g. "1,1.5,old" for channel 1.
    WriteFile(xmlFile, "<?xml version=\"1.0\"?>\n"
                       "<table name=\"gains\">\n"
                       "  <column name=\"channel\" type=\"int\"/>\n"
                       "  <column name=\"gain\" type=\"double\"/>\n"
                       "  <column name=\"label\" type=\"text\"/>\n"
                       "</table>\n");
    WriteConditionsDatabase(database);
    // Overwrites any value already set; a forked mardrel inherits it through environ.
    setenv("VESK_DBI_DATABASE", database.c_str(), 1);
  }
  // Unset so no later test inherits this test's database.
  void TearDown() override { unsetenv("VESK_DBI_DATABASE"); }

  std::filesystem::path folder;
  std::string xmlFile;
  std::string csvFile;
  std::string database;
};

struct DumpCase {
  std::string detector;
  std::string dataType;
  std::string timeStamp;
  // Gains are expected as printed without trailing zeros: 9.0 as "9", 4.0 as "4".
  std::string csv; // expected file content
};

TEST_F(MardrelTest, WritesTheRowsValidAtTheTimeStamp) {
  const std::string old = "1,1.5,old\n";
  const std::string both = "2,0.5,both\n";
  const std::string sim = "1,9,\"sim, \"\"quoted\"\"\"\n";
  // Worked case: "12.9" reads as 12.9 and truncates to 12; for FarDet data, 'old' (0..100) and
  // 'both' (dataType 3, 5..12) are valid, 'new' has not begun and 'sim' is mc only, so the file
  // holds old then both, in stored row order.
  const DumpCase cases[] = {
      // 12.9 is truncated to 12, where "both" (valid 5..13) is still valid.
      {"FarDet", "data", "12.9", old + both},
      {"FarDet", "mc", "12.9", sim + both},
      {"FarDet", "datamc", "12.9", old + sim + both},
      {"FarDet", "datamc", "100", "1,2.25,new\n" + sim},
      // Upper case matches no data type: the table's default, real data, is used.
      {"FarDet", "MC", "12.9", old + both},
      {"FarDet", "", "12.9", old + both},
      // -5.5 is truncated toward zero to -5, the first second of "negative".
      {"FarDet", "data", "-5.5", "3,4,negative\n"},
      {"FarDet", "data", "-6", ""},
      // Text that is not a number reads as 0; atof takes the leading number.
      {"FarDet", "data", "abc", old},
      {"FarDet", "data", "13.7seconds", old}, // 13: "both" has ended
      {"NearDet", "data", "1e9", "7,3,near\n"},
      {"KIRP", "datamc", "50", ""},
      // Values a time stamp cannot hold: NaN reads as 0, huge values as the extremes.
      {"FarDet", "data", "nan", old},
      {"FarDet", "data", "1e300", "1,2.25,new\n"},
      {"FarDet", "datamc", "-1e300", ""},
      // Before -2^31 (1901) the rows valid at the time stamp are taken as at any other time.
      {"FarDet", "data", "-3000000000", "4,8,before 1901\n"},
      {"FarDet", "data", "-4000000000", "4,8,before 1901\n"},
      {"FarDet", "data", "-2500000000", ""},
  };
  for (const auto& c : cases) {
    // Removed before each run, so a file written by an earlier case cannot supply this case's
    // expected content.
    std::filesystem::remove(csvFile);
    const auto result = RunMardrel(folder, {c.detector, c.dataType, c.timeStamp, xmlFile, csvFile});
    const std::string where = c.detector + " " + c.dataType + " " + c.timeStamp;
    EXPECT_EQ(result.status, 0) << where << "\n" << result.err;
    // main echoes the time-stamp argument verbatim before loading, so standard output is that text
    // plus a newline, not the truncated number.
    EXPECT_EQ(result.out, c.timeStamp + "\n") << where;
    EXPECT_EQ(result.err, "") << where;
    EXPECT_EQ(ReadFile(csvFile), c.csv) << where;
  }
}

TEST_F(MardrelTest, WrongArgumentCountPrintsUsageWithoutTouchingFiles) {
  const std::string absentXml = (folder / "absent.xml").string();
  // 0, 4 and 6 arguments give argc 1, 5 and 7, never 6; absentXml names no file, so none of these
  // lists has a readable definition.
  const std::vector<std::vector<std::string>> argumentLists = {
      {},
      {"FarDet", "data", "10", absentXml},
      {"FarDet", "data", "10", absentXml, csvFile, "extra"},
  };
  for (const auto& arguments : argumentLists) {
    const auto result = RunMardrel(folder, arguments);
    EXPECT_EQ(result.status, 1) << arguments.size() << " arguments";
    EXPECT_EQ(result.out, kUsage) << arguments.size() << " arguments";
    EXPECT_EQ(result.err, "") << arguments.size() << " arguments";
    // The folder is fresh from SetUp, so any CSV file here would have come from this run.
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << arguments.size() << " arguments";
  }
}

TEST_F(MardrelTest, UnreadableDefinitionEndsWithStatus2) {
  const std::string absentXml = (folder / "absent.xml").string();
  const std::string badXml = (folder / "bad.xml").string();
  // The table name holds characters outside the allowed set; the expected message gives the line,
  // 1, where the name appears.
  WriteFile(badXml, "<table name=\"gains; DROP TABLE gains\">\n"
                    "<column name=\"c\" type=\"int\"/></table>\n");
  struct DefinitionCase {
    std::string detector;
    std::string xml;
    std::string err;
  };
  const DefinitionCase cases[] = {
      {"FarDet", absentXml, "table definition " + absentXml + ": cannot open file  Exiting...\n"},
      // The definition is read before the detector is checked.
      {"Nowhere", absentXml, "table definition " + absentXml + ": cannot open file  Exiting...\n"},
      {"FarDet", folder.string(),
       "table definition " + folder.string() + ": is a directory, not a file  Exiting...\n"},
      {"FarDet", badXml,
       "table definition " + badXml +
           ":1: table name \"gains; DROP TABLE gains\" is not a valid name "
           "(letters, digits, underscores; not starting with a digit or "
           "\"sqlite_\"; at most 64 characters)  Exiting...\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunMardrel(folder, {c.detector, "data", "10", c.xml, csvFile});
    EXPECT_EQ(result.status, 2) << c.xml;
    // Standard output stays empty because main echoes the time stamp only after the definition and
    // detector checks pass.
    EXPECT_EQ(result.out, "") << c.xml;
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << c.xml;
  }
}

TEST_F(MardrelTest, RejectedDetectorEndsSilentlyWithStatus1) {
  // SetDetector rejects each of these, and main then returns 1 without printing, so output and
  // error stay empty; matching is case-sensitive, as "fardet" shows.
  for (const std::string detector : {"fardet", "Far", "FarDet' OR '1'='1"}) {
    const auto result = RunMardrel(folder, {detector, "data", "10", xmlFile, csvFile});
    EXPECT_EQ(result.status, 1) << detector;
    EXPECT_EQ(result.out, "") << detector;
    EXPECT_EQ(result.err, "") << detector;
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << detector;
  }
}

// Names in `folder`, without the files that take mardrel's standard output and error.
std::set<std::string> FolderListing(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  // Removed because every run recreates them; comparing the rest before and after a run reveals
  // files left behind.
  names.erase("stdout.txt");
  names.erase("stderr.txt");
  return names;
}

TEST_F(MardrelTest, FailuresEndNonZeroAndLeaveEveryFileAsItWas) {
  const std::string previous = "previous table\n";
  const std::string notADatabase = (folder / "notes.txt").string();
  WriteFile(notADatabase, "these are notes, not a database; they are long enough for SQLite's "
                          "header check to see that they are not one\n");
  const std::string missing = (folder / "absent.db").string();
  const std::string pedestalsXml = (folder / "pedestals.xml").string();
  // pedestalsXml names a table absent from the database, offsetXml a missing column, and
  // labelIntXml declares label as int although the rows hold text.
  WriteFile(pedestalsXml,
            "<table name=\"pedestals\"><column name=\"channel\" type=\"int\"/></table>");
  const std::string offsetXml = (folder / "offset.xml").string();
  WriteFile(offsetXml, "<table name=\"gains\"><column name=\"offset\" type=\"int\"/></table>");
  const std::string labelIntXml = (folder / "label_int.xml").string();
  WriteFile(labelIntXml, "<table name=\"gains\"><column name=\"label\" type=\"int\"/></table>");
  // Other spellings of the definition file and of the database.
  std::filesystem::create_directory(folder / "sub");
  // Each of these paths reaches an existing file under another name: through "..", a hard link
  // (same file, new name), "." and a symbolic link; the refusal cases expect mardrel to recognise
  // the file behind each.
  const std::string xmlThroughParent = (folder / "sub" / ".." / "gains.xml").string();
  const std::string xmlHardLink = (folder / "sub" / "hard.xml").string();
  std::filesystem::create_hard_link(xmlFile, xmlHardLink);
  const std::string databaseDotted = (folder / "." / "conditions.db").string();
  const std::string databaseLink = (folder / "sub" / "link.db").string();
  std::filesystem::create_symlink(database, databaseLink);

  struct FailureCase {
    const char* what;
    std::string detector;
    std::string xml;
    std::optional<std::string> database; // VESK_DBI_DATABASE; unset when nullopt
    std::string output;
    std::string watched; // the file that must keep its bytes
    rlim_t fileSizeLimit;
    int status;
    std::string err;
  };
  // Matches the prefix main prints before a status-4 load error.
  const std::string notWritten = "mardrel: loading failed, " + csvFile + " not written: ";
  const auto refusal = [](const std::string& output, const std::string& what) {
    return "mardrel: table gains: CSV file " + output + " is the " + what + "; not overwritten\n";
  };
  constexpr rlim_t kNoLimit = RLIM_INFINITY;
  // In the last case the database is named through the symbolic link while the output is its real
  // path, the reverse of the other refusals.
  const FailureCase cases[] = {
      {"database not named", "FarDet", xmlFile, std::nullopt, csvFile, csvFile, kNoLimit, 4,
       notWritten + "table gains: no database: VESK_DBI_DATABASE is not set\n"},
      {"database missing", "FarDet", xmlFile, missing, csvFile, csvFile, kNoLimit, 4,
       notWritten + "table gains: cannot open database " + missing +
           ": unable to open database file\n"},
      {"not a database", "FarDet", xmlFile, notADatabase, csvFile, csvFile, kNoLimit, 4,
       notWritten + "table gains: cannot query database " + notADatabase +
           ": file is not a database\n"},
      {"table missing", "FarDet", pedestalsXml, database, csvFile, csvFile, kNoLimit, 4,
       notWritten + "table pedestals: cannot query database " + database +
           ": no such table: pedestals\n"},
      {"column missing", "FarDet", offsetXml, database, csvFile, csvFile, kNoLimit, 4,
       notWritten + "table gains: cannot query database " + database +
           ": no such column: offset\n"},
      {"wrong value type", "FarDet", labelIntXml, database, csvFile, csvFile, kNoLimit, 4,
       notWritten +
           "table gains: row 1 of the selection: column label holds a value of the wrong type\n"},
      // 2692 bytes of CSV against a limit of 1024 bytes on file sizes.
      {"file size limit", "TestBeam", xmlFile, database, csvFile, csvFile, 1024, 3,
       "mardrel: table gains: writing CSV file " + csvFile + " failed: File too large\n"},
      {"definition through ..", "FarDet", xmlFile, database, xmlThroughParent, xmlFile, kNoLimit, 3,
       refusal(xmlThroughParent, "table-definition file " + xmlFile)},
      {"definition through a hard link", "FarDet", xmlFile, database, xmlHardLink, xmlFile,
       kNoLimit, 3, refusal(xmlHardLink, "table-definition file " + xmlFile)},
      {"database through .", "FarDet", xmlFile, database, databaseDotted, database, kNoLimit, 3,
       refusal(databaseDotted, "database " + database)},
      {"database through a symbolic link", "FarDet", xmlFile, databaseLink, database, database,
       kNoLimit, 3, refusal(database, "database " + databaseLink)},
  };
  for (const auto& c : cases) {
    // Rewritten for every case, so each failure is checked against the same known previous
    // content.
    WriteFile(csvFile, previous);
    if (c.database) {
      setenv("VESK_DBI_DATABASE", c.database->c_str(), 1);
    } else {
      unsetenv("VESK_DBI_DATABASE");
    }
    // Read before the run: csvFile for most cases, the definition or database file for the
    // refusals.
    const std::string before = ReadFile(c.watched);
    const auto filesBefore = FolderListing(folder);
    const auto result =
        RunMardrel(folder, {c.detector, "data", "10", c.xml, c.output}, c.fileSizeLimit);
    EXPECT_EQ(result.status, c.status) << c.what;
    // Every case passes the definition and detector checks, so main always echoes "10" before
    // failing.
    EXPECT_EQ(result.out, "10\n") << c.what;
    EXPECT_EQ(result.err, c.err) << c.what;
    EXPECT_EQ(ReadFile(c.watched), before) << c.what;
    EXPECT_EQ(ReadFile(csvFile), previous) << c.what;
    EXPECT_EQ(FolderListing(folder), filesBefore) << c.what << ": files left behind";
  }
}

TEST_F(MardrelTest, SuccessfulRunReplacesThePreviousFile) {
  // Longer than the new content, so any bytes of the old file not cut off by the write would show
  // up in the comparison.
  WriteFile(csvFile, "previous table, longer than the new one\n");
  const auto result = RunMardrel(folder, {"FarDet", "data", "10", xmlFile, csvFile});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(csvFile), "1,1.5,old\n2,0.5,both\n");
}

TEST_F(MardrelTest, FailedWriteEndsWithStatus3) {
  const std::string noFolder = (folder / "missing" / "gains.csv").string();
  // A missing folder fails on opening; the Linux device /dev/full accepts opening but fails every
  // write with ENOSPC.
  const std::pair<std::string, std::string> cases[] = {
      {noFolder, "mardrel: table gains: writing CSV file " + noFolder + " failed: cannot write \"" +
                     noFolder + "\": the folder \"" + (folder / "missing").string() +
                     "\" does not exist\n"},
      {"/dev/full", "mardrel: table gains: writing CSV file /dev/full failed: No space left on "
                    "device\n"},
  };
  for (const auto& [target, err] : cases) {
    const auto result = RunMardrel(folder, {"FarDet", "data", "10", xmlFile, target});
    EXPECT_EQ(result.status, 3) << target;
    // The time stamp is echoed before loading and writing, so it appears even when writing fails.
    EXPECT_EQ(result.out, "10\n") << target;
    EXPECT_EQ(result.err, err);
  }
}

} // namespace

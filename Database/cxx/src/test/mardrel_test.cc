// Runs the mardrel program on a small conditions database and checks its exit status, its
// standard output and error, and the CSV file it writes.

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kUsage =
    "Usage: mardrel [KIRP|FarDet|NearDet] [data|mc|datamc] [Validity Time Stamp (seconds)] "
    "[XML table definition file] [CSV data file]\n";

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs mardrel with `arguments`, standard output and error going to files in `folder`.
RunResult RunMardrel(const std::filesystem::path& folder,
                     const std::vector<std::string>& arguments) {
  const auto outFile = folder / "stdout.txt";
  const auto errFile = folder / "stderr.txt";
  std::vector<std::string> words = {MARDREL_PROGRAM};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  pid_t pid = 0;
  RunResult result;
  const int spawned = posix_spawn(&pid, MARDREL_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << MARDREL_PROGRAM;
    return result;
  }
  int waitStatus = 0;
  if (waitpid(pid, &waitStatus, 0) != pid || !WIFEXITED(waitStatus)) {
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
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK)
      << sql << ": " << (error ? error : "");
  sqlite3_free(error);
}

// Rows are valid for tsStart <= t < tsEnd (NULL tsEnd: no end); dataType 1 mc, 2 data, 3 both.
void WriteConditionsDatabase(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  Exec(db, "CREATE TABLE gains (detector TEXT, dataType INTEGER, tsStart INTEGER, tsEnd INTEGER, "
           "channel INTEGER, gain REAL, label TEXT)");
  Exec(db, "INSERT INTO gains VALUES "
           "('FarDet', 2, 0, 100, 1, 1.5, 'old'), "
           "('FarDet', 2, 100, NULL, 1, 2.25, 'new'), "
           "('FarDet', 1, 0, NULL, 1, 9.0, 'sim, \"quoted\"'), "
           "('NearDet', 2, 0, NULL, 7, 3.0, 'near'), "
           "('FarDet', 3, 5, 13, 2, 0.5, 'both'), "
           "('FarDet', 2, -5, 0, 3, 4.0, 'negative')");
  sqlite3_close(db);
}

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
    WriteFile(xmlFile, "<?xml version=\"1.0\"?>\n"
                       "<table name=\"gains\">\n"
                       "  <column name=\"channel\" type=\"int\"/>\n"
                       "  <column name=\"gain\" type=\"double\"/>\n"
                       "  <column name=\"label\" type=\"text\"/>\n"
                       "</table>\n");
    WriteConditionsDatabase(database);
    setenv("VESK_DBI_DATABASE", database.c_str(), 1);
  }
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
  std::string csv; // expected file content
};

TEST_F(MardrelTest, WritesTheRowsValidAtTheTimeStamp) {
  const std::string old = "1,1.5,old\n";
  const std::string both = "2,0.5,both\n";
  const std::string sim = "1,9,\"sim, \"\"quoted\"\"\"\n";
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
  };
  for (const auto& c : cases) {
    std::filesystem::remove(csvFile);
    const auto result = RunMardrel(folder, {c.detector, c.dataType, c.timeStamp, xmlFile, csvFile});
    const std::string where = c.detector + " " + c.dataType + " " + c.timeStamp;
    EXPECT_EQ(result.status, 0) << where << "\n" << result.err;
    EXPECT_EQ(result.out, c.timeStamp + "\n") << where;
    EXPECT_EQ(result.err, "") << where;
    EXPECT_EQ(ReadFile(csvFile), c.csv) << where;
  }
}

TEST_F(MardrelTest, WrongArgumentCountPrintsUsageWithoutTouchingFiles) {
  const std::string absentXml = (folder / "absent.xml").string();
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
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << arguments.size() << " arguments";
  }
}

TEST_F(MardrelTest, UnreadableDefinitionEndsWithStatus2) {
  const std::string absentXml = (folder / "absent.xml").string();
  const std::string badXml = (folder / "bad.xml").string();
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
    EXPECT_EQ(result.out, "") << c.xml;
    EXPECT_EQ(result.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << c.xml;
  }
}

TEST_F(MardrelTest, RejectedDetectorEndsSilentlyWithStatus1) {
  for (const std::string detector : {"fardet", "Far", "FarDet' OR '1'='1"}) {
    const auto result = RunMardrel(folder, {detector, "data", "10", xmlFile, csvFile});
    EXPECT_EQ(result.status, 1) << detector;
    EXPECT_EQ(result.out, "") << detector;
    EXPECT_EQ(result.err, "") << detector;
    EXPECT_FALSE(std::filesystem::exists(csvFile)) << detector;
  }
}

TEST_F(MardrelTest, FailedLoadIsReportedAndAnEmptyFileStillWritten) {
  WriteFile(csvFile, "stale content\n");
  unsetenv("VESK_DBI_DATABASE");
  const auto result = RunMardrel(folder, {"FarDet", "data", "10", xmlFile, csvFile});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "10\n");
  EXPECT_EQ(result.err, "mardrel: loading failed, writing an empty CSV file: table gains: no "
                        "database: VESK_DBI_DATABASE is not set\n");
  ASSERT_TRUE(std::filesystem::exists(csvFile));
  EXPECT_EQ(ReadFile(csvFile), "");
}

TEST_F(MardrelTest, FailedWriteEndsWithStatus3) {
  const std::string noFolder = (folder / "missing" / "gains.csv").string();
  const std::pair<std::string, std::string> cases[] = {
      {noFolder, "mardrel: table gains: cannot open CSV file " + noFolder + " for writing\n"},
      {"/dev/full", "mardrel: table gains: writing CSV file /dev/full failed\n"},
  };
  for (const auto& [target, err] : cases) {
    const auto result = RunMardrel(folder, {"FarDet", "data", "10", xmlFile, target});
    EXPECT_EQ(result.status, 3) << target;
    EXPECT_EQ(result.out, "10\n") << target;
    EXPECT_EQ(result.err, err);
  }
}

} // namespace
